#!/usr/bin/env bash
# desktop_start.sh BUILD-DIR SOURCE-DIR LIBDIR BINDIR DATADIR OUTDIR
#
# The Debian package unpacked in a scratch root (dpkg -x), each program
# started as its desktop entry starts it, under Xvfb, by a user who may not
# write the installed folders (as root: the user nobody) with a scratch
# HOME:
#   - the "Launcher" entry shows the demo from ~/.config/launcher, copied
#     there at this first start; the demo's Counter runs (its count reaches
#     the user's settings.cfg) and nothing below the scratch root changes;
#   - the "Corvane" entry, with no phone mounted, offers "Open phone folder"
#     on F1, which opens the chooser.
# The Exec line names the program in /usr/bin; that script runs the
# program by its full path under /usr, which here is below the scratch root.
set -u
. "$(dirname "$0")/../e2e/lib.sh"
build=$1 bin=$4 data=$5 out=$6
mkdir -p "$out"
e2e_require
for tool in cpack dpkg-deb; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIP: $tool is not installed" >&2
        exit 77
    fi
done
if [ "$(id -u)" -eq 0 ] && ! command -v setpriv >/dev/null 2>&1; then
    echo "SKIP: running as root needs setpriv to test as another user" >&2
    exit 77
fi
E2E_SCREEN=480x400x24 e2e_start_x
chmod 755 "$E2E_TMP"

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$E2E_TMP/out" >"$E2E_TMP/cpack.log" 2>&1 ||
    e2e_fail "cpack: $(cat "$E2E_TMP/cpack.log")"
set -- "$E2E_TMP"/out/*.deb
[ $# -eq 1 ] && [ -f "$1" ] || e2e_fail "cpack made no single .deb"
root=$E2E_TMP/root
dpkg-deb -x "$1" "$root"
home=$E2E_TMP/home
runtime=$E2E_TMP/runtime-user
mkdir -p "$home" "$runtime" "$E2E_TMP/media"
chmod 700 "$runtime"
if [ "$(id -u)" -eq 0 ]; then
    chown 65534:65534 "$home" "$runtime"
    as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
else
    chmod -R a-w "$root"
    trap 'chmod -R u+w "$root" 2>/dev/null; e2e_cleanup' EXIT
    as_user=()
fi

# The program that a desktop entry's Exec line starts, as it would be
# installed: its /usr/bin script with /usr taken below the scratch root.
start_entry() {
    entry=$root/usr/$data/applications/$1
    exec_line=$(sed -n 's/^Exec=//p' "$entry")
    set -- $exec_line
    script=$root/usr/$bin/$1
    [ -f "$script" ] || e2e_fail "$entry runs $1, which the package does not hold"
    shift
    sed "s|\"/usr/|\"$root/usr/|" "$script" >"$E2E_TMP/start-$(basename "$script")"
    e2e_start_app "$E2E_TMP/$(basename "$script").log" "${as_user[@]}" \
        env -u XDG_CONFIG_HOME HOME="$home" XDG_RUNTIME_DIR="$runtime" \
        CORVANE_PHONE_SEARCH="$E2E_TMP/media" \
        sh "$E2E_TMP/start-$(basename "$script")" "$@"
}

touch "$E2E_TMP/before"
start_entry corvane-launcher.desktop
e2e_wait_window "Launcher demo"
e2e_key Down Return
user=$home/.config/launcher
e2e_wait_line "$user/settings.cfg" '^Option2b=Ran once$'
sleep 0.5
e2e_shot "$out/desktop_launcher_counter.png"
e2e_key F2
e2e_wait_exit 10
[ -x "$user/scripts/counter.sh" ] || e2e_fail "the scripts were not copied: $(ls -R "$user")"
[ ! -e "$user/launcher" ] || e2e_fail "the executable was copied"
changed=$(find "$root" -newer "$E2E_TMP/before")
[ -z "$changed" ] || e2e_fail "written below the install folder: $changed"
grep -q '//' "$E2E_TMP/launcher.log" && e2e_fail "a doubled slash: $(cat "$E2E_TMP/launcher.log")"

start_entry corvane.desktop
e2e_wait_window Corvane
main=$(xdotool search --onlyvisible --pid "$E2E_PID" | sort -n | tail -n1)
e2e_shot "$out/desktop_corvane_nophone.png"
e2e_key F1
sleep 0.5
chooser=$(xdotool search --onlyvisible --pid "$E2E_PID" | sort -n | tail -n1)
[ "$chooser" != "$main" ] || e2e_fail "F1 opened no chooser: $(cat "$E2E_TMP/corvane.log")"
e2e_shot "$out/desktop_corvane_chooser.png"
e2e_key Escape
sleep 0.3
e2e_key F2
e2e_wait_exit 10
echo "PASS: the package's desktop entries start both programs for a new user"
