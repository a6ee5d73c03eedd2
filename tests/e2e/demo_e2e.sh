#!/usr/bin/env bash
# The demo as scripts/run-demo starts it (start-demo.sh on the built
# launcher and corvane), under Xvfb:
#   - Return on the first entry, "File types", opens corvane's window, run
#     from the demo's copy of its folder;
#   - a corvane that cannot start (here a stand-in that fails at once) shows
#     as a notice, and its first line on standard error reaches the
#     launcher's.
# Usage: demo_e2e.sh SOURCE-DIR LAUNCHER CORVANE OUTDIR
set -u
. "$(dirname "$0")/lib.sh"
src=$1
launcher=$(realpath "$2")
corvane=$(realpath "$3")
out=$4
mkdir -p "$out"
e2e_require
e2e_start_x
# The demo's copies go below the test's folder, removed with it.
export TMPDIR=$E2E_TMP
unset CORVANE PHONE_ROOT LAUNCHER_OPTIONS

# Each start of the demo is a session of its own (the script, the launcher,
# and the commands with the corvane they leave running, each command in a
# process group of its own), ended whole.
session=
stop_demo() {
    if [ -n "$session" ]; then
        pkill -KILL -s "$session" 2>/dev/null
        wait "$session" 2>/dev/null
        # Gone, windows and all, before the next start looks for its own.
        for _ in $(seq 50); do
            pgrep -s "$session" >/dev/null || break
            sleep 0.1
        done
    fi
    session=
    return 0
}
trap 'stop_demo; e2e_cleanup' EXIT

start_demo() { # LOG CORVANE
    setsid "$src/demo/launcher/start-demo.sh" "$launcher" "$2" >"$1" 2>&1 &
    session=$!
    E2E_PID=$session
    e2e_wait_window "Launcher demo"
    # Keys go to the launcher's own windows.
    E2E_PID=$(xdotool search --onlyvisible --name '^Launcher demo$' getwindowpid)
}

start_demo "$E2E_TMP/demo.log" "$corvane"
e2e_key Return
e2e_wait_window Corvane
e2e_shot "$out/demo_file_types.png"
wid=$(xdotool search --onlyvisible --name '^Corvane$' | head -n 1)
pid=$(xdotool getwindowpid "$wid")
[ "$(ps -o sid= -p "$pid" | tr -d ' ')" = "$session" ] || e2e_fail "corvane is not the demo's"
exe=$(readlink "/proc/$pid/exe")
case $exe in
"$E2E_TMP"/launcher-demo.*/corvane/corvane) ;;
*) e2e_fail "corvane runs from $exe, not the demo's copy" ;;
esac
stop_demo

broken=$E2E_TMP/broken
mkdir "$broken"
printf '#!/bin/sh\necho "corvane: cannot start: a reason of the test" >&2\nexit 2\n' >"$broken/corvane"
chmod +x "$broken/corvane"
start_demo "$E2E_TMP/broken.log" "$broken/corvane"
e2e_key Return
e2e_wait_line "$E2E_TMP/broken.log" '^corvane: cannot start: a reason of the test$'
e2e_wait_line "$E2E_TMP/broken.log" 'command ended with status 1: .*scripts/corvane\.sh'
sleep 0.5
e2e_shot "$out/demo_file_types_failed.png"
stop_demo
echo "PASS: the demo opens corvane from its first entry and shows when it cannot"
