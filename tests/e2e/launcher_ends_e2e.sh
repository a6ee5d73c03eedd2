#!/usr/bin/env bash
# The launcher under Xvfb ends what it runs before it ends itself:
#   - SIGTERM or SIGHUP to the launcher while a command that ignores
#     SIGTERM runs: the launcher ends within the grace of 3 s plus a little,
#     by that signal, and the command's process group with it;
#   - Stop ends the shell of a command whose child ignores SIGTERM, and Exit
#     at once after it: the child does not outlive the launcher.
# Usage: launcher_ends_e2e.sh LAUNCHER OUTDIR
set -u
. "$(dirname "$0")/lib.sh"
e2e_begin "$@"
E2E_SCREEN=240x320x24 e2e_start_x

dir="$E2E_TMP/settings"
mkdir -p "$dir"
cat >"$dir/settings.cfg" <<'CFG'
[MAIN]
Tabs=1
Title=Ends e2e
[LIST1]
Items=2
Option1=Deaf
Exec1=!trap '' TERM; sleep 600
Option2=Deaf child
Exec2=!sh -c "trap '' TERM; exec sleep 600" & wait
CFG
log="$out/launcher_ends_e2e.log"
cd "$dir" || exit 1

# GROUP SECONDS: no process of the group runs within the time (one that
# has ended may wait a moment longer to be taken away).
gone_within() {
    for _ in $(seq $(( $2 * 10 ))); do
        pids=$(pgrep -d, -g "$1") || return 0
        ps -o stat= -p "$pids" | grep -qv '^Z' || return 0
        sleep 0.1
    done
    ps -o pid,stat,args -p "$pids" >&2
    return 1
}

# ---- SIGTERM or SIGHUP to the launcher -------------------------------------
for signal in TERM HUP; do
    e2e_start_app "$log" "$binary" "$dir"
    e2e_wait_window "Ends e2e"
    e2e_key Return
    group=$(e2e_command_group sleep)
    start=$(date +%s%N)
    kill -"$signal" "$E2E_PID"
    e2e_wait_exit 8
    took=$(( ($(date +%s%N) - start) / 1000000 ))
    expected=$(( 128 + $(kill -l "$signal") ))
    [ "$E2E_STATUS" -eq "$expected" ] ||
        e2e_fail "the launcher ended with $E2E_STATUS, not by SIG$signal"
    gone_within "$group" 1 || { kill -KILL -- "-$group"; e2e_fail "the command outlived the launcher"; }
    [ "$took" -lt 5000 ] || e2e_fail "ending took $took ms"
    echo "ended by SIG$signal in $took ms"
done

# ---- Exit within the grace of a Stop -------------------------------------------
e2e_start_app "$log" "$binary" "$dir"
e2e_wait_window "Ends e2e"
e2e_key Down Return
group=$(e2e_command_group sleep)
e2e_key F2
e2e_wait_line "$log" "^launcher: stopped: "
pgrep -g "$group" >/dev/null || e2e_fail "the child that ignores SIGTERM is already gone"
e2e_key F2
e2e_wait_exit 8
gone_within "$group" 1 || { kill -KILL -- "-$group"; e2e_fail "the command outlived the launcher"; }
echo "PASS"
