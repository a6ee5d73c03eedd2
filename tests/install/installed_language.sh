#!/usr/bin/env bash
# installed_language.sh BUILD-DIR SOURCE-DIR LIBDIR BINDIR CORVANE
#
# The installed corvane under Xvfb, run by a user who may not write its
# folder (as root: the user nobody; otherwise the folder is made read-only):
#   - the language chosen with the chooser goes to the user's
#     ~/.config/corvane/config.cfg, the folder's config.cfg stays as it was,
#     and the next start loads that language file;
#   - where the user's folder cannot be made, the choice is reported as
#     not saved.
# CORVANE is the built program, which must exist.
set -u
. "$(dirname "$0")/../e2e/lib.sh"
build=$1 src=$2 lib=$3 bin=$4
[ -x "$5" ] || e2e_fail "$5 is not built"
e2e_require
if [ "$(id -u)" -eq 0 ] && ! command -v setpriv >/dev/null 2>&1; then
    echo "SKIP: running as root needs setpriv to test as another user" >&2
    exit 77
fi
e2e_start_x

chmod 755 "$E2E_TMP"
prefix=$E2E_TMP/prefix
cmake --install "$build" --prefix "$prefix" >"$E2E_TMP/install.log" 2>&1 ||
    e2e_fail "cmake --install: $(cat "$E2E_TMP/install.log")"
folder=$prefix/$lib/corvane
home=$E2E_TMP/home
runtime=$E2E_TMP/runtime-user
mkdir -p "$home" "$runtime"
chmod 700 "$runtime"
cp -R "$src/demo/phone" "$E2E_TMP/phone"
if [ "$(id -u)" -eq 0 ]; then
    chmod -R a+rX "$E2E_TMP/phone"
    chown 65534:65534 "$home" "$runtime"
    as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
else
    chmod a-w "$folder" "$folder/config.cfg"
    trap 'chmod u+w "$folder" "$folder/config.cfg" 2>/dev/null; chmod -R u+w "$home" 2>/dev/null; e2e_cleanup' EXIT
    as_user=()
fi
start() {
    e2e_start_app "$1" "${as_user[@]}" env -u XDG_CONFIG_HOME HOME="$home" XDG_RUNTIME_DIR="$runtime" \
        "$prefix/$bin/corvane" --root "$E2E_TMP/phone"
    e2e_wait_window Corvane
}
folder_setting=$(cat "$folder/config.cfg")
grep -q 'english.lng' "$folder/config.cfg" || e2e_fail "the folder's config.cfg does not choose english.lng"

# Options menu: About, Apply, Edit, Remove, Undo, Make default, Language (the separator
# is skipped).
choose_espanol() {
    e2e_key F1 Down Down Down Down Down Down Return
    sleep 0.5
    # The chooser lists the files in directory order (readdir's, which find
    # keeps), with the language in use (English) highlighted.
    order=$(find "$folder/lng" -mindepth 1 -maxdepth 1 -name '*.lng*' -printf '%f\n')
    target=$(echo "$order" | grep -n -x 'espanol\.lng' | cut -d: -f1)
    current=$(echo "$order" | grep -n -x 'english\.lng' | cut -d: -f1)
    while [ "$current" -lt "$target" ]; do e2e_key Down; current=$((current + 1)); done
    while [ "$current" -gt "$target" ]; do e2e_key Up; current=$((current - 1)); done
    e2e_key Return
}

start "$E2E_TMP/first.log"
choose_espanol
e2e_key F2
e2e_wait_exit 10
saved=$home/.config/corvane/config.cfg
[ -f "$saved" ] || e2e_fail "no $saved: $(cat "$E2E_TMP/first.log")"
grep -q '^ *LEER *= *espanol\.lng' "$saved" || e2e_fail "$saved holds: $(cat "$saved")"
[ "$(cat "$folder/config.cfg")" = "$folder_setting" ] || e2e_fail "the folder's config.cfg changed"

# The next start loads the chosen language file.
if command -v strace >/dev/null 2>&1; then
    strace -f -qq -e trace=open,openat -o "$E2E_TMP/second.trace" \
        "${as_user[@]}" env -u XDG_CONFIG_HOME HOME="$home" XDG_RUNTIME_DIR="$runtime" QT_QPA_PLATFORM=offscreen \
        "$prefix/$bin/corvane" --root "$E2E_TMP/phone" --exit-after-first-paint \
        >"$E2E_TMP/second.log" 2>&1 || e2e_fail "second start: $(cat "$E2E_TMP/second.log")"
    grep -q "\"$folder/lng/espanol.lng\", O_RDONLY.*= [0-9]*\$" "$E2E_TMP/second.trace" ||
        e2e_fail "the second start did not load espanol.lng"
else
    echo "strace is not installed: the second start is not checked"
fi

# A user whose folder cannot be made: told, not silent.
rm -rf "$home/.config"
chmod a-w "$home"
start "$E2E_TMP/third.log"
choose_espanol
e2e_wait_line "$E2E_TMP/third.log" 'language not saved'
e2e_key F2
e2e_wait_exit 10
echo "PASS: the installed corvane keeps each user's language in ~/.config"
