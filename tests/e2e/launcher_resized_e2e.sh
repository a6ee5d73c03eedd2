#!/usr/bin/env bash
# The launcher on the demo's settings in a larger window, under Xvfb:
#   - started at 480x640, the tabs, the list and the soft keys span the
#     window (its geometry dump says so);
#   - a 240x320 window resized to 480x640 fills it too, and the menu still
#     opens and closes.
# Usage: launcher_resized_e2e.sh LAUNCHER DEMO-DIR OUTDIR
set -u
. "$(dirname "$0")/lib.sh"
binary=$1 demo=$2 out=$3
mkdir -p "$out"
e2e_require
E2E_SCREEN=720x700x24 e2e_start_x
cp -R "$demo" "$E2E_TMP/demo"

dump=$E2E_TMP/geometry
e2e_start_app "$out/launcher_resized.log" "$binary" "$E2E_TMP/demo" -qwindowgeometry 480x640 \
    --dump-geometry "$dump"
e2e_wait_window "Launcher demo"
e2e_wait_line "$dump" '^ZListBox '
for part in '^Halvek .* 480x640 ' '^ZNavTabWidget .* 480x590 ' '^ZListBox .* 480x554 ' \
            '^ZSoftKey .* 0,614 480x26 '; do
    grep -q "$part" "$dump" || e2e_fail "no '$part' in the geometry: $(cat "$dump")"
done
e2e_shot "$out/launcher_resized_started.png"
e2e_key F2
e2e_wait_exit 10

e2e_start_app "$out/launcher_resized.log" "$binary" "$E2E_TMP/demo"
e2e_wait_window "Launcher demo"
window=$(xdotool search --onlyvisible --pid "$E2E_PID" | sort -n | tail -n1)
xdotool windowsize --sync "$window" 480 640
sleep 0.5
e2e_key Down
e2e_shot "$out/launcher_resized.png"
e2e_key F1
sleep 0.3
e2e_shot "$out/launcher_resized_menu.png"
e2e_key F2 F2
e2e_wait_exit 10
echo "PASS: screenshots in $out/launcher_resized*.png"
