#!/usr/bin/env bash
# The real `corvane` command line killed at each of its file system calls in
# the association directory, for four changes: --add of a new type, --add of
# an extension only, --remove, and --undo after an add. Every call the change
# makes there (found by tracing it whole once: open, read, fstat, write,
# fchmod, fsync, flock, rename, unlink, close...) is answered with SIGKILL at
# its Nth occurrence, for every N; then `corvane --recover` runs whole. For
# each different state a kill leaves, recovery is itself killed at each of
# its calls that change the directory, and run again whole. Every end state
# must hold the old pair or the new pair, byte for byte and with each file's
# mode, with no copy or journal left over; a run that reports success must
# have left the new pair; and a killed change blocks nothing: the same change
# goes through again from the old pair, and Undo works from the new one.
# Also measured: how many system calls a change of a live file by another
# program, made after the commit's last check of it, can be overwritten in.
#
# Usage: killed_apply.sh CORVANE
set -u
corvane=$1
command -v strace >/dev/null || { echo "SKIP: strace is not installed"; exit 77; }
strace -qq -o /dev/null true 2>/dev/null || { echo "SKIP: strace cannot trace here"; exit 77; }
start=$SECONDS
shopt -s nullglob dotglob

# A kill is about what the process did, not about what the disk keeps
# (the power-cut test covers that): a memory file system spares the syncs.
work=$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/phone
am=$root/ezxlocal/download/appwrite/am
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
# In a sanitized build: the leak checker cannot work under strace.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# Beta (1111) on the card claims nothing yet; Gamma (3333) in the phone
# claims application/x-gamma, listed with gam.
mkdir -p "$root/mmc/mmca1/.system/java" "$am"
printf '[beta]\nName = Beta\nAppID = {1111}\nDirectory = ../../mmc/mmca1/.Programs/Beta/\n' \
    >"$root/mmc/mmca1/.system/java/CardRegistry"
printf '[gamma]\nName = Gamma\nAppID = {3333}\nDirectory = %s\n' \
    ../../ezxlocal/download/mystuff/.system/QTDownLoad/Gamma >"$am/UserRegistry"
claims=$'[application/x-gamma]\nAppList = {3333};\nAppID = {3333}\n\n'
types=$'text/plain txt\napplication/x-gamma gam\n'
beta=$'[application/x-abc]\nAppList = {1111};\nAppID = {1111}\n\n'
printf '%s' "$claims" >"$am/UserMime"
printf '%s' "$types" >"$am/mime.types"
chmod 640 "$am/UserMime"
chmod 604 "$am/mime.types"

# Each change: its command, the directory before it (before/NAME) and the
# pair before and after it, byte for byte (expect/NAME/{old,new}/FILE).
declare -A command
version() { # NAME old|new USERMIME MIMETYPES
    mkdir -p "$work/expect/$1/$2"
    printf '%s' "$3" >"$work/expect/$1/$2/UserMime"
    printf '%s' "$4" >"$work/expect/$1/$2/mime.types"
}
mkdir -p "$work/before"
cp -a "$am" "$work/before/newtype"
command[newtype]="--add 1111 xyz --description abc"
version newtype old "$claims" "$types"
version newtype new "$claims$beta" "${types}application/x-abc xyz"$'\n'
cp -a "$am" "$work/before/extension"
command[extension]="--add 3333 gm2"
version extension old "$claims" "$types"
version extension new "$claims" $'text/plain txt\napplication/x-gamma gam gm2\n'
cp -a "$am" "$work/before/remove"
command[remove]="--remove 3333 gam"
version remove old "$claims" "$types"
version remove new "$claims" $'text/plain txt\napplication/x-gamma\n'
# Undo after the new type, its record made by the real --add.
"$corvane" --root "$root" ${command[newtype]} >/dev/null 2>"$work/err" ||
    fail "--add of the new type: $(cat "$work/err")"
cp -a "$am" "$work/before/undo"
command[undo]="--undo"
version undo old "$claims$beta" "${types}application/x-abc xyz"$'\n'
version undo new "$claims" "$types"

