#!/bin/sh
# Starts corvane on the demo phone tree, in the background: the launcher
# waits for its commands, and should not wait for corvane to close.
# start-demo.sh sets CORVANE (the program) and PHONE_ROOT (a copy of the tree).
# Without them, as in the installed demo, it runs the corvane found on PATH,
# on this system's own phone paths.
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
"$CORVANE" "$@" </dev/null >/dev/null 2>&1 &
