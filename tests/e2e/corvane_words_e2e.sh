#!/usr/bin/env bash
# What the window says, under Xvfb, run as an unprivileged user (root
# ignores file modes):
#   - Apply in a folder this user cannot write: the notice names the cause,
#     readable and whole at 240x320 (corvane_words_denied.png);
#   - the language chosen applies at once (corvane_words_spanish.png), and
#     is kept in config.cfg; the same failure then reads in Spanish
#     (corvane_words_denied_es.png);
#   - About, in Spanish (corvane_words_about_es.png), closes with Return,
#     Escape, F2 and F1 alike.
# Usage: corvane_words_e2e.sh CORVANE OUTDIR
set -u
. "$(dirname "$0")/lib.sh"
e2e_begin "$@"
command -v setpriv >/dev/null 2>&1 || { echo "SKIP: setpriv is not installed" >&2; exit 77; }
[ "$(id -u)" = 0 ] || { echo "SKIP: needs root to run as another user" >&2; exit 77; }
e2e_start_x
. "$(dirname "$0")/corvane_phone.sh"
corvane_phone "$binary"

nobody=65534
# The user must reach the program itself: a copy, not a link into a build
# that may lie below a folder only its owner can enter (a home of mode 0700).
rm "$app/corvane"
cp "$binary" "$app/corvane" || e2e_fail "cannot copy $binary"
for library in "$(dirname "$binary")"/*.so; do
    [ -e "$library" ] && { cp "$library" "$app/" || e2e_fail "cannot copy $library"; }
done
chmod 755 "$E2E_TMP"
chown -R "$nobody:$nobody" "$app"
# The association folder is not the user's and not writable.
chmod 555 "$am"
runtime="$E2E_TMP/runtime-nobody"
mkdir -m 700 "$runtime"
chown "$nobody:$nobody" "$runtime"
log="$out/corvane_words_e2e.log"
e2e_start_app "$log" env XDG_RUNTIME_DIR="$runtime" \
    setpriv --reuid=$nobody --regid=$nobody --clear-groups "$app/corvane" --root "$phone"
e2e_wait_window "Corvane"

# Gamma (the third), Edit, an extension, then Apply once Edit's notice is
# gone.
e2e_key Down Down
e2e_key F1 Down Down Return
sleep 0.5
e2e_type "rar"
e2e_key Return
sleep 3.5
e2e_key F1 Down Return
sleep 0.5
e2e_shot "$out/corvane_words_denied.png"
grep -q "Permission denied" "$log" || e2e_fail "no reason on standard error: $(cat "$log")"
cmp -s "$am/mime.types" <(printf '%s' "$types") || e2e_fail "mime.types changed"
sleep 3

# Language: the seventh entry; the chooser highlights the language in use,
# English; Español is the other one.
e2e_key F1 Down Down Down Down Down Down Return
sleep 0.5
e2e_shot "$out/corvane_words_chooser.png"
current=$(grep LEER "$app/config.cfg")
e2e_key Down F1
sleep 1
[ "$(grep LEER "$app/config.cfg")" != "$current" ] || e2e_fail "the language was not saved"
e2e_shot "$out/corvane_words_spanish.png"
# The same failure, now in Spanish.
e2e_key F1 Down Return
sleep 0.5
e2e_shot "$out/corvane_words_denied_es.png"
sleep 3

# About, the first entry, closed by each key in turn: F1 F1 opens it.
windows() { xdotool search --onlyvisible --pid "$E2E_PID" 2>/dev/null | wc -l; }
main=$(windows)
# (e2e_key's own loop variable is "key": this one has another name.)
for closer in Return Escape F2 F1; do
    e2e_key F1 F1
    sleep 0.5
    [ "$(windows)" -gt "$main" ] || e2e_fail "About did not open before $closer"
    [ "$closer" = Return ] && e2e_shot "$out/corvane_words_about_es.png"
    e2e_key "$closer"
    sleep 0.5
    [ "$(windows)" = "$main" ] || e2e_fail "$closer did not close About"
    kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "$closer closed the program, not About"
done
e2e_key F2
e2e_wait_exit 10
echo "PASS: screenshots in $out/corvane_words_*.png"
