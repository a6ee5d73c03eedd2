#!/bin/sh
# Reads or changes one entry of the demo's settings.cfg (the one beside this
# scripts folder):
#   entry.sh get GROUP KEY
#   entry.sh set GROUP KEY VALUE    (KEY must already stand in GROUP)
#   entry.sh set-row EXEC KEY VALUE
# set-row changes KEY (Option or Option<N>b's "b") of the list row whose
# command is EXEC, wherever Edit entries has moved that row: a script finds
# its own row by what it runs, not by a number that an edit changes.
# "Key=Value" and "Key = Value" (as Edit entries writes) are both read, and
# a changed line keeps its spacing.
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
# name_of: the key of a "key = value" line; value_at: where its value starts.
program='
function name_of(line,    n) {
    n = index(line, "=")
    if (n == 0) return ""
    line = substr(line, 1, n - 1)
    sub(/[ \t]+$/, "", line)
    return line
}
function value_at(line,    n, rest) {
    n = index(line, "=")
    rest = substr(line, n + 1)
    match(rest, /^[ \t]*/)
    return n + RLENGTH + 1
}
/^\[/ { group = substr($0, 2, index($0, "]") - 2) }
mode == "find" && group ~ /^LIST[1-5]$/ && name_of($0) ~ /^Exec[0-9]+$/ &&
        substr($0, value_at($0)) == ENVIRON["EXEC"] && !found {
    k = substr(name_of($0), 5)
    key = ENVIRON["KEY"] == "b" ? "Option" k "b" : "Option" k
    print group " " key
    found = 1
}
mode != "find" && group == ENVIRON["GROUP"] && name_of($0) == ENVIRON["KEY"] && !done {
    if (mode == "get") { print substr($0, value_at($0)); exit }
    $0 = substr($0, 1, value_at($0) - 1) ENVIRON["VALUE"]
    done = 1
}
mode == "set" { print }
'
case $1 in
get) awk -v mode=get "$program" "$cfg" ;;
set) awk -v mode=set "$program" "$cfg" >"$cfg.new" && mv "$cfg.new" "$cfg" ;;
set-row)
    # EXEC KEY VALUE: the row is found first, then its key is set.
    EXEC=$2 KEY=$3
    export EXEC KEY
    place=$(awk -v mode=find "$program" "$cfg")
    [ -n "$place" ] || { echo "entry.sh: no list row runs $EXEC" >&2; exit 1; }
    exec "$0" set ${place% *} ${place#* } "$VALUE"
    ;;
*) echo "usage: entry.sh get|set GROUP KEY [VALUE] | set-row EXEC KEY VALUE" >&2; exit 2 ;;
esac
