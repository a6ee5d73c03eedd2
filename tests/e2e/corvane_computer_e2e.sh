#!/usr/bin/env bash
# corvane on a computer, under Xvfb, with a scratch HOME and a fake tree of
# mount folders (CORVANE_PHONE_SEARCH) holding one phone and a stick that
# holds none:
#   - started without --root, the window offers "Open phone folder" on F1;
#     the chooser lists the phone and "Other folder…", which opens a folder
#     browser that Escape closes; Return in the chooser takes the
#     phone, which the header then shows and ~/.config/corvane/phone.cfg
#     keeps;
#   - the next start uses the kept folder; the window resized to 480x640
#     fills it; `corvane --add` without --root writes to the kept folder,
#     and the open window follows; the Edit dialog opens over the window
#     at its size and place;
#   - the chooser in a window started at 480x640 fills it too.
# Usage: corvane_computer_e2e.sh CORVANE OUTDIR
set -u
. "$(dirname "$0")/lib.sh"
e2e_begin "$@"
E2E_SCREEN=720x700x24 e2e_start_x
. "$(dirname "$0")/corvane_phone.sh"
corvane_phone "$binary"

media=$E2E_TMP/media/me
mkdir -p "$media/stick/ezxlocal" "$E2E_TMP/home"
mv "$phone" "$media/myphone"
phone=$media/myphone
export CORVANE_PHONE_SEARCH=$media HOME=$E2E_TMP/home
unset XDG_CONFIG_HOME

# The window's place and size, as "X Y W H".
geometry_of() {
    xdotool getwindowgeometry --shell "$1" | awk -F= '
        $1 == "X" { x = $2 } $1 == "Y" { y = $2 } $1 == "WIDTH" { w = $2 } $1 == "HEIGHT" { h = $2 }
        END { print x, y, w, h }'
}
newest_window() {
    xdotool search --onlyvisible --pid "$E2E_PID" 2>/dev/null | sort -n | tail -n1
}

log=$out/corvane_computer.log
e2e_start_app "$log" "$app/corvane"
e2e_wait_window Corvane
e2e_shot "$out/corvane_computer_1_nophone.png"
main=$(newest_window)
# "Other folder…" browses the mount folder; Escape leaves it.
e2e_key F1 Down Return
sleep 0.5
e2e_shot "$out/corvane_computer_2_other_folder.png"
[ "$(newest_window)" != "$main" ] || e2e_fail "Other folder opened no browser"
e2e_key Escape
sleep 0.3
[ "$(newest_window)" = "$main" ] || e2e_fail "Escape did not close the browser"
e2e_key F1
sleep 0.3
e2e_shot "$out/corvane_computer_2_chooser.png"
e2e_key Return
sleep 0.5
e2e_shot "$out/corvane_computer_3_chosen.png"
e2e_key F2
e2e_wait_exit 10
kept=$HOME/.config/corvane/phone.cfg
grep -qx "ROOT = $phone" "$kept" || e2e_fail "$kept holds: $(cat "$kept" 2>&1); $(cat "$log")"

# The kept folder at the next start, in a window resized to 480x640.
e2e_start_app "$log" "$app/corvane"
e2e_wait_window Corvane
main=$(newest_window)
xdotool windowsize --sync "$main" 480 640
sleep 0.5
e2e_shot "$out/corvane_computer_4_resized.png"
# The command line, with no --root, works on the kept folder; the open
# window shows what it wrote (Alpha's new type) within a moment.
added=$("$app/corvane" --add a1a1a1a1-0000-4000-8000-000000000001 zzz --description fromcli 2>&1) ||
    e2e_fail "--add without --root: $added"
[ "$added" = "$phone/ezxlocal/download/appwrite/am/mime.types: zzz added to application/x-fromcli" ] ||
    e2e_fail "--add said: $added"
sleep 1
e2e_shot "$out/corvane_computer_4_followed.png"
# Beta claims no type: Edit asks for a description first.
e2e_key Down
e2e_key F1 Down Down Return
sleep 0.5
dialog=$(newest_window)
[ "$dialog" != "$main" ] || e2e_fail "Edit opened no dialog"
[ "$(geometry_of "$dialog")" = "$(geometry_of "$main")" ] ||
    e2e_fail "the dialog is at $(geometry_of "$dialog"), the window at $(geometry_of "$main")"
e2e_shot "$out/corvane_computer_5_resized_dialog.png"
e2e_key Escape
sleep 0.3
e2e_key Escape
sleep 0.3
e2e_key F2
e2e_wait_exit 10

# The chooser in a window that starts at 480x640, for a user with nothing kept.
rm -rf "$HOME/.config"
e2e_start_app "$log" "$app/corvane" -qwindowgeometry 480x640
e2e_wait_window Corvane
e2e_key F1
sleep 0.3
e2e_shot "$out/corvane_computer_6_chooser_480.png"
chooser=$(newest_window)
[ "$(geometry_of "$chooser" | cut -d' ' -f3-)" = "480 640" ] ||
    e2e_fail "the chooser is $(geometry_of "$chooser")"
e2e_key Escape
sleep 0.3
e2e_key F2
e2e_wait_exit 10
echo "PASS: screenshots in $out/corvane_computer_*.png"
