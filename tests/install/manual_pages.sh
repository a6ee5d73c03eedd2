#!/bin/sh
# manual_pages.sh SOURCE-DIR CORVANE LAUNCHER
#
# The manual pages hold the command reference and --help points to them:
# each program's --help ends with the line naming its page, every option
# --help names is described in the page, and the page renders without a
# warning from groff or man.
set -eu
src=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
status=0
fail() {
    echo "FAIL: $*" >&2
    status=1
}
if ! command -v groff >/dev/null 2>&1; then
    echo "SKIP: groff is not installed" >&2
    exit 77
fi

check() {
    name=$1 binary=$2
    page=$src/packaging/$name.1
    [ -f "$page" ] || { fail "$page is missing"; return; }
    "$binary" --help >"$tmp/help" 2>&1 || { fail "$name --help: status $?"; return; }
    expected="Full reference: man $name (in the source tree: man -l packaging/$name.1)"
    [ "$(tail -n1 "$tmp/help")" = "$expected" ] ||
        fail "$name --help does not end with: $expected"
    # The page writes each option with escaped hyphens: \-\-name.
    for option in $(grep -o -- '--[a-z][a-z-]*' "$tmp/help" | sort -u); do
        escaped=$(printf '%s\n' "$option" | sed 's/-/\\-/g')
        grep -qF -- "$escaped" "$page" || fail "$name --help names $option, $page does not"
    done
    LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -z "$page" >"$tmp/groff" 2>&1 || true
    [ ! -s "$tmp/groff" ] || fail "groff warns on $page: $(cat "$tmp/groff")"
    if command -v man >/dev/null 2>&1; then
        LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>"$tmp/man" >/dev/null || true
        [ ! -s "$tmp/man" ] || fail "man warns on $page: $(cat "$tmp/man")"
    fi
}

check corvane "$2"
check launcher "$3"
exit $status
