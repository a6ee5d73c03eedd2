#!/usr/bin/env bash
# The launcher under Xvfb at the phone's 240x320, on a list of 40 rows:
#   - letters typed on the list filter it ("eep" leaves the one row that
#     holds it, shown in the title), Return runs that row: "sleep 600";
#   - while it runs the right soft key reads Stop; F2 ends the command's
#     whole process group within 4 s, the window says "Stopped", and at once
#     Escape clears the filter and another row runs;
#   - Edit entries adds a row after the current one, its two lines and its
#     command typed in, the icon picker skipped; the new row runs.
# Screenshots of each step are left in OUTDIR.
# Usage: launcher_find_stop_edit_e2e.sh LAUNCHER OUTDIR
set -u
. "$(dirname "$0")/lib.sh"
e2e_begin "$@"
E2E_SCREEN=240x320x24 e2e_start_x

dir="$E2E_TMP/settings"
mkdir -p "$dir"
{
    printf '[MAIN]\nTabs=1\nTitle=Find e2e\n[LIST1]\nItems=40\n'
    for k in $(seq 1 40); do
        printf 'Option%d=Row %d\nOption%db=item number %d\nExec%d=!printf "row %d\\n" >> marker\n' \
            "$k" "$k" "$k" "$k" "$k" "$k"
    done
    printf 'Option17=The sleeper\nOption17b=waits ten minutes\nExec17=!sleep 600\n'
} >"$dir/settings.cfg.in"
# Row 17's keys again, later in the file, would be a key set twice: put
# them in place of the generated ones.
awk '/^Option17=Row/ || /^Option17b=item/ || /^Exec17=!printf/ { next } { print }' \
    "$dir/settings.cfg.in" >"$dir/settings.cfg"
rm "$dir/settings.cfg.in"
marker="$dir/marker"
touch "$marker"

"$binary" --check "$dir" || e2e_fail "the fixture has problems: $("$binary" --check "$dir")"

log="$out/launcher_find_e2e.log"
cd "$dir" || exit 1
e2e_start_app "$log" "$binary" "$dir"
e2e_wait_window "Find e2e"

# ---- filter ----------------------------------------------------------------
e2e_type "eep"
e2e_wait_window "Find: eep"
e2e_shot "$out/launcher_find.png"

# ---- Stop ------------------------------------------------------------------
e2e_key Return
for _ in $(seq 50); do
    # The launcher's own child, or its shell's: never a sleep of anyone else.
    sleeper=$(pgrep -x -P "$E2E_PID" sleep ||
        for sh in $(pgrep -x -P "$E2E_PID" sh); do pgrep -x -P "$sh" sleep; done | head -n1)
    [ -n "$sleeper" ] && break
    sleep 0.1
done
[ -n "$sleeper" ] || e2e_fail "the sleeper never started"
group=$(ps -o pgid= -p "$sleeper" | tr -d ' ')
[ "$group" != "$(ps -o pgid= -p "$E2E_PID" | tr -d ' ')" ] ||
    e2e_fail "the command runs in the launcher's own process group"
sleep 0.3
e2e_shot "$out/launcher_running.png"
start=$(date +%s%N)
e2e_key F2
for _ in $(seq 40); do
    pgrep -g "$group" >/dev/null || break
    sleep 0.1
done
pgrep -g "$group" >/dev/null && e2e_fail "the process group $group is still there"
took=$(( ($(date +%s%N) - start) / 1000000 ))
[ "$took" -lt 4000 ] || e2e_fail "stopping took $took ms"
echo "stopped in $took ms"
e2e_wait_line "$log" "^launcher: stopped: sleep 600\$"
e2e_shot "$out/launcher_stopped.png"

# At once: the filter clears and the highlighted row runs.
e2e_key Escape
e2e_wait_window "Find e2e"
e2e_key Down Return
e2e_wait_line "$marker" "^row 18\$"

# ---- Edit entries: a new row after row 18 that then runs ---------------------
# The menu: No entries, a separator, Find, Edit entries.
e2e_key F1
e2e_shot "$out/launcher_options.png"
e2e_key Down Down Return
e2e_shot "$out/launcher_edit.png"
e2e_key Return
e2e_type "Fresh row"
e2e_shot "$out/launcher_edit_first_line.png"
e2e_key Return
# The second line, then the command (a row is not added without one), then
# the icon, skipped with Cancel.
e2e_type "made here"
e2e_key Return
e2e_type '!printf "fresh\n" >> marker'
e2e_key Return
sleep 0.5
e2e_shot "$out/launcher_edit_icon.png"
e2e_key F2
e2e_wait_line "$dir/settings.cfg" "^Option19=Fresh row\$"
e2e_wait_line "$dir/settings.cfg" "^Items=41\$"
e2e_wait_line "$dir/settings.cfg" '^Exec19 = !printf "fresh\\n" >> marker$'
sleep 0.5
e2e_shot "$out/launcher_edited.png"
e2e_key Return
e2e_wait_line "$marker" "^fresh\$"
grep -q "^Option20=Row 19\$" "$dir/settings.cfg" || e2e_fail "the rows below did not move down"

e2e_key F2
e2e_wait_exit 10
echo "PASS"
