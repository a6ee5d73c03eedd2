#!/usr/bin/env bash
# Who opens a file, under Xvfb. On the phone's 240x320:
#   - Gamma (application/x-gamma) gets txt, which text/plain's line lists
#     first: Apply asks, naming Alpha, who opens .txt files today; OK; the
#     notice's third line says Alpha still opens them;
#   - Make default moves txt onto Gamma's type; Edit and Apply add g2;
#   - Undo three times steps back through the three changes, the files
#     checked byte for byte after each.
# At a computer's 1024x768 every application is in a table, the conflict
# marked; the arrow keys move the selection in both; Edit's dialog names
# the application and its type. Screenshots of each step.
# Usage: corvane_opens_e2e.sh CORVANE OUTDIR
set -u
. "$(dirname "$0")/lib.sh"
e2e_begin "$@"
E2E_SCREEN=1024x768x24 e2e_start_x
. "$(dirname "$0")/corvane_phone.sh"
corvane_phone "$binary"
# Alpha claims text/plain.
printf '[text/plain]\nAppList = {a1a1a1a1-0000-4000-8000-000000000001};\nAppID = {a1a1a1a1-0000-4000-8000-000000000001}\n\n' >>"$am/UserMime"
shots=$out/corvane_opens

close_notice() {
    for _ in 1 2; do
        e2e_focus
        xdotool mousemove 120 160 click 1
        sleep 0.3
    done
}
expect_types() {
    cmp -s "$am/mime.types" <(printf '%s' "$1") || e2e_fail "$2: mime.types is:
$(cat "$am/mime.types")
program output: $(cat "$log")"
}

log=$shots.log
e2e_start_app "$log" "$app/corvane" --root "$phone"
e2e_wait_window Corvane
# Options menu: About, Apply, Edit, Remove, Undo, Make default, Language,
# Phone folder, Exit.
e2e_key Down Down F1 Down Down Return
sleep 0.5
e2e_type txt
e2e_key Return
sleep 0.5
e2e_key F1 Down Return
sleep 0.5
e2e_shot "${shots}_1_question.png"
e2e_key F1
sleep 0.5
e2e_shot "${shots}_2_conflict_notice.png"
added='text/plain txt
application/x-gamma gam txt
'
expect_types "$added" "Apply"
close_notice

e2e_key F1 Down Down Down Down Down Return
sleep 0.5
e2e_shot "${shots}_3_default_dialog.png"
e2e_type txt
e2e_key Return
sleep 0.5
e2e_shot "${shots}_4_default_made.png"
moved='text/plain
application/x-gamma gam txt
'
expect_types "$moved" "Make default"
close_notice

e2e_key F1 Down Down Return
sleep 0.5
e2e_type g2
e2e_key Return
sleep 0.5
e2e_key F1 Down Return
sleep 0.5
close_notice
expect_types 'text/plain
application/x-gamma gam txt g2
' "Apply g2"

n=5
for state in "$moved" "$added" "$types"; do
    e2e_key F1 Down Down Down Down Return
    sleep 0.5
    e2e_shot "${shots}_${n}_undone.png"
    expect_types "$state" "Undo $((n - 4))"
    close_notice
    n=$((n + 1))
done
e2e_key F2
e2e_wait_exit 10

# The same phone on a computer's screen, with the conflict back.
printf '%s' "$added" >"$am/mime.types"
log=${shots}_table.log
e2e_start_app "$log" "$app/corvane" --root "$phone" -qwindowgeometry 1024x768+0+0
e2e_wait_window Corvane
sleep 0.5
e2e_shot "${shots}_8_table.png"
e2e_key Down Down
sleep 0.3
e2e_shot "${shots}_9_table_gamma.png"
e2e_key F1 Down Down Return
sleep 0.5
e2e_shot "${shots}_10_edit_for.png"
e2e_key Escape
sleep 0.3
e2e_key F2
e2e_wait_exit 10
echo "PASS: screenshots in ${shots}_*.png"
