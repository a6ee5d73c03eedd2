#!/bin/sh
# program_copy.sh CORVANE LAUNCHER SOURCE-DIR
#
# A copy of each program's folder, made anywhere, starts and reads its own
# files however it is started: by its path, through a link to the folder,
# by a relative path, and by its bare name through PATH from another
# working directory. corvane's copy chooses the other language than the
# build's, and must read that language file of its own lng/; the
# launcher's copy must read its own settings.cfg.
set -eu
corvane=$1 launcher=$2 src=$3
for tool in strace realpath; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIP: $tool is not installed" >&2
        exit 77
    fi
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
tmp=$(realpath "$tmp")
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$tmp/runtime" XDG_CONFIG_HOME="$tmp/config"
mkdir -m 700 "$tmp/runtime"
cp -R "$src/demo/phone" "$tmp/phone"

# run NAME DIR PROGRAM [ARGS...]: PROGRAM started in DIR under strace
run() {
    name=$1 dir=$2
    shift 2
    (cd "$dir" && strace -f -qq -e trace=open,openat -o "$tmp/$name.trace" \
        "$@" --exit-after-first-paint) >"$tmp/$name.out" 2>&1 ||
        fail "$name: exited with $?: $(cat "$tmp/$name.out")"
}
# opened NAME FILE: the run opened FILE successfully
opened() {
    grep -F "\"$2\", O_RDONLY" "$tmp/$1.trace" | grep -Eq '\) = [0-9]+$' ||
        fail "$1: did not read $2"
}

copy=$tmp/somewhere/corvane
mkdir -p "$copy"
build=$(dirname "$corvane")
cp "$corvane" "$build/config.cfg" "$copy/"
cp -R "$build/lng" "$build/img" "$copy/"
own=espanol.lng
grep -q 'english\.lng' "$copy/config.cfg" || own=english.lng
sed -i "s/^\( *LEER *= *\).*/\1$own/" "$copy/config.cfg"
ln -s "$copy" "$tmp/link"

run corvane-path / "$copy/corvane" --root "$tmp/phone"
opened corvane-path "$copy/lng/$own"
run corvane-link / "$tmp/link/corvane" --root "$tmp/phone"
opened corvane-link "$tmp/link/lng/$own"
run corvane-relative "$copy" ./corvane --root "$tmp/phone"
opened corvane-relative "./lng/$own"
run corvane-PATH / env PATH="$copy:$PATH" corvane --root "$tmp/phone"
opened corvane-PATH "$copy/lng/$own"
opened corvane-PATH "$copy/img/Corvane_usr.png"

folder=$tmp/elsewhere/launcher
mkdir -p "$folder"
cp "$launcher" "$folder/"
printf '[MAIN]\nTabs=1\nTitle=Copied\n[LIST1]\nItems=1\nOption1=Row\nExec1=true\n' >"$folder/settings.cfg"
run launcher-PATH / env PATH="$folder:$PATH" launcher
opened launcher-PATH "$folder/settings.cfg"
echo "PASS: copies of both programs' folders read their own files"
