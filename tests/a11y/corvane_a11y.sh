#!/usr/bin/env bash
# corvane through AT-SPI alone, from start to written files, as a screen
# reader user works it: the tree against a table of roles, names and
# states; an application picked in the combo box's list, the view read as
# text; Edit chosen in the options menu, both questions answered in their
# edit lines and accepted with the dialogs' keys; the notice heard with its
# texts; Apply; Exit. No key is sent. Then the two files hold exactly the
# new section and the new line.
# Usage: corvane_a11y.sh CORVANE OUTDIR
set -u
here=$(dirname "$0")
. "$here/../e2e/lib.sh"
. "$here/bus.sh"
e2e_begin "$@"
e2e_start_x
a11y_start_bus

. "$here/../e2e/corvane_phone.sh"
corvane_phone "$binary"

log="$out/corvane_a11y.log"
e2e_start_app "$log" "$app/corvane" --root "$phone"
e2e_wait_window "Corvane"
# The window is made active as a window manager would; no key is sent.
e2e_focus
a11y_python "$here/corvane_a11y.py" || e2e_fail "program output: $(cat "$log")"
e2e_wait_exit 10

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
echo "PASS"
