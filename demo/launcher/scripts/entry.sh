#!/bin/sh
# Reads or changes one entry of the demo's settings.cfg (the one beside this
# scripts folder):
#   entry.sh get GROUP KEY
#   entry.sh set GROUP KEY VALUE    (KEY must already stand in GROUP)
# The group DEMO is the scripts' own state, kept beside the file.
# A change writes a complete copy and renames it over the file, so the
# launcher never reads a half-written file.
set -eu
cfg=$(dirname "$0")/../settings.cfg
GROUP=$2 KEY=$3 VALUE=${4:-}
export GROUP KEY VALUE
# The scripts' own counts are no settings of the launcher: they stand in
# files of their own beside settings.cfg, one number each.
if [ "$GROUP" = DEMO ]; then
    state=$(dirname "$0")/../.demo-$KEY
    case $1 in
    get) cat "$state" 2>/dev/null || echo 0 ;;
    set) printf '%s\n' "$VALUE" >"$state.new" && mv "$state.new" "$state" ;;
    esac
    exit 0
fi
# The value comes through the environment: awk -v would expand backslashes.
program='
/^\[/ { group = substr($0, 2, index($0, "]") - 2) }
group == ENVIRON["GROUP"] && index($0, ENVIRON["KEY"] "=") == 1 {
    if (mode == "get") { print substr($0, length(ENVIRON["KEY"]) + 2); exit }
    $0 = ENVIRON["KEY"] "=" ENVIRON["VALUE"]
}
mode == "set" { print }
'
case $1 in
get) awk -v mode=get "$program" "$cfg" ;;
set) awk -v mode=set "$program" "$cfg" >"$cfg.new" && mv "$cfg.new" "$cfg" ;;
*) echo "usage: entry.sh get|set GROUP KEY [VALUE]" >&2; exit 2 ;;
esac
