#!/usr/bin/env bash
# corvane's command line, then its window, on one phone tree under Xvfb:
#   - `corvane --add` gives Beta the new type application/x-abc with xyz;
#   - the window started then sees it: Edit for Beta asks only for an
#     extension to add to its type (the question for an existing type);
#   - that window runs under strace, which fails the eleventh read() of
#     UserMime, the first one of Apply (each reading makes two: the check
#     at start against the last change, the view at start, the view after
#     Down, Edit's lookup, the view showing what waits): Apply shows the
#     error notice, and both files stay as --add left them.
# Usage: corvane_cli_e2e.sh CORVANE OUTDIR
set -u
. "$(dirname "$0")/lib.sh"
e2e_begin "$@"
command -v strace >/dev/null 2>&1 || { echo "SKIP: strace is not installed" >&2; exit 77; }
e2e_start_x
. "$(dirname "$0")/corvane_phone.sh"
corvane_phone "$binary"

beta=b2b2b2b2-0000-4000-8000-000000000002
added=$("$app/corvane" --root "$phone" --add "$beta" xyz --description abc) \
    || e2e_fail "--add failed"
[ "$added" = "$am/mime.types: xyz added to application/x-abc" ] || e2e_fail "--add said: $added"
cp "$am/UserMime" "$E2E_TMP/UserMime.added"
cp "$am/mime.types" "$E2E_TMP/mime.types.added"
grep -qx 'application/x-abc xyz' "$am/mime.types" || e2e_fail "no line for the new type"

log="$out/corvane_cli_e2e.log"
e2e_start_app "$log" strace -f -qq -o /dev/null -P "$am/UserMime" -e trace=read \
    -e inject=read:error=EIO:when=11 "$app/corvane" --root "$phone"
e2e_wait_window "Corvane"
# Keys go to the windows of the program, not of strace.
E2E_PID=$(for _ in $(seq 50); do pgrep -x -P "$E2E_PID" corvane && break; sleep 0.1; done) || e2e_fail "corvane did not start"

e2e_key Down
e2e_key F1 Down Down Return
sleep 0.5
e2e_shot "$out/corvane_cli_edit_existing.png"
e2e_type "qq"
e2e_key Return
sleep 0.5
e2e_key F1 Down Return
sleep 0.5
e2e_shot "$out/corvane_cli_apply_unreadable.png"
e2e_key F2
e2e_wait_exit 10

grep -q "UserMime: read: Input/output error" "$log" \
    || e2e_fail "no error for the unreadable claims file: $(cat "$log")"
for file in UserMime mime.types; do
    cmp -s "$am/$file" "$E2E_TMP/$file.added" || e2e_fail "$file changed:
$(diff "$E2E_TMP/$file.added" "$am/$file")"
done
echo "PASS: screenshots in $out/corvane_cli_*.png"
