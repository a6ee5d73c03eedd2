#!/bin/sh
# Puts the system's name and release into the row's second line.
set -eu
"$(dirname "$0")/entry.sh" set-row scripts/sysinfo.sh b "$(uname -sr)"
