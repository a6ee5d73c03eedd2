#!/usr/bin/env bash
# The launcher through AT-SPI alone, as a screen reader user works it: the
# tree against a table of roles, names and states; a row run with its
# Press action (the marker file it writes, the "Running…" sign heard as it
# shows); a notice heard with its text; a tab switched and a menu entry
# chosen through their actions; the program ended with its Exit key. No
# key is sent but the letters of a filter, whose focus event is checked.
# Usage: launcher_a11y.sh LAUNCHER OUTDIR
set -u
here=$(dirname "$0")
. "$here/../e2e/lib.sh"
. "$here/bus.sh"
e2e_begin "$@"
e2e_start_x
a11y_start_bus

dir="$E2E_TMP/settings"
mkdir -p "$dir"
cat >"$dir/settings.cfg" <<CFG
[MAIN]
Tabs=2
Title=Launcher a11y
Soft1=Options
Soft2=Exit
Soft1s=Choose
Soft2s=Close
[SETTINGS]
Refresh=YES
[NAVTAB]
Tab1Menu=Tools
[LIST1]
Items=4
Option1=Mark
Option1b=writes the marker
Exec1=!sleep 1; echo row > '$E2E_TMP/row.marker'
Option2=Missing
Option2b=names no program
Exec2=!no-such-program-a11y
Option3=Third
Option4=Slow
Option4b=runs until stopped
Exec4=!sleep 30; echo slow > '$E2E_TMP/slow.marker'
[LIST2]
Items=1
Option1=Second tab
Option1b=its only row
Exec1=!echo tab2 > '$E2E_TMP/tab2.marker'
[Tools]
Item1=Note
Exec1=!echo menu > '$E2E_TMP/menu.marker'
Item2=!sep
Item3=Other
CFG

log="$out/launcher_a11y.log"
e2e_start_app "$log" "$binary" "$dir"
e2e_wait_window "Launcher a11y"
# The window is made active as a window manager would; no key is sent.
e2e_focus
a11y_python "$here/launcher_a11y.py" "$E2E_TMP" "$E2E_PID" || e2e_fail "program output: $(cat "$log")"
e2e_wait_exit 10
echo "PASS"
