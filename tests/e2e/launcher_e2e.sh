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
# Usage: launcher_e2e.sh LAUNCHER OUTDIR
set -u
. "$(dirname "$0")/lib.sh"
binary=$1
out=$2
mkdir -p "$out"
e2e_require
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
e2e_wait_line "$marker" "^$dir//count.sh row2\$"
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
echo "PASS: screenshots in $out/launcher_*.png"
