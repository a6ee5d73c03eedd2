#!/bin/sh
# desktop_files.sh SOURCE-DIR
#
# The menu entries pass desktop-file-validate, run one of the scripts the
# install puts in <bindir>, name an icon drawn at every size installed, and
# say their name and comment in Spanish as well.
set -eu
src=$1
if ! command -v desktop-file-validate >/dev/null 2>&1; then
    echo "SKIP: desktop-file-validate (desktop-file-utils) is not installed" >&2
    exit 77
fi
status=0
for file in "$src"/packaging/*.desktop; do
    desktop-file-validate "$file" || status=1
    program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$file")
    case $program in
    corvane | launcher) ;;
    *) echo "FAIL: $file runs $program" >&2; status=1 ;;
    esac
    icon=$(sed -n 's/^Icon=//p' "$file")
    for size in 16 32 48 64; do
        [ -f "$src/packaging/icons/${size}x$size/$icon.png" ] ||
            { echo "FAIL: $file: no $size px icon $icon" >&2; status=1; }
    done
    [ -f "$src/packaging/icons/$icon.svg" ] || { echo "FAIL: $file: no SVG icon $icon" >&2; status=1; }
    for key in Name Comment; do
        grep -q "^$key\[es\]=." "$file" || { echo "FAIL: $file: no ${key}[es]" >&2; status=1; }
    done
done
exit "$status"
