#!/usr/bin/env bash
# The launcher under Xvfb at the phone's 240x320:
#   - a script that is there runs a program that is not: the notice says
#     "Command not found" and, under it, the shell's own line naming the
#     missing program;
#   - "Last output" shows what the last command wrote on both streams;
#   - a background entry starts a program in a session of its own and the
#     launcher runs the next row at once, while it still runs;
#   - Find searches with the keypad's keys: 2376 finds Bern, Return runs it;
#   - under LANG=es_ES.UTF-8 the launcher's own texts are Spanish.
# Screenshots of each step are left in OUTDIR.
# Usage: launcher_why_keys_e2e.sh LAUNCHER OUTDIR
set -u
. "$(dirname "$0")/lib.sh"
e2e_begin "$@"
E2E_SCREEN=240x320x24 e2e_start_x

dir="$E2E_TMP/settings"
mkdir -p "$dir/scripts"
printf '#!/bin/sh\nno-such-program --really\n' >"$dir/scripts/missing.sh"
chmod +x "$dir/scripts/missing.sh"
cat >"$dir/settings.cfg" <<'CFG'
[MAIN]
Tabs=1
Title=Why and keys
[LIST1]
Items=6
Option1=Missing program
Option1b=its script is there
Exec1=scripts/missing.sh
Option2=Writes
Option2b=on both streams
Exec2=!echo "to the output"; echo "to the errors" >&2; echo ran > marker
Option3=A window
Option3b=starts and leaves
Exec3=!echo $$ > window.pid; exec sleep 30
Background3=YES
Option4=Berlin
Option4b=Germany
Exec4=!echo berlin > city
Option5=Bern
Option5b=Switzerland
Exec5=!echo bern > city
Option6=Zürich
Option6b=Switzerland
Exec6=!echo zurich > city
CFG
"$binary" --check "$dir" || e2e_fail "the fixture has problems: $("$binary" --check "$dir")"

log="$out/launcher_why_e2e.log"
cd "$dir" || exit 1
e2e_start_app "$log" "$binary" "$dir"
e2e_wait_window "Why and keys"

# ---- why it failed ---------------------------------------------------------
e2e_key Return
e2e_wait_line "$log" "^launcher: command ended with status 127 (not found): "
# The launcher still passes the command's own words on to its stderr.
e2e_wait_line "$log" "missing.sh: 2: no-such-program: not found"
sleep 0.3
e2e_shot "$out/launcher_failure_notice.png"

# ---- Last output -------------------------------------------------------------
sleep 3 # the notice goes
e2e_key Down Return
e2e_wait_line "$dir/marker" "^ran\$"
# The menu: No entries, a separator, Find, Edit entries, Last output.
e2e_key F1 Down Down Down Return
e2e_wait_window "Last output"
e2e_shot "$out/launcher_last_output.png"
e2e_key F1
e2e_wait_window "Why and keys"

# ---- a background entry ------------------------------------------------------
rm -f "$dir/marker"
e2e_key Down Return
e2e_wait_line "$dir/window.pid" "^[0-9]"
e2e_key Up Return
e2e_wait_line "$dir/marker" "^ran\$"
pid=$(cat "$dir/window.pid")
kill -0 "$pid" 2>/dev/null || e2e_fail "the background program is not running"
[ "$(ps -o sid= -p "$pid" | tr -d ' ')" = "$pid" ] ||
    e2e_fail "the background program is not in a session of its own"
kill "$pid"

# ---- Find with the keypad ----------------------------------------------------
e2e_key F1 Down Return
e2e_wait_window "Keys: "
e2e_key 2 3 7 6
e2e_wait_window "Keys: 2376"
e2e_shot "$out/launcher_keypad.png"
e2e_key Return
e2e_wait_line "$dir/city" "^bern\$"
# F2 takes the keys back one by one, then ends the search.
e2e_key F2 F2 F2 F2 F2
e2e_wait_window "Why and keys"
e2e_key F2
e2e_wait_exit 10

# ---- in Spanish ---------------------------------------------------------------
es="$E2E_TMP/es"
mkdir -p "$es"
printf '[LIST1]\nItems=2\nOption1=Uno\nExec1=!true\nOption2=Dos\nExec2=!true\n' >"$es/settings.cfg"
e2e_start_app "$out/launcher_es_e2e.log" env -u LC_ALL -u LC_MESSAGES LANG=es_ES.UTF-8 "$binary" "$es"
e2e_wait_window "Lanzador"
e2e_key F1
sleep 0.3
e2e_shot "$out/launcher_spanish_menu.png"
e2e_key Escape
e2e_type "zz"
e2e_wait_window "Buscar: zz"
e2e_shot "$out/launcher_spanish_find.png"
e2e_key Escape F2
e2e_wait_exit 10
echo "PASS"