# The calls looked at and killed: those on the association files, their
# copies, the journal, the undo record, the lock and the directory itself
# (the registry, read before any of them, is left out).
filter=(-P "$am")
for name in UserMime mime.types tempmime tempuser .corvane.journal .corvane.journal.mime.types \
            .corvane.journal.UserMime .corvane.undo .corvane.undo.mime.types .corvane.undo.UserMime \
            .corvane.lock; do
    filter+=(-P "$am/$name")
done

empty=$(sha256sum </dev/null | cut -c1-64)
declare -A version_of
# What each file may hold for the change $1: the versions of the pair, by
# SHA-256 ("same" for the file a change leaves alone), and the undo record
# the directory had before.
expect() {
    local hash path e=$work/expect/$1
    version_of=()
    while read -r hash path; do
        version_of[${path##*/}.$hash]=old
    done < <(sha256sum -- "$e/old"/*)
    while read -r hash path; do
        [ -n "${version_of[${path##*/}.$hash]:-}" ] && version_of[${path##*/}.$hash]=same ||
            version_of[${path##*/}.$hash]=new
    done < <(sha256sum -- "$e/new"/*)
    version_of[record]=
    [ -e "$work/before/$1/.corvane.undo" ] &&
        version_of[record]=$(sha256sum <"$work/before/$1/.corvane.undo" | cut -c1-64)
}

# What the directory holds: $verdict is old, new or what is wrong with it;
# $shape names each file with what it holds, alike for every change (many
# kills leave the same).
inspect() {
    local hash path name class m='' u='' modes=''
    verdict=
    shape=
    while read -r hash path; do
        name=${path##*/}
        case $hash in mode) modes+="$path " && continue ;; esac
        case $name in
        UserMime | tempuser) class=${version_of[UserMime.$hash]:-other} ;;
        mime.types | tempmime) class=${version_of[mime.types.$hash]:-other} ;;
        .corvane.lock | UserRegistry) continue ;;
        # The history is kept after the commit, outside the pair's states.
        .corvane.history*) continue ;;
        *) [ "$hash" = "${version_of[record]}" ] && class=kept || class=written ;;
        esac
        [ "$hash" = "$empty" ] && class=empty
        shape="$shape $name=$class"
        case $name in
        UserMime) u=$class ;;
        mime.types) m=$class ;;
        .corvane.undo | .corvane.undo.mime.types | .corvane.undo.UserMime) ;;
        *) verdict=${verdict:-left over: $name} ;;
        esac
    done < <(sha256sum -- "$am"/*; stat -c 'mode %a' -- "$am/UserMime" "$am/mime.types" 2>/dev/null)
    [ -n "$verdict" ] && return
    [ "$m" = same ] && m=$u
    [ "$u" = same ] && u=$m
    case $m in old | new) ;; *) verdict="mime.types holds ${m:-nothing}"; return ;; esac
    case $u in old | new) ;; *) verdict="UserMime holds ${u:-nothing}"; return ;; esac
    [ "$m" = "$u" ] || { verdict="mixed pair: mime.types $m, UserMime $u"; return; }
    [ "$modes" = "640 604 " ] || { verdict="UserMime and mime.types have the modes $modes"; return; }
    verdict=$m
}

restore() { # DIR
    rm -rf "$am" && cp -a "$1" "$am"
}

# The calls "$@" makes on the filtered paths, run whole once: NAME:COUNT.
calls_of() {
    strace -f -qq -o "$work/trace" "${filter[@]}" "$@" >/dev/null 2>&1
    sed -n 's/^[0-9]* *\([a-z0-9_]*\)(.*/\1/p' "$work/trace" | sort | uniq -c |
        awk '{ print $2 ":" $1 }'
}

# A run that may be killed, without the shell's announcement of the kill.
# (strace's seccomp filter would spare the stops at every other call, but
# with it the signal is never sent.)
killable() { # CALL N COMMAND...
    local call=$1 n=$2
    shift 2
    { strace -f -qq -o /dev/null "${filter[@]}" -e trace="$call" \
          -e inject="$call":signal=SIGKILL:when="$n" "$@" >/dev/null 2>"$work/killed.err" &
      wait $!; } 2>/dev/null
}

