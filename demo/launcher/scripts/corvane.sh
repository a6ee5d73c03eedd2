#!/bin/sh
# Starts corvane on the demo phone tree, in the background: the launcher
# waits for its commands, and should not wait for corvane to close.
# start-demo.sh sets CORVANE (the program) and PHONE_ROOT (a copy of the tree).
# Without them, as in the installed demo, it runs the corvane found on PATH,
# on this system's own phone paths.
#
# A corvane that cannot start ends within moments: this script waits that
# long, and then fails with corvane's first line on standard error, so that
# the launcher shows the failure.
CORVANE=${CORVANE:-$(command -v corvane)}
if [ -z "${CORVANE:-}" ] || [ ! -x "$CORVANE" ]; then
    echo "corvane.sh: CORVANE does not name the corvane program, and there is none on PATH" >&2
    exit 127
fi
set --
if [ -n "${PHONE_ROOT:-}" ]; then
    if [ ! -d "$PHONE_ROOT" ]; then
        echo "corvane.sh: PHONE_ROOT does not name the phone tree" >&2
        exit 2
    fi
    set -- --root "$PHONE_ROOT"
fi
errors=$(mktemp "${TMPDIR:-/tmp}/corvane-errors.XXXXXX") || exit 1
"$CORVANE" "$@" </dev/null >/dev/null 2>"$errors" &
pid=$!
waited=0
while [ "$waited" -lt 10 ] && kill -0 "$pid" 2>/dev/null; do
    sleep 0.05
    waited=$((waited + 1))
done
status=0
if ! kill -0 "$pid" 2>/dev/null; then
    wait "$pid"
    status=$?
fi
first=$(head -n 1 "$errors")
# corvane goes on writing to the file, now without a name, freed when it ends.
rm -f "$errors"
if [ "$status" -ne 0 ]; then
    echo "${first:-corvane ended with status $status}" >&2
    exit 1
fi
