#!/bin/sh
# Removes notes.txt and sets the notes folder's row back.
set -eu
here=$(dirname "$0")
rm -f "$here/../notes.txt"
"$here/entry.sh" set DEMO Notes 0
"$here/entry.sh" set LIST1 Option3b "No notes yet"
