#!/usr/bin/env bash
# Every text of the launcher's sources (and of the framework's it shows)
# has its translation in each language
# file: lupdate run on the sources over a copy of the file changes nothing
# and leaves nothing unfinished.
# Usage: translations_complete.sh SOURCE-DIR
set -u
lupdate=/usr/lib/qt6/bin/lupdate
if [ ! -x "$lupdate" ]; then
    echo "SKIP: lupdate is not installed (qt6-l10n-tools)" >&2
    exit 77
fi
src=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
status=0
for ts in "$src"/launcher/translations/launcher_*.ts; do
    lang=$(basename "$ts" .ts)
    lang=${lang#launcher_}
    cp "$ts" "$tmp/copy.ts"
    "$lupdate" -locations none -no-obsolete -source-language en -target-language "$lang" \
        "$src/launcher" "$src/ezx" -ts "$tmp/copy.ts" >"$tmp/log" 2>&1 || {
        echo "FAIL: lupdate: $(cat "$tmp/log")" >&2
        exit 1
    }
    if grep -q 'type="unfinished"\|<translation></translation>' "$tmp/copy.ts"; then
        echo "FAIL: $ts lacks translations (scripts/update-translations, then translate):" >&2
        grep -B1 'type="unfinished"\|<translation></translation>' "$tmp/copy.ts" |
            grep '<source>' >&2
        status=1
    elif ! cmp -s "$ts" "$tmp/copy.ts"; then
        echo "FAIL: $ts is not what the sources give (scripts/update-translations):" >&2
        diff "$ts" "$tmp/copy.ts" >&2
        status=1
    fi
done
[ "$status" = 0 ] && echo PASS
exit "$status"
