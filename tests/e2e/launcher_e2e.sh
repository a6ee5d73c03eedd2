#!/usr/bin/env bash
# The launcher under Xvfb on a small settings folder. The program is started
# through a link inside that folder and without an argument, so that it
# finds its settings beside itself and its joined commands carry the
# doubled "/". The steps:
#   - a failing command on tab 1 is reported on standard error;
#   - Right, Down, Return on tab 2 runs row 2, whose script counts its runs,
#     rewrites its own text and adds a third row: the reloaded list keeps
#     row 2 current (Return runs it again) and has the new row (Down, Return);
#   - F1 opens the options menu, Down skips the separator, Return runs the
#     entry after it;
#   - F2 ends the program.
# Then a second start, on a list whose first row runs for two seconds:
#   - Return, and during the run Return twice and Down: the command runs
#     once, the highlight stays, and a screenshot taken during the run
#     shows the busy sign in the soft-key bar;
#   - a click on another row only highlights it, a second click runs it, a
#     double click runs a row once (on another row and on the current one),
#     the key 2 runs the second row.
# And a third, in a Latin-1 locale made with localedef in a scratch folder,
# on a settings folder whose name holds the Latin-1 byte e9: the folder is
# found, its script runs, "printf %s café" writes the byte e9, and a
# command with a character that Latin-1 lacks is refused with a notice.
# Usage: launcher_e2e.sh LAUNCHER OUTDIR
set -u
. "$(dirname "$0")/lib.sh"
e2e_begin "$@"
e2e_start_x

dir="$E2E_TMP/settings here"
mkdir -p "$dir"
ln -s "$binary" "$dir/launcher"
cat >"$dir/settings.cfg" <<'EOF'
[MAIN]
Tabs=2
Title=Launcher e2e
Soft1=Options
Soft2=Exit
Soft1s=Choose
Soft2s=Close
[SETTINGS]
Refresh=YES
SysIconSize=16
[NAVTAB]
Tab2Menu=Tools
[LIST1]
Items=1
Icon1=!FMMS_Personal_Folder_S.gif
Option1=Fails
Option1b=exits with status 5
Exec1=!exit 5
[LIST2]
Items=2
Icon1=!FMMS_Personal_File_S.gif
Option1=First
Option1b=row one
Exec1=mark.sh row1
Icon2=!FMMS_Personal_File_S.gif
Option2=Counter
Option2b=never run
Exec2=count.sh
Icon3=!FMMS_Personal_Folder_S.gif
Option3=Added by the counter
Option3b=row three
Exec3=mark.sh row3
[Tools]
Item1=Start
Item2=!sep
Item3=After the separator
Exec1=mark.sh menu1
Exec2=mark.sh separator
Exec3=mark.sh menu3
EOF
cat >"$dir/mark.sh" <<'EOF'
#!/bin/sh
printf '%s %s\n' "$0" "$*" >>"$(dirname "$0")/marker"
EOF
# Counts its runs in its own second line and shows a third row.
cat >"$dir/count.sh" <<'EOF'
#!/bin/sh
here=$(dirname "$0")
printf '%s row2\n' "$0" >>"$here/marker"
n=$(grep -c ' row2$' "$here/marker")
sed -e "s/^Option2b=.*/Option2b=ran $n times/" -e 's/^Items=2$/Items=3/' \
    "$here/settings.cfg" >"$here/settings.new" && mv "$here/settings.new" "$here/settings.cfg"
EOF
chmod +x "$dir/mark.sh" "$dir/count.sh"
marker="$dir/marker"
touch "$marker"

log="$out/launcher_e2e.log"
e2e_start_app "$log" "$dir/launcher"
e2e_wait_window "Launcher e2e"

e2e_key Return
e2e_wait_line "$log" "^launcher: command ended with status 5: exit 5\$"

e2e_key Right Down
e2e_shot "$out/launcher_before.png"
e2e_key Return
e2e_wait_line "$marker" "^$dir/count.sh row2\$"
e2e_wait_line "$dir/settings.cfg" "^Option2b=ran 1 times\$"
# The list is redrawn once the command has ended; on a busy machine that
# can take a moment, so look again for up to five seconds.
# ImageMagick's compare prints the number of differing pixels.
for _ in $(seq 20); do
    sleep 0.25
    e2e_shot "$out/launcher_refreshed.png"
    changed=$(compare -metric AE "$out/launcher_before.png" "$out/launcher_refreshed.png" null: 2>&1)
    awk -v n="$changed" 'BEGIN { exit !(n + 0 > 0) }' && break
done
awk -v n="$changed" 'BEGIN { exit !(n + 0 > 0) }' ||
    e2e_fail "the list looks the same after the refresh ($changed)"

# Row 2 is current again; the reloaded list has a third row.
e2e_key Return
e2e_wait_line "$dir/settings.cfg" "^Option2b=ran 2 times\$"
e2e_key Down Return
e2e_wait_line "$marker" " row3\$"

e2e_key F1 Down
e2e_shot "$out/launcher_menu.png"
e2e_key Return
e2e_wait_line "$marker" " menu3\$"
if grep -q -e ' separator$' -e ' row1$' -e ' menu1$' "$marker"; then
    e2e_fail "a wrong command ran: $(cat "$marker")"
fi

e2e_key F2
e2e_wait_exit 10

