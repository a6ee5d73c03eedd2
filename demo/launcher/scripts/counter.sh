#!/bin/sh
# Counts its own runs in the second line of its row. The launcher reloads
# the list after each command, so the new count shows at once.
set -eu
entry=$(dirname "$0")/entry.sh
runs=$(( $("$entry" get DEMO Runs) + 1 ))
"$entry" set DEMO Runs "$runs"
if [ "$runs" -eq 1 ]; then
    "$entry" set-row scripts/counter.sh b "Ran once"
else
    "$entry" set-row scripts/counter.sh b "Ran $runs times"
fi
