#!/bin/sh
# Adds a dated line to notes.txt beside settings.cfg and counts the notes
# in its own row.
set -eu
here=$(dirname "$0")
entry=$here/entry.sh
date '+%Y-%m-%d %H:%M:%S note' >>"$here/../notes.txt"
notes=$(( $("$entry" get DEMO Notes) + 1 ))
"$entry" set DEMO Notes "$notes"
if [ "$notes" -eq 1 ]; then
    "$entry" set-row scripts/note.sh b "1 note in notes.txt"
else
    "$entry" set-row scripts/note.sh b "$notes notes in notes.txt"
fi
