#!/usr/bin/env bash
# Both programs under Xvfb with no session bus to find (no
# DBUS_SESSION_BUS_ADDRESS, no $XDG_RUNTIME_DIR/bus), where the D-Bus
# library would autolaunch one:
#   - neither program forks or runs anything before its first frame
#     (strace -f: no process but its own, no exec but its own);
#   - the launcher's window looks the same as it does beside a running bus;
#   - a command the launcher runs gets the environment the launcher was
#     started with: no session bus address of the launcher's making.
# Usage: nobus_e2e.sh LAUNCHER CORVANE OUTDIR
set -u
launcher=$(realpath "$1")
corvane=$(realpath "$2")
shift 2
. "$(dirname "$0")/lib.sh"
e2e_begin "$launcher" "$@"
command -v strace >/dev/null || { echo "SKIP: strace is not installed" >&2; exit 77; }
e2e_start_x
unset DBUS_SESSION_BUS_ADDRESS
[ -e "$XDG_RUNTIME_DIR/bus" ] && e2e_fail "the private runtime folder has a bus"

dir="$E2E_TMP/settings"
mkdir -p "$dir"
cat >"$dir/settings.cfg" <<'CFG'
[MAIN]
Tabs=1
Title=Launcher nobus
Soft1=Options
Soft2=Exit
[LIST1]
Items=1
Option1=Environment
Option1b=writes it to a file
Exec1=!env > "$PWD/env.txt"
CFG
phone="$E2E_TMP/phone"
am="$phone/ezxlocal/download/appwrite/am"
mkdir -p "$phone/mmc/mmca1/.system/java" "$am"
printf '[beta]\nName = Beta\nAppID = {1111}\nDirectory = ../../mmc/mmca1/.Programs/Beta/\n' \
    >"$phone/mmc/mmca1/.system/java/CardRegistry"
: >"$am/UserRegistry"
: >"$am/UserMime"
printf 'text/plain txt\n' >"$am/mime.types"

# no_forks NAME PROGRAM ARGS...: the program to its first paint under
# strace; every process it made is its own thread, every exec its own.
no_forks() {
    local name=$1 trace="$E2E_TMP/$1.strace" status=0
    shift
    # (A bus daemon a program started would keep strace waiting: the
    # timeout ends that wait.)
    timeout 20 strace -f -qq -e trace=clone,clone3,fork,vfork,execve -o "$trace" \
        "$@" --exit-after-first-paint >"$E2E_TMP/$name.log" 2>&1 || status=$?
    local forks execs p
    forks=$(grep -E '(clone|clone3|fork|vfork)\(' "$trace" | grep -v CLONE_THREAD)
    execs=$(grep -c 'execve(' "$trace")
    if [ -n "$forks" ] || [ "$execs" != 1 ]; then
        # What the program left running was started by this test: each by
        # its pid, as strace saw it.
        for p in $(awk '{ print $1 }' "$trace" | sort -u); do kill "$p" 2>/dev/null; done
        e2e_fail "$name started other processes before its first frame:
$(grep -E 'execve\(|clone' "$trace" | grep -v CLONE_THREAD)"
    fi
    [ "$status" = 0 ] || e2e_fail "$name did not paint and quit: $(cat "$E2E_TMP/$name.log")"
}
no_forks launcher "$launcher" "$dir"
no_forks corvane "$corvane" --root "$phone"

# The window with no bus, then beside a running one: the same pixels.
export MARK_FROM_TEST=nobus
(cd "$dir" && exec "$launcher" "$dir") >"$out/nobus_launcher.log" 2>&1 &
E2E_PID=$!
e2e_wait_window "Launcher nobus"
e2e_shot "$out/nobus_launcher.png"
rm -f "$dir/env.txt"
e2e_key Return
for _ in $(seq 50); do [ -s "$dir/env.txt" ] && break; sleep 0.1; done
[ -s "$dir/env.txt" ] || e2e_fail "the command did not run: $(cat "$out/nobus_launcher.log")"
grep -qx 'MARK_FROM_TEST=nobus' "$dir/env.txt" ||
    e2e_fail "the command did not get the launcher's environment: $(cat "$dir/env.txt")"
if grep -q '^DBUS_SESSION_BUS_ADDRESS=' "$dir/env.txt"; then
    e2e_fail "the command got a bus address the launcher made: $(grep DBUS "$dir/env.txt")"
fi
e2e_key F2
e2e_wait_exit 10

if command -v dbus-daemon >/dev/null; then
    dbus-daemon --session --fork --print-address=3 --print-pid=4 3>"$E2E_TMP/bus.address" \
        4>"$E2E_TMP/bus.pid" || e2e_fail "no session bus could be started"
    buspid=$(cat "$E2E_TMP/bus.pid")
    DBUS_SESSION_BUS_ADDRESS=$(cat "$E2E_TMP/bus.address") \
        e2e_start_app "$out/bus_launcher.log" "$launcher" "$dir"
    e2e_wait_window "Launcher nobus"
    e2e_shot "$out/bus_launcher.png"
    kill "$buspid"
    changed=$(compare -metric AE "$out/nobus_launcher.png" "$out/bus_launcher.png" null: 2>&1)
    [ "$changed" = 0 ] || e2e_fail "the window differs beside a bus ($changed pixels)"
    e2e_key F2
    e2e_wait_exit 10
fi
echo "PASS: no process before the first frame, the same window, the start environment"
