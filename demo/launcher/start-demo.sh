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
# folder, so that a choice made in the demo stays in the demo.
program_dir=$(dirname "$CORVANE")
if [ -x "$CORVANE" ] && [ -f "$program_dir/config.cfg" ]; then
    mkdir "$work/corvane"
    cp "$CORVANE" "$program_dir/config.cfg" "$work/corvane/"
    cp -R "$program_dir/lng" "$program_dir/img" "$work/corvane/"
    CORVANE=$work/corvane/$(basename "$CORVANE")
fi
PHONE_ROOT=$work/phone
export CORVANE PHONE_ROOT

status=0
# shellcheck disable=SC2086 # LAUNCHER_OPTIONS is a list of words
"$launcher" ${LAUNCHER_OPTIONS:-} "$work/settings" || status=$?
echo "start-demo.sh: the demo's files are in $work" >&2
exit "$status"
