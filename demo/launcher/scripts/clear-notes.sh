#!/bin/sh
# Removes notes.txt and sets the note row back.
set -eu
here=$(dirname "$0")
rm -f "$here/../notes.txt"
"$here/entry.sh" set DEMO Notes 0
"$here/entry.sh" set-row scripts/note.sh b "No notes yet"
