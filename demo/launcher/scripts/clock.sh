#!/bin/sh
# Puts the time into the clock's second line.
set -eu
"$(dirname "$0")/entry.sh" set LIST2 Option1b "It was $(date '+%H:%M:%S')"