# ---- runs: busy sign, dropped input, clicks -------------------------------
runs="$E2E_TMP/runs"
mkdir -p "$runs"
cat >"$runs/settings.cfg" <<'CFG'
[MAIN]
Tabs=1
Title=Launcher runs
Soft1=Options
Soft2=Exit
[LIST1]
Items=3
Option1=Slow
Option1b=two seconds the first time
Exec1=!if [ ! -e slow-ran ]; then touch slow-ran; sleep 2; fi; echo slow >> marker
Option2=Second
Exec2=!echo second >> marker
Option3=Third
Exec3=!echo third >> marker
CFG
marker="$runs/marker"
touch "$marker"
lines() { grep -c -x "$1" "$marker"; }
# Waits until the marker holds N lines LINE.
wait_lines() {
    for _ in $(seq 50); do
        [ "$(lines "$1")" -ge "$2" ] && return 0
        sleep 0.1
    done
    e2e_fail "'$1' ran $(lines "$1") times, not $2: $(cat "$marker")"
}
# Row centres in the window: the title bar and the tab bar take 50
# pixels, each row 38.
row_y() { echo $((50 + 38 * ($1 - 1) + 19)); }
click_row() {
    e2e_focus
    # shellcheck disable=SC2086 # $2: further click options
    xdotool mousemove --window "$wid" 120 "$(row_y "$1")" click ${2:-} 1
    sleep 0.4
}

log="$out/launcher_runs.log"
(cd "$runs" && exec "$binary" "$runs") >"$log" 2>&1 &
E2E_PID=$!
e2e_wait_window "Launcher runs"
wid=$(xdotool search --onlyvisible --name '^Launcher runs$' | head -n1)
e2e_shot "$out/launcher_runs_idle.png"
e2e_key Return
e2e_shot "$out/launcher_busy.png"
# The same keys again during the run: they must not be replayed after it.
e2e_key Return Return Down
wait_lines slow 1
sleep 1
[ "$(lines slow)" -eq 1 ] || e2e_fail "the slow row ran $(lines slow) times: $(cat "$marker")"
# The soft-key bar (the window's last 26 pixels) read differently during the run.
convert "$out/launcher_runs_idle.png" -crop 240x26+0+294 +repage "$E2E_TMP/bar_idle.png"
convert "$out/launcher_busy.png" -crop 240x26+0+294 +repage "$E2E_TMP/bar_busy.png"
changed=$(compare -metric AE "$E2E_TMP/bar_idle.png" "$E2E_TMP/bar_busy.png" null: 2>&1)
awk -v n="$changed" 'BEGIN { exit !(n + 0 > 0) }' ||
    e2e_fail "no busy sign in the soft-key bar during the run ($changed)"
# The Down was dropped: Return runs the first row again.
e2e_key Return
wait_lines slow 2

click_row 3
sleep 0.3
[ "$(lines third)" -eq 0 ] || e2e_fail "a click on another row ran it"
click_row 3
wait_lines third 1
# A double click on another row, then on the current one: once each.
click_row 2 "--repeat 2 --delay 80"
wait_lines second 1
sleep 0.5
[ "$(lines second)" -eq 1 ] || e2e_fail "a double click ran the row $(lines second) times"
click_row 2 "--repeat 2 --delay 80"
wait_lines second 2
sleep 0.5
[ "$(lines second)" -eq 2 ] || e2e_fail "a double click on the current row ran it $(lines second) times"
[ "$(lines third)" -eq 1 ] || e2e_fail "the third row ran $(lines third) times"
e2e_shot "$out/launcher_clicked.png"
e2e_key 2
wait_lines second 3
e2e_key F2
e2e_wait_exit 10

# ---- a Latin-1 locale and a Latin-1 folder name ----------------------------
locales="$E2E_TMP/locales"
mkdir -p "$locales"
localedef -i de_DE -f ISO-8859-1 "$locales/de_DE.ISO-8859-1" >"$E2E_TMP/localedef.log" 2>&1 ||
    e2e_fail "localedef could not make a Latin-1 locale: $(cat "$E2E_TMP/localedef.log")"
latin="$E2E_TMP/caf$(printf '\351')"
mkdir "$latin"
# The settings file is UTF-8, as the ini reader reads it.
cat >"$latin/settings.cfg" <<'CFG'
[MAIN]
Tabs=1
Title=Latin-1
Soft2=Exit
[LIST1]
Items=3
Option1=café
Exec1=!printf %s café > out
Option2=Script in the folder
Exec2=mark.sh
Option3=Not in Latin-1
Exec3=!printf %s ☺ > smile
CFG
cat >"$latin/mark.sh" <<'SH'
#!/bin/sh
printf '%s' "$0" >"$(dirname "$0")/marker"
SH
chmod +x "$latin/mark.sh"
log="$out/launcher_latin1.log"
(cd "$latin" && exec env LOCPATH="$locales" LC_ALL=de_DE.ISO-8859-1 "$binary" "$latin") >"$log" 2>&1 &
E2E_PID=$!
e2e_wait_window "Latin-1"
e2e_shot "$out/launcher_latin1.png"
e2e_key Return
e2e_wait_line "$latin/out" "caf"
bytes=$(od -An -tx1 "$latin/out" | tr -d ' \n')
[ "$bytes" = "636166e9" ] || e2e_fail "café reached the shell as $bytes, not 636166e9"
e2e_key Down Return
for _ in $(seq 50); do
    [ -s "$latin/marker" ] && break
    sleep 0.1
done
[ "$(cat "$latin/marker" 2>/dev/null)" = "$latin/mark.sh" ] ||
    e2e_fail "the script in the Latin-1 folder did not run: $(cat "$log")"
# A character that Latin-1 cannot hold: refused, never sent changed.
e2e_key Down Return
e2e_wait_line "$log" "^launcher: refused a command that ISO-8859-1 cannot hold, nothing was run: printf %s ☺ > smile\$"
e2e_shot "$out/launcher_latin1_refused.png"
[ ! -e "$latin/smile" ] || e2e_fail "the command with ☺ ran"
e2e_key F2
e2e_wait_exit 10
echo "PASS: screenshots in $out/launcher_*.png"
