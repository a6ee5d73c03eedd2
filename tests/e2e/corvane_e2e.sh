#!/usr/bin/env bash
# The association editor under Xvfb on a small phone tree. The program runs
# through a link in a folder of its own that holds copies of its settings,
# languages and icons, so that nothing in the build tree changes. The steps:
#   - Down selects the second application (Beta, which claims no type);
#   - F1 opens the options menu (kept as a screenshot), Down Down Return
#     chooses Edit; the two questions get "abc" and "xyz";
#   - F1 Down Return chooses Apply;
#   - F2 ends the program;
# then the claims file and the types table hold exactly the new section and
# the new line, and no temporary copy is left.
# Usage: corvane_e2e.sh CORVANE OUTDIR
set -u
. "$(dirname "$0")/lib.sh"
e2e_begin "$@"
e2e_start_x

. "$(dirname "$0")/corvane_phone.sh"
corvane_phone "$binary"

log="$out/corvane_e2e.log"
e2e_start_app "$log" "$app/corvane" --root "$phone"
e2e_wait_window "Corvane"

e2e_key Down
e2e_key F1
sleep 0.3
e2e_shot "$out/corvane_menu.png"
e2e_key Down Down Return
sleep 0.5
e2e_type "abc"
e2e_key Return
sleep 0.5
e2e_type "xyz"
e2e_key Return
sleep 0.5
e2e_shot "$out/corvane_edited.png"
e2e_key F1 Down Return
sleep 0.5
e2e_shot "$out/corvane_applied.png"
e2e_key F2
e2e_wait_exit 10

# Exactly the live files with the new section and the new line added.
{
    printf '%s\n' "$claims"
    printf '%s\n' '[application/x-abc]' \
        'AppList = {b2b2b2b2-0000-4000-8000-000000000002};' \
        'AppID = {b2b2b2b2-0000-4000-8000-000000000002}' ''
} >"$E2E_TMP/UserMime.expected"
printf '%sapplication/x-abc xyz\n' "$types" >"$E2E_TMP/mime.types.expected"
for file in UserMime mime.types; do
    cmp -s "$am/$file" "$E2E_TMP/$file.expected" || e2e_fail "$file is not as expected:
$(diff "$E2E_TMP/$file.expected" "$am/$file")
program output: $(cat "$log")"
done
for temp in tempuser tempmime; do
    [ ! -e "$am/$temp" ] || e2e_fail "$temp was left behind"
done
echo "PASS: screenshots in $out/corvane_*.png"
