#!/usr/bin/env bash
# settings.cfg is read once per start: by the window up to its first paint
# (the problems check that follows it works on that reading), and by
# "launcher --check".
# Each further read costs the whole file again on a large one.
#
# Usage: settings_reads.sh LAUNCHER
set -euo pipefail
launcher=$1
command -v strace >/dev/null 2>&1 || { echo "SKIP: strace is not installed" >&2; exit 77; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$tmp/xdg
mkdir -m 700 "$XDG_RUNTIME_DIR"
mkdir "$tmp/dir"
{
    printf '[MAIN]\nTabs=5\nTitle=Reads\n\n[NAVTAB]\n'
    for n in 1 2 3 4 5; do printf 'Tab%dMenu=Menu%d\n' "$n" "$n"; done
    for n in 1 2 3 4 5; do
        printf '\n[LIST%d]\nItems=2\nOption1=One\nExec1=!true\nOption2=Two\nExec2=!true\n' "$n"
        printf '\n[Menu%d]\nItem1=Run\nExec1=!true\n' "$n"
    done
    printf '\n[Unread]\nTypo=1\n'
} >"$tmp/dir/settings.cfg"

reads() {
    strace -f -qq -e trace=openat -o "$tmp/strace.log" "$@" >"$tmp/out" 2>&1 || true
    grep -c 'settings\.cfg", O_RDONLY' "$tmp/strace.log" || true
}

status=0
n=$(reads "$launcher" --exit-after-first-paint "$tmp/dir")
[ "$n" = 1 ] || { echo "FAIL: the window read settings.cfg $n times, not once" >&2; status=1; }
n=$(reads "$launcher" --check "$tmp/dir")
[ "$n" = 1 ] || { echo "FAIL: --check read settings.cfg $n times, not once" >&2; status=1; }
grep -q 'unknown group \[Unread\]' "$tmp/out" ||
    { echo "FAIL: --check did not report the unknown group:" >&2; cat "$tmp/out" >&2; status=1; }
exit $status
