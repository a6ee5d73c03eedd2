# shellcheck shell=bash
# End-to-end harness: a real binary in a real X window under Xvfb, driven
# with xdotool. Source it from a test script:
#
#   . "$(dirname "$0")/lib.sh"
#   e2e_begin "$@"                     # binary=$1 (made absolute), out=$2 (made),
#                                      # then e2e_require
#   e2e_require                        # exits 77 (skip) without Xvfb/xdotool
#   e2e_start_x                        # a private X server on a free display
#                                      # (E2E_SCREEN: its size, 480x400x24)
#   e2e_start_app OUTLOG prog args...  # sets E2E_PID; stdout+stderr to OUTLOG
#   e2e_wait_window "Title"
#   e2e_key F1 Down Return             # each to the app's newest visible window
#   e2e_type "text"
#   e2e_shot out.png
#   e2e_command_group sleep            # the group of the command the app runs
#   e2e_wait_exit 10                   # the app ends by itself within 10 s
#                                      # (E2E_STATUS: its exit status)
#
# Everything started here is stopped by the EXIT trap.

E2E_PID=
E2E_XPID=
E2E_TMP=

e2e_fail() {
    echo "FAIL: $*" >&2
    exit 1
}

e2e_require() {
    for tool in Xvfb xdotool import; do
        if ! command -v "$tool" >/dev/null 2>&1; then
            echo "SKIP: $tool is not installed" >&2
            exit 77
        fi
    done
}

# The opening of a script run as SCRIPT BINARY SCREENSHOT-DIR. The binary is
# made absolute, since scripts link it into folders of their own.
e2e_begin() {
    # shellcheck disable=SC2034 # for the script that sources this file
    binary=$(realpath "$1")
    out=$2
    mkdir -p "$out"
    e2e_require
}

e2e_cleanup() {
    [ -n "$E2E_PID" ] && kill "$E2E_PID" 2>/dev/null
    [ -n "$E2E_XPID" ] && kill "$E2E_XPID" 2>/dev/null
    [ -n "$E2E_TMP" ] && rm -rf "$E2E_TMP"
    return 0
}
trap e2e_cleanup EXIT

e2e_start_x() {
    E2E_TMP=$(mktemp -d)
    export XDG_RUNTIME_DIR="$E2E_TMP/runtime"
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    # -displayfd lets the server pick a free display and tell us which.
    Xvfb -displayfd 3 -screen 0 "${E2E_SCREEN:-480x400x24}" -nolisten tcp 3>"$E2E_TMP/display" 2>"$E2E_TMP/xvfb.log" &
    E2E_XPID=$!
    for _ in $(seq 100); do
        [ -s "$E2E_TMP/display" ] && break
        sleep 0.1
    done
    [ -s "$E2E_TMP/display" ] || e2e_fail "Xvfb did not start: $(cat "$E2E_TMP/xvfb.log")"
    DISPLAY=":$(head -n1 "$E2E_TMP/display")"
    export DISPLAY
    export QT_QPA_PLATFORM=xcb
    unset WAYLAND_DISPLAY
}

e2e_start_app() {
    log=$1
    shift
    "$@" >"$log" 2>&1 &
    E2E_PID=$!
}

# xdotool's search ends with an X error when a window it reads is destroyed
# meanwhile (another program's closing): that is no answer, so the search
# is started again until the time is up.
e2e_wait_window() {
    waiter=
    for _ in $(seq 150); do
        if [ -z "$waiter" ]; then
            xdotool search --sync --onlyvisible --name "^$1\$" >/dev/null 2>&1 &
            waiter=$!
        fi
        if ! kill -0 "$waiter" 2>/dev/null; then
            wait "$waiter" && { sleep 0.5; return 0; }
            waiter=
        fi
        kill -0 "$E2E_PID" 2>/dev/null || break
        sleep 0.1
    done
    [ -n "$waiter" ] && kill "$waiter" 2>/dev/null
    e2e_fail "no window named '$1' appeared"
}

# X does not give the focus back to the main window when a dialog or the
# like closes, so every key first goes to the newest visible window.
e2e_focus() {
    wid=$(xdotool search --onlyvisible --pid "$E2E_PID" 2>/dev/null | sort -n | tail -n1)
    [ -n "$wid" ] || e2e_fail "the program has no visible window"
    xdotool windowfocus --sync "$wid" 2>/dev/null || true
}

e2e_key() {
    for key in "$@"; do
        e2e_focus
        xdotool key --clearmodifiers "$key"
        sleep 0.3
    done
}

e2e_type() {
    e2e_focus
    xdotool type --delay 40 "$1"
    sleep 0.3
}

e2e_shot() {
    import -window root "$1" || e2e_fail "screenshot $1 failed"
}

# Sets E2E_STATUS to the program's exit status.
e2e_wait_exit() {
    for _ in $(seq $(( $1 * 10 ))); do
        if ! kill -0 "$E2E_PID" 2>/dev/null; then
            wait "$E2E_PID" 2>/dev/null
            # shellcheck disable=SC2034 # for the script that sources this file
            E2E_STATUS=$?
            E2E_PID=
            return 0
        fi
        sleep 0.1
    done
    e2e_fail "the program did not end within $1 s"
}

# Prints the process group of the command the program runs: that of its
# child in a group other than its own, once a process named NAME runs in
# it. Only the program's own children are looked at, never the machine's.
e2e_command_group() {
    own=$(ps -o pgid= -p "$E2E_PID" | tr -d ' ')
    for _ in $(seq 50); do
        for child in $(pgrep -P "$E2E_PID"); do
            g=$(ps -o pgid= -p "$child" | tr -d ' ')
            if [ -n "$g" ] && [ "$g" != "$own" ] && pgrep -g "$g" -x "$1" >/dev/null; then
                echo "$g"
                return 0
            fi
        done
        sleep 0.1
    done
    e2e_fail "no $1 started in a process group of its own"
}

# Waits until FILE holds a line matching the pattern.
e2e_wait_line() {
    for _ in $(seq 50); do
        grep -q -- "$2" "$1" 2>/dev/null && return 0
        sleep 0.1
    done
    e2e_fail "'$2' never appeared in $1: $(cat "$1")"
}
