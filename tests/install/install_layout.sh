#!/bin/sh
# install_layout.sh BUILD-DIR SOURCE-DIR LIBDIR BINDIR DATADIR MANDIR CORVANE LAUNCHER
#
# Installs the build tree into a temporary prefix and starts each installed
# program through its script in <bindir>, from an unrelated working
# directory, on the offscreen platform. Each must find its resources in its
# own application folder: the files it opens there are read from strace.
# CORVANE and LAUNCHER are the built programs, which must exist.
set -eu
build=$1 src=$2 lib=$3 bin=$4 data=$5 man=$6
for program in "$7" "$8"; do
    [ -x "$program" ] || { echo "FAIL: $program is not built" >&2; exit 1; }
done
if ! command -v strace >/dev/null 2>&1; then
    echo "SKIP: strace is not installed" >&2
    exit 77
fi

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

prefix=$tmp/prefix
cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1 ||
    fail "cmake --install: $(cat "$tmp/install.log")"

# Every file, and only those.
(cd "$prefix" && find . \( -type f -o -type l \) | sed 's|^\./||' | LC_ALL=C sort) >"$tmp/found"
sh "$src/tests/install/expected-files.sh" "$src" "$lib" "$bin" "$data" "$man" >"$tmp/expected"
diff -u "$tmp/expected" "$tmp/found" >&2 || fail "the installed files differ from the expected list"

for program in corvane launcher; do
    script=$prefix/$bin/$program
    [ -x "$script" ] || fail "$script is not executable"
    line=$(grep '^exec ' "$script")
    [ "$line" = "exec \"$prefix/$lib/$program/$program\" \"\$@\"" ] ||
        fail "$script runs the wrong program: $line"
done
for f in "$prefix/$lib"/launcher/scripts/*.sh; do
    [ -x "$f" ] || fail "$f is not executable"
done
for f in "$prefix/$lib"/corvane/config.cfg "$prefix/$lib"/launcher/settings.cfg "$prefix/$lib"/launcher/icons/*.png; do
    [ ! -x "$f" ] || fail "$f is executable"
done

# An install for packaging (DESTDIR) names the final place, not the staging one.
DESTDIR=$tmp/stage cmake --install "$build" --prefix /usr >"$tmp/stage.log" 2>&1 ||
    fail "DESTDIR install: $(cat "$tmp/stage.log")"
line=$(grep '^exec ' "$tmp/stage/usr/$bin/corvane")
[ "$line" = "exec \"/usr/$lib/corvane/corvane\" \"\$@\"" ] || fail "a DESTDIR install's script runs $line"

# Runs an installed program through its script under strace; its stdout and
# stderr go to $tmp/NAME.out and the files it opened to $tmp/NAME.trace.
run() {
    name=$1
    shift
    status=0
    (cd / && QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$tmp/runtime XDG_CONFIG_HOME=$tmp/config \
        strace -f -qq -e trace=open,openat -o "$tmp/$name.trace" \
        "$prefix/$bin/$name" "$@" --exit-after-first-paint) >"$tmp/$name.out" 2>&1 || status=$?
    [ "$status" -eq 0 ] || fail "$name exited with $status: $(cat "$tmp/$name.out")"
    # The offscreen platform's own notice aside, both programs are silent.
    if grep -v '^This plugin does not support propagateSizeHints()$' "$tmp/$name.out" >&2; then
        fail "$name complained"
    fi
}
# Whether the program opened FILE (a pattern) of its folder successfully.
opened() {
    grep -E "\"$prefix/$lib/$1\", O_RDONLY[^)]*\) = [0-9]+\$" "$tmp/$2.trace" >/dev/null ||
        fail "$2 did not read $1"
}
mkdir -m 700 "$tmp/runtime"

cp -R "$src/demo/phone" "$tmp/phone"
run corvane --root "$tmp/phone"
opened corvane/config.cfg corvane
language=$(sed -n 's/^ *LEER *= *//p' "$src/corvane/config.cfg")
opened "corvane/lng/$language" corvane
opened corvane/img/Corvane_usr.png corvane
# No file of its folder was missing (Qt looks for plugin folders there).
if grep -E "\"$prefix/$lib/corvane/.*ENOENT" "$tmp/corvane.trace" | grep -v O_DIRECTORY >&2; then
    fail "corvane looked for files its folder does not have"
fi

# The demo settings are the launcher's with no argument: it reads them, and
# the tab icons that only they name.
run launcher
opened 'launcher//?settings.cfg' launcher
opened 'launcher//?icons/tab-apps.png' launcher
opened 'launcher//?icons/types.png' launcher
echo "PASS: installed layout; both programs found their folders"
