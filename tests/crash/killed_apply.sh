#!/usr/bin/env bash
# The real commit killed at each of its system calls: write, fsync, rename
# and unlink in turn are answered with SIGKILL at their Nth call (N raised
# until the commit completes), then `corvane --recover` runs, itself killed
# at each of its renames and unlinks and run again; every end state must hold
# the old pair or the new pair, with nothing left over.
#
# Usage: killed_apply.sh DRIVER CORVANE
set -u
driver=$1
corvane=$2
command -v strace >/dev/null || { echo "SKIP: strace is not installed"; exit 77; }
strace -qq -o /dev/null true 2>/dev/null || { echo "SKIP: strace cannot trace here"; exit 77; }

# A kill is about what the process did, not about what the disk keeps
# (the power-cut test covers that): a memory file system spares the syncs.
work=$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/phone
am=$root/ezxlocal/download/appwrite/am

old_user=$'[application/x-gamma]\nAppList = {3333};\nAppID = {3333}\n'
old_mime=$'text/plain txt\napplication/x-gamma gam'
new_user=$old_user$'\n[application/x-abc]\nAppList = {1111};\nAppID = {1111}\n'
new_mime=$old_mime$'\napplication/x-abc xyz'
mkdir -p "$work/expect"
printf '%s\n' "$old_user" >"$work/expect/old_user"
printf '%s\n' "$old_mime" >"$work/expect/old_mime"
printf '%s\n' "$new_user" >"$work/expect/new_user"
printf '%s\n' "$new_mime" >"$work/expect/new_mime"

fresh() {
    rm -rf "$root"
    mkdir -p "$am"
    cp "$work/expect/old_user" "$am/UserMime"
    cp "$work/expect/old_mime" "$am/mime.types"
    chmod 640 "$am/UserMime"
}

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# Which pair the directory holds: old, new, or what is wrong with it.
pair() {
    local m u
    for name in tempmime tempuser .corvane.journal .corvane.journal.new; do
        [ -e "$am/$name" ] && { echo "left over: $name"; return; }
    done
    cmp -s "$am/mime.types" "$work/expect/old_mime" && m=old
    cmp -s "$am/mime.types" "$work/expect/new_mime" && m=new
    cmp -s "$am/UserMime" "$work/expect/old_user" && u=old
    cmp -s "$am/UserMime" "$work/expect/new_user" && u=new
    [ -n "${m:-}" ] || { echo "mime.types holds neither version"; return; }
    [ -n "${u:-}" ] || { echo "UserMime holds neither version"; return; }
    [ "$m" = "$u" ] || { echo "mixed pair: mime.types $m, UserMime $u"; return; }
    [ "$(stat -c %a "$am/UserMime")" = 640 ] || { echo "UserMime lost its mode"; return; }
    echo "$m"
}

# A run that may be killed: in the background, so that the shell does not
# announce the kill; strace stops at every call, so these are kept to one process
# it is told of (no -f: neither program starts another).
killable() {
    "$@" &
    wait $!
}
# In a sanitized build: the leak checker cannot work under strace.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0

recover() {
    "$corvane" --root "$root" --recover 2>"$work/recover.err"
}

# The command line of recovery, without a display.
(
    unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
    fresh
    recover || fail "--recover on a clean tree: $(cat "$work/recover.err")"
    [ -s "$work/recover.err" ] && fail "--recover on a clean tree said: $(cat "$work/recover.err")"
    "$corvane" --recover --root="$root" 2>/dev/null || fail "--recover --root=DIR"
    "$corvane" --recover --root "$work/none" 2>/dev/null; [ $? -eq 2 ] || fail "--root missing"
    # A decided commit whose UserMime another process changed meanwhile:
    # reported, not overwritten, exit status 1; given up, so 0 the next time.
    fresh
    cp "$work/expect/new_user" "$am/tempuser"
    cp "$work/expect/new_mime" "$am/mime.types"
    echo "theirs" >"$am/UserMime"
    body="corvane journal 1
tempmime mime.types $(sha256sum <"$work/expect/old_mime" | cut -c1-64) $(sha256sum <"$work/expect/new_mime" | cut -c1-64)
tempuser UserMime $(sha256sum <"$work/expect/old_user" | cut -c1-64) $(sha256sum <"$work/expect/new_user" | cut -c1-64)
"
    printf '%send %s\n' "$body" "$(printf '%s' "$body" | sha256sum | cut -c1-64)" >"$am/.corvane.journal"
    recover; rc=$?
    [ $rc -eq 1 ] || fail "--recover on a conflict exited $rc"
    grep -q "UserMime: changed by another process" "$work/recover.err" ||
        fail "--recover on a conflict said: $(cat "$work/recover.err")"
    [ "$(cat "$am/UserMime")" = theirs ] || fail "--recover overwrote a foreign change"
    recover || fail "--recover after giving up: $(cat "$work/recover.err")"
    exit $failures
) || failures=$((failures + $?))

kills=0
recovery_kills=0
states=
for call in write fsync rename unlink; do
    n=1
    while :; do
        fresh
        killable strace -qq -o /dev/null -e trace="$call" \
            -e inject="$call":signal=SIGKILL:when=$n "$driver" "$am" 1111 abc xyz \
            2>"$work/driver.err"
        rc=$?
        if [ $rc -eq 0 ]; then
            # Not reached: the commit completed, and said so.
            state=$(pair)
            [ "$state" = new ] || fail "$call #$n: success reported, but $state"
            break
        fi
        [ $rc -eq 137 ] || { fail "$call #$n: the driver exited $rc: $(cat "$work/driver.err")"; break; }
        kills=$((kills + 1))
        # What the kill left, for recovery to be killed on in turn (once for
        # each different state: many kills leave the same).
        rm -rf "$work/left" && cp -a "$root" "$work/left"
        key=$(cd "$am" && for f in $(ls -A | sort); do echo "$f $(sha256sum <"$f")"; done | sha256sum | cut -c1-64)
        recover || fail "$call #$n: --recover failed: $(cat "$work/recover.err")"
        state=$(pair)
        case $state in old|new) ;; *) fail "$call #$n: $state" ;; esac
        seen=no
        case " $states " in *" $key "*) seen=yes ;; esac
        states="$states $key"
        [ $seen = yes ] && { n=$((n + 1)); continue; }
        for rcall in rename unlink; do
            m=1
            while :; do
                rm -rf "$root" && cp -a "$work/left" "$root"
                killable strace -qq -o /dev/null -e trace="$rcall" \
                    -e inject="$rcall":signal=SIGKILL:when=$m \
                    "$corvane" --root "$root" --recover 2>/dev/null
                [ $? -eq 137 ] || break
                recovery_kills=$((recovery_kills + 1))
                recover || fail "$call #$n, recovery killed at $rcall #$m: $(cat "$work/recover.err")"
                state=$(pair)
                case $state in old|new) ;; *) fail "$call #$n, recovery killed at $rcall #$m: $state" ;; esac
                m=$((m + 1))
            done
        done
        n=$((n + 1))
    done
    echo "$call: the commit killed at each of its $((n - 1)) calls"
done
echo "$kills kill points in Apply, $recovery_kills in recovery" \
     "($(echo $states | wc -w) kills, $(printf '%s\n' $states | sort -u | wc -l) different states); $failures failures"
[ $failures -eq 0 ]
