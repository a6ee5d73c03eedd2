#!/usr/bin/env bash
# The framework's test window under Xvfb: F1 opens the options menu, an
# entry after the separator is chosen, a list row is selected, F2 quits.
# Usage: ezx_testwindow.sh BINARY OUTDIR
set -u
. "$(dirname "$0")/lib.sh"
e2e_begin "$@"
e2e_start_x
log="$out/ezx_testwindow.log"
e2e_start_app "$log" "$binary"
e2e_wait_window "Framework test"

e2e_key Down Return
e2e_wait_line "$log" '^row 1$'
e2e_key F1 Down
e2e_shot "$out/ezx_testwindow_menu.png"
e2e_key Return
e2e_wait_line "$log" '^menu 2$'
e2e_key F1 F1
e2e_wait_line "$log" '^menu 0$'
e2e_key F2
e2e_wait_exit 10
echo "PASS: screenshot in $out/ezx_testwindow_menu.png"
