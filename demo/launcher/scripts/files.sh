#!/bin/sh
# Counts the files of the demo folder into its own row's second line.
set -eu
here=$(dirname "$0")
files=$(find "$here/.." -type f | wc -l)
"$here/entry.sh" set-row scripts/files.sh b "$files files in the demo folder"
