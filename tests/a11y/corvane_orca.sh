#!/usr/bin/env bash
# corvane walked with Orca, the screen reader, as a blind user walks it, in
# English and then in Spanish: keys sent to the window, and for each step
# what Orca must say (the application moved to, the view, the dialogs'
# questions, the notices of Edit and Apply with their outcome first, the
# language switch). The first Apply of each language meets a folder that
# refuses the new file (strace makes its creation fail with EACCES, as for
# a user who may not write there: root ignores file modes). Skips (77) where Orca, strace
# or the accessibility bus is not there.
# Usage: corvane_orca.sh CORVANE OUTDIR
set -u
here=$(dirname "$0")
. "$here/../e2e/lib.sh"
. "$here/bus.sh"
. "$here/orca.sh"
e2e_begin "$@"
command -v strace >/dev/null 2>&1 || { echo "SKIP: strace is not installed" >&2; exit 77; }
e2e_start_x
a11y_start_bus
orca_start

. "$here/../e2e/corvane_phone.sh"
corvane_phone "$binary"

log="$out/corvane_orca.log"
e2e_start_app "$log" strace -f -qq -o /dev/null -e trace=openat,open \
    -e inject=openat:error=EACCES:when=1..3+2 -P "$am/tempmime" "$app/corvane" --root "$phone"
e2e_wait_window "Corvane"
# The keys go to corvane's windows, which strace started.
strace_pid=$E2E_PID
for _ in $(seq 50); do
    E2E_PID=$(ps -o pid= --ppid "$strace_pid" | tr -d ' ')
    [ -n "$E2E_PID" ] && break
    sleep 0.1
done
e2e_focus
orca_steps "$here/corvane_orca.steps" "$out/corvane_orca.debug" >"$out/corvane_orca.said" \
    || e2e_fail "$(cat "$out/corvane_orca.said")
program output: $(cat "$log")"
e2e_wait_exit 10
grep -q "^application/x-gamma gam rar$" "$am/mime.types" \
    || e2e_fail "the second Apply did not write mime.types: $(cat "$am/mime.types")"
echo "PASS"
