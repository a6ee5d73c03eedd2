#!/usr/bin/env bash
# The window shows, removes and undoes, under Xvfb, in English and then in
# Spanish: Down selects Beta (no type yet), Edit and Apply give it
# application/x-abc with xyz, and the view under the list shows it; Remove
# takes xyz off again (the line stays); Undo puts the files back as they
# were before the Remove, byte for byte. Screenshots of each step.
# Usage: corvane_view_e2e.sh CORVANE OUTDIR
set -u
. "$(dirname "$0")/lib.sh"
e2e_begin "$@"
e2e_start_x
. "$(dirname "$0")/corvane_phone.sh"

# A notice is drawn in the middle of the window and closes when tapped; an
# earlier one (Edit's) may still stand under it.
close_notice() {
    for _ in 1 2; do
        e2e_focus
        xdotool mousemove 120 160 click 1
        sleep 0.3
    done
}

for language in english espanol; do
    rm -rf "$E2E_TMP/app" "$E2E_TMP/phone"
    corvane_phone "$binary"
    printf '[IDIOMA]\nLEER = %s.lng\n' "$language" >"$app/config.cfg"
    shots="$out/corvane_view_$language"
    log="$shots.log"
    e2e_start_app "$log" "$app/corvane" --root "$phone"
    e2e_wait_window "Corvane"

    e2e_key Down
    e2e_shot "${shots}_1_selected.png"
    # Options menu: About, Apply, Edit, Remove, Undo, Language, Exit.
    e2e_key F1 Down Down Return
    sleep 0.5
    e2e_type "abc"
    e2e_key Return
    sleep 0.5
    e2e_type "xyz"
    e2e_key Return
    sleep 0.5
    e2e_key F1 Down Return
    sleep 0.5
    e2e_shot "${shots}_2_applied.png"
    # The view under the list, once a tap has closed the notice.
    close_notice
    e2e_shot "${shots}_2_applied_view.png"
    grep -qx 'application/x-abc xyz' "$am/mime.types" || e2e_fail "$language: Apply wrote no line"
    cp "$am/UserMime" "$E2E_TMP/UserMime.applied"
    cp "$am/mime.types" "$E2E_TMP/mime.types.applied"

    e2e_key F1 Down Down Down Return
    sleep 0.5
    e2e_shot "${shots}_3_remove_dialog.png"
    e2e_key Return
    sleep 0.5
    e2e_shot "${shots}_4_removed.png"
    close_notice
    e2e_shot "${shots}_4_removed_view.png"
    grep -qx 'application/x-abc' "$am/mime.types" || e2e_fail "$language: Remove left: $(cat "$am/mime.types")"

    e2e_key F1 Down Down Down Down Return
    sleep 0.5
    e2e_shot "${shots}_5_undone.png"
    close_notice
    e2e_shot "${shots}_5_undone_view.png"
    e2e_key F2
    e2e_wait_exit 10
    for file in UserMime mime.types; do
        cmp -s "$am/$file" "$E2E_TMP/$file.applied" || e2e_fail "$language: Undo left $file as:
$(cat "$am/$file")
program output: $(cat "$log")"
    done
done
echo "PASS: screenshots in $out/corvane_view_*.png"