# Runs "$@" on a copy of START_DIR killed at the Nth occurrence of each call
# it makes whose name matches CALLS, for every N, and then once whole; after
# each run, THEN gets the call, N and the exit status. Leaves the number of
# kills in $swept and the calls in $swept_calls (THEN may sweep in turn).
sweep() { # START_DIR THEN CALLS COMMAND...
    local from=$1 then=$2 pattern=$3 entry call count n rc kills=0 names=
    shift 3
    restore "$from"
    for entry in $(calls_of "$@"); do
        call=${entry%:*}
        count=${entry#*:}
        [[ $call =~ ^($pattern)$ ]] || continue
        for ((n = 1; n <= count; n++)); do
            restore "$from"
            killable "$call" "$n" "$@"
            rc=$?
            [ $rc -eq 137 ] || fail "$*: not killed at $call #$n of $count (exit $rc)"
            kills=$((kills + 1))
            "$then" "$call" "$n" "$rc"
        done
        names="$names $call"
    done
    [ $kills -gt 0 ] || fail "$*: no call in the association directory to kill at"
    restore "$from"
    "$@" >/dev/null 2>"$work/killed.err"
    "$then" whole - $?
    swept=$kills
    swept_calls=$names
}

recover() {
    "$corvane" --root "$root" --recover 2>"$work/recover.err"
}

# Recovery is killed at the calls that change the directory only: what a
# kill leaves is what the calls before it did, so a kill at any other call
# leaves what a kill at the next of these (or the whole run) leaves. The
# changes are killed at every call all the same, and show it: each state a
# kill at another call leaves must be one of those.
changing='openat|creat|write|pwrite64|fchmod|fchown|ftruncate|rename|renameat2?|link|linkat'
changing+='|unlink|unlinkat|symlink|mkdir|rmdir'

# After a change was killed (or ran whole): recovery whole and the pair rule;
# for each different state left, the follow-ups, and recovery swept (once
# for each shape over all changes: recovery looks at what the files hold,
# not at which change made them).
declare -A followed swept_shape reached elsewhere
recovery_kills=0
shapes=0
after_change() { # CALL N STATUS
    local what="$change: $1 #$2"
    inspect
    local left=$shape
    if [[ $1 =~ ^($changing|whole)$ ]]; then
        reached[$left]=1
    else
        elsewhere[$left]=${elsewhere[$left]:-$what}
    fi
    if [ "$3" != 137 ]; then
        [ "$3" = 0 ] || fail "$change, run whole: exit $3: $(cat "$work/killed.err")"
        [ "$verdict" = new ] || fail "$change, run whole: success reported, but $verdict"
        return
    fi
    [ -n "${swept_shape[$left]:-}" ] || { rm -rf "$work/left" && cp -a "$am" "$work/left"; }
    recover || fail "$what: --recover failed: $(cat "$work/recover.err")"
    inspect
    case $verdict in old | new) ;; *) fail "$what, then --recover: $verdict"; return ;; esac
    [ -n "${followed[$change$left]:-}" ] || { followed[$change$left]=1; follow_up "$what"; }
    [ -n "${swept_shape[$left]:-}" ] && return
    swept_shape[$left]=1
    shapes=$((shapes + 1))
    # Recovery with nothing to do is no different from a clean tree.
    case $left in *tempmime* | *tempuser* | *journal*) ;; *) return ;; esac
    recovered_from=$what
    sweep "$work/left" after_recovery "$changing" "$corvane" --root "$root" --recover
    recovery_kills=$((recovery_kills + swept))
}

after_recovery() { # CALL N STATUS
    local what="$recovered_from, recovery killed at $1 #$2"
    if [ "$3" = 137 ]; then
        recover || fail "$what: --recover failed: $(cat "$work/recover.err")"
    elif [ "$3" != 0 ]; then
        fail "$recovered_from, recovery run whole: exit $3: $(cat "$work/killed.err")"
    fi
    inspect
    case $verdict in old | new) ;; *) fail "$what: $verdict" ;; esac
}

