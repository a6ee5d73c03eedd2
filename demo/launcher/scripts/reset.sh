#!/bin/sh
# Sets the counter back to its first text.
set -eu
entry=$(dirname "$0")/entry.sh
"$entry" set DEMO Runs 0
"$entry" set-row scripts/counter.sh b "Never run"
