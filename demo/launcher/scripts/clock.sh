#!/bin/sh
# Puts the time into the clock's second line.
set -eu
"$(dirname "$0")/entry.sh" set-row scripts/clock.sh b "It was $(date '+%H:%M:%S')"