# A killed change blocks nothing: from the old pair the same change goes
# through; from the new pair its undo record brings the old pair back.
follow_up() { # WHAT
    if [ "$verdict" = old ]; then
        # For an Undo cut before its commit point: the record it was using
        # must still be there for the Undo to go through again.
        "$corvane" --root "$root" ${command[$change]} >/dev/null 2>"$work/err" ||
            { fail "$1, recovered to the old pair: the change again: $(cat "$work/err")"; return; }
        inspect
        [ "$verdict" = new ] || fail "$1, recovered to the old pair: the change again left $verdict"
    elif [ "$change" != undo ]; then
        "$corvane" --root "$root" --undo >/dev/null 2>"$work/err" ||
            fail "$1, recovered to the new pair: --undo: $(cat "$work/err")"
        inspect
        [ "$verdict" = old ] || fail "$1, recovered to the new pair: --undo left $verdict"
    fi
}

# The command line of recovery.
restore "$work/before/newtype"
recover || fail "--recover on a clean tree: $(cat "$work/recover.err")"
[ -s "$work/recover.err" ] && fail "--recover on a clean tree said: $(cat "$work/recover.err")"
"$corvane" --recover --root="$root" 2>/dev/null || fail "--recover --root=DIR"
"$corvane" --recover --root "$work/none" 2>/dev/null; [ $? -eq 2 ] || fail "--root missing"
# A decided commit whose UserMime another process changed meanwhile:
# reported, not overwritten, exit status 1; given up, so 0 the next time.
e=$work/expect/newtype
cp "$e/new/UserMime" "$am/tempuser"
cp "$e/new/mime.types" "$am/mime.types"
echo "theirs" >"$am/UserMime"
body="corvane change 1
mime.types $(sha256sum <"$e/old/mime.types" | cut -c1-64) $(sha256sum <"$e/new/mime.types" | cut -c1-64)
UserMime $(sha256sum <"$e/old/UserMime" | cut -c1-64) $(sha256sum <"$e/new/UserMime" | cut -c1-64)
"
printf '%send %s\n' "$body" "$(printf '%s' "$body" | sha256sum | cut -c1-64)" >"$am/.corvane.journal"
recover; rc=$?
[ $rc -eq 1 ] || fail "--recover on a conflict exited $rc"
grep -q "UserMime: changed by another process" "$work/recover.err" ||
    fail "--recover on a conflict said: $(cat "$work/recover.err")"
[ "$(cat "$am/UserMime")" = theirs ] || fail "--recover overwrote a foreign change"
recover || fail "--recover after giving up: $(cat "$work/recover.err")"

# How long another program's change to a live file, made after the commit's
# last look at it, can be overwritten: the system calls between the last
# call on that file before the renames (the fstat that ends its check) and
# the rename of its copy over it.
restore "$work/before/newtype"
strace -f -qq -y -o "$work/whole" "$corvane" --root "$root" ${command[newtype]} >/dev/null 2>&1
for live in mime.types UserMime; do
    window=$(awk -v live="$live" '
        { sub(/^[0-9]+ +/, "") }
        /^rename(at2?)?\(/ && index($0, "/" live "\"") { print n - last - 1; exit }
        index($0, "/" live ">") && !/^close\(/ { last = n }
        { n++ }' "$work/whole")
    [ -n "$window" ] || fail "no rename over $live in the trace of --add"
    echo "window for $live: $window system calls between its last check and its rename"
done

total=0
for change in newtype extension remove undo; do
    expect "$change"
    before=$recovery_kills
    sweep "$work/before/$change" after_change '[a-z0-9_]+' "$corvane" --root "$root" ${command[$change]}
    for left in "${!elsewhere[@]}"; do
        [ -n "${reached[$left]:-}" ] ||
            fail "${elsewhere[$left]} left a state no kill at a call changing the directory left:$left"
    done
    reached=()
    elsewhere=()
    echo "$change (${command[$change]}): $swept kill points over$swept_calls;" \
         "$((recovery_kills - before)) in the recoveries of the states it left"
    total=$((total + swept))
done
echo "$total kill points in the changes, $recovery_kills in recovery," \
     "$((total + recovery_kills)) in all ($shapes different states left);" \
     "$((SECONDS - start)) s; $failures failures"
[ $failures -eq 0 ]
