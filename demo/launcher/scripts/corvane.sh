#!/bin/sh
# Starts corvane on the demo phone tree, in the background: the launcher
# waits for its commands, and should not wait for corvane to close.
# start-demo.sh sets CORVANE (the program) and PHONE_ROOT (a copy of the tree).
if [ -z "${CORVANE:-}" ] || [ ! -x "$CORVANE" ]; then
    echo "corvane.sh: CORVANE does not name the corvane program; start the demo with start-demo.sh" >&2
    exit 127
fi
if [ -z "${PHONE_ROOT:-}" ] || [ ! -d "$PHONE_ROOT" ]; then
    echo "corvane.sh: PHONE_ROOT does not name the phone tree" >&2
    exit 2
fi
"$CORVANE" --root "$PHONE_ROOT" </dev/null >/dev/null 2>&1 &
