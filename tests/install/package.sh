#!/bin/sh
# package.sh BUILD-DIR SOURCE-DIR LIBDIR BINDIR DATADIR MANDIR CORVANE LAUNCHER
#
# Builds the Debian package with CPack into a temporary folder and checks
# its control fields and its files: the expected paths and no others,
# owned by root, scripts that run the programs under /usr, stripped
# binaries, dependencies found from the binaries, no maintainer scripts
# (nothing to run at install: no shared library of ours). With lintian
# installed, it must report nothing at all.
set -eu
build=$1 src=$2 lib=$3 bin=$4 data=$5 man=$6
for program in "$7" "$8"; do
    [ -x "$program" ] || { echo "FAIL: $program is not built" >&2; exit 1; }
done
for tool in cpack dpkg-deb dpkg-shlibdeps readelf; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIP: $tool is not installed" >&2
        exit 77
    fi
done

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/out" >"$tmp/cpack.log" 2>&1 ||
    fail "cpack: $(cat "$tmp/cpack.log")"
set -- "$tmp"/out/*.deb
[ $# -eq 1 ] && [ -f "$1" ] || fail "cpack made no single .deb: $(ls "$tmp/out")"
deb=$1

field() {
    dpkg-deb -f "$deb" "$1"
}
version=$(sed -n '1s/^[^(]*(\([^)]*\)).*/\1/p' "$src/packaging/changelog")
arch=$(dpkg --print-architecture)
[ "$(basename "$deb")" = "corvane-launcher_${version}_$arch.deb" ] || fail "file name $(basename "$deb")"
[ "$(field Package)" = corvane-launcher ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version), changelog: $version"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
[ "$(field Section)" = utils ] || fail "Section: $(field Section)"
[ "$(field Priority)" = optional ] || fail "Priority: $(field Priority)"
for lib6 in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6; do
    field Depends | tr ',' '\n' | grep -q "^ *$lib6 (>= " || fail "Depends lacks $lib6: $(field Depends)"
done
field Description >"$tmp/description"
[ "$(head -n1 "$tmp/description")" = "phone file-type editor and tabbed command menu" ] ||
    fail "synopsis: $(head -n1 "$tmp/description")"
[ "$(wc -l <"$tmp/description")" -ge 5 ] || fail "no long description: $(cat "$tmp/description")"

# Files: the expected ones under /usr, all owned by root.
dpkg-deb -c "$deb" >"$tmp/contents"
awk '$1 !~ /^d/ { sub(/^\.\/usr\//, "", $6); print $6 }' "$tmp/contents" | LC_ALL=C sort >"$tmp/found"
sh "$src/tests/install/expected-files.sh" "$src" "$lib" "$bin" "$data" "$man" >"$tmp/expected"
diff -u "$tmp/expected" "$tmp/found" >&2 || fail "the package's files differ from the expected list"
if awk '$2 != "root/root"' "$tmp/contents" | grep . >&2; then
    fail "files not owned by root"
fi
if grep -v ' \./usr/' "$tmp/contents" | grep -v ' \./$' >&2; then
    fail "files outside /usr"
fi

dpkg-deb -x "$deb" "$tmp/root"
for program in corvane launcher; do
    line=$(grep '^exec ' "$tmp/root/usr/$bin/$program")
    [ "$line" = "exec \"/usr/$lib/$program/$program\" \"\$@\"" ] || fail "/usr/$bin/$program runs $line"
done
for program in corvane/corvane launcher/launcher; do
    if readelf -S "$tmp/root/usr/$lib/$program" | grep -E '\.symtab|\.debug_' >&2; then
        fail "$program is not stripped"
    fi
done
dpkg-deb -e "$deb" "$tmp/control"
for script in preinst postinst prerm postrm triggers; do
    [ ! -e "$tmp/control/$script" ] || fail "the package has a $script: $(cat "$tmp/control/$script")"
done
zcat "$tmp/root/usr/$data/doc/corvane-launcher/changelog.Debian.gz" | head -n1 | grep -q "($version)" ||
    fail "changelog.Debian.gz does not start at $version"

if command -v lintian >/dev/null 2>&1; then
    lintian "$deb" >"$tmp/lintian" 2>&1 || fail "lintian: $(cat "$tmp/lintian")"
    # Its own remark on being run as root (as CI runs) is not about the package.
    if grep -v -x 'running with root privileges is not recommended!' "$tmp/lintian" >&2; then
        fail "lintian found the lines above"
    fi
else
    echo "lintian is not installed: not run"
fi
# Installed and removed with dpkg, in a scratch root of its own (its
# dependencies are the machine's, not that root's).
db=$tmp/dpkgroot/var/lib/dpkg
mkdir -p "$db/updates" "$db/info"
: >"$db/status"
dpkg_scratch() {
    dpkg --root="$tmp/dpkgroot" --force-not-root --force-depends --log=/dev/null "$@" \
        >"$tmp/dpkg.log" 2>&1 || fail "dpkg $*: $(cat "$tmp/dpkg.log")"
}
dpkg_scratch -i "$deb"
[ "$(dpkg-query --admindir="$db" -W -f='${db:Status-Abbrev}' corvane-launcher)" = "ii " ] ||
    fail "not installed: $(cat "$tmp/dpkg.log")"
[ -x "$tmp/dpkgroot/usr/$lib/corvane/corvane" ] || fail "dpkg -i put no corvane in place"
dpkg_scratch -r corvane-launcher
[ ! -e "$tmp/dpkgroot/usr/$lib/corvane" ] || fail "dpkg -r left /usr/$lib/corvane"
echo "PASS: $(basename "$deb")"
