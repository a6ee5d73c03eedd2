#!/bin/sh
# Starts the launcher demo on a writable copy of this folder (its scripts
# rewrite settings.cfg) and of the demo phone tree (corvane writes there).
#
#   start-demo.sh [LAUNCHER [CORVANE]]
#
# The programs default to $LAUNCHER and $CORVANE, else to the build/ folder
# of this checkout. Extra launcher options can be given in LAUNCHER_OPTIONS.
# The copies are left in a folder under ${TMPDIR:-/tmp}, named on exit.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
launcher=${1:-${LAUNCHER:-$top/build/launcher/launcher}}
CORVANE=${2:-${CORVANE:-$top/build/corvane/corvane}}

if [ ! -x "$launcher" ]; then
    echo "start-demo.sh: no launcher program at $launcher (build it first)" >&2
    exit 1
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/launcher-demo.XXXXXX")
mkdir "$work/settings"
cp -R "$here/settings.cfg" "$here/icons" "$here/scripts" "$work/settings/"
if [ -d "$top/demo/phone" ]; then
    cp -R "$top/demo/phone" "$work/phone"
else
    mkdir "$work/phone"
fi
# corvane keeps its language setting beside itself: run a copy of its
# folder, so that a choice made in the demo stays in the demo. The copy holds
# whatever the folder holds; of a build folder, what its install would put
# in the program's folder (the build's own files beside it are not the
# program's).
program_dir=$(dirname "$CORVANE")
if [ -x "$CORVANE" ] && [ -f "$program_dir/config.cfg" ]; then
    name=$(basename "$CORVANE")
    if [ -f "$program_dir/cmake_install.cmake" ]; then
        cmake --install "$program_dir" --prefix "$work/install" >"$work/install.log" 2>&1 || {
            echo "start-demo.sh: cannot copy corvane's folder: $(cat "$work/install.log")" >&2
            exit 1
        }
        installed=$(find "$work/install" -type f -path "*/corvane/$name" | head -n 1)
        mv "$(dirname "$installed")" "$work/corvane"
        rm -rf "$work/install" "$work/install.log"
    else
        mkdir "$work/corvane"
        cp -R "$program_dir/." "$work/corvane/"
    fi
    CORVANE=$work/corvane/$name
fi
PHONE_ROOT=$work/phone
export CORVANE PHONE_ROOT

status=0
# shellcheck disable=SC2086 # LAUNCHER_OPTIONS is a list of words
"$launcher" ${LAUNCHER_OPTIONS:-} "$work/settings" || status=$?
echo "start-demo.sh: the demo's files are in $work" >&2
exit "$status"
