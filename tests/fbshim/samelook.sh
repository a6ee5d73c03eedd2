#!/usr/bin/env bash
# A program's first frame on Qt's linuxfb platform and in an X window of the
# same 240x320 size must be one picture: the program writes the place and
# size of every widget on both (--dump-geometry), and on the offscreen
# platform of the widget tests, and these must be equal;
# the two pictures may differ only in a few pixels (antialiasing). The
# framebuffer is drawn three times, its driver reporting a plain size, no
# size at all and an absurdly small one: none of these may change the window.
# Usage: samelook.sh SHIM OUTDIR NAME PROGRAM [ARGS...]
# An argument @copy:DIR is replaced by a fresh copy of DIR for each run.
# EZX_TEST_EMULATOR, when set, runs the program through an emulator.
set -u
here=$(dirname "$0")
. "$here/lib.sh"
. "$here/../e2e/lib.sh"
trap 'e2e_cleanup; rm -rf "$FB_WORK"' EXIT
shim=$1
out=$2
name=$3
shift 3
fb_require
e2e_require
command -v compare >/dev/null || { echo "SKIP: ImageMagick's compare is not installed" >&2; exit 77; }
mkdir -p "$out"

# At most this share of the pixels may differ by more than the fuzz.
max_share=0.01
fuzz=10%

E2E_SCREEN=${FB_WIDTH}x${FB_HEIGHT}x24 e2e_start_x
window_png="$out/samelook_${name}_window.png"
window_geom="$FB_WORK/window.geom"
fb_copy_args "$@" || exit 1
# shellcheck disable=SC2086
e2e_start_app "$FB_WORK/window.log" ${EZX_TEST_EMULATOR:-} "${FB_ARGS[@]}" --dump-geometry "$window_geom"
for _ in $(seq 1200); do
    [ -s "$window_geom" ] && break
    kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "the program ended in the window: $(cat "$FB_WORK/window.log")"
    sleep 0.1
done
[ -s "$window_geom" ] || e2e_fail "the window was never drawn: $(cat "$FB_WORK/window.log")"
# The dump is written right after the first paint; give the X server a
# moment to put it on the screen.
sleep 0.5
e2e_shot "$window_png"

failed=0
# The widget tests' platform lays the window out alike too.
fb_copy_args "$@" || exit 1
# shellcheck disable=SC2086
QT_QPA_PLATFORM=offscreen timeout 120 ${EZX_TEST_EMULATOR:-} "${FB_ARGS[@]}" \
    --exit-after-first-paint --dump-geometry "$FB_WORK/offscreen.geom" >"$FB_WORK/offscreen.log" 2>&1 ||
    e2e_fail "the program failed on the offscreen platform: $(cat "$FB_WORK/offscreen.log")"
if ! diff -u "$window_geom" "$FB_WORK/offscreen.geom"; then
    echo "FAIL: offscreen: widgets differ from the window (-) on the offscreen platform (+)"
    failed=1
fi
check() {
    local label=$1 png geom differing share
    shift
    png="$out/samelook_${name}_fb_${label}.png"
    geom="$FB_WORK/fb_$label.geom"
    fb_copy_args "$@" || return 1
    (
        [ ${#settings[@]} -eq 0 ] || export "${settings[@]}"
        fb_draw "$shim" "$png" "${FB_ARGS[@]}" --dump-geometry "$geom"
    ) || return 1
    if ! diff -u "$window_geom" "$geom" >"$FB_WORK/geom.diff"; then
        echo "FAIL: $label: widgets differ from the window (-) on the framebuffer (+):"
        cat "$FB_WORK/geom.diff"
        return 1
    fi
    differing=$(compare -metric AE -fuzz "$fuzz" "$window_png" "$png" "$FB_WORK/diff.png" 2>&1)
    share=$(awk -v d="$differing" -v n=$((FB_WIDTH * FB_HEIGHT)) 'BEGIN { printf "%.4f", d / n }')
    echo "$label: $(wc -l <"$geom") widgets as in the window, $differing pixels differ ($share)"
    if awk -v s="$share" -v m="$max_share" 'BEGIN { exit !(s > m) }'; then
        cp "$FB_WORK/diff.png" "$out/samelook_${name}_diff_${label}.png"
        echo "FAIL: $label: more than $max_share of the pixels differ, see $out/samelook_${name}_diff_${label}.png"
        return 1
    fi
}

while read -r label vars; do
    # shellcheck disable=SC2206
    settings=($vars)
    check "$label" "$@" || failed=1
done <<'CASES'
96dpi
unknownsize FBSHIM_MM=0x0
tinyscreen  FBSHIM_MM=10x10
CASES

[ $failed -eq 0 ] || exit 1
echo "PASS: pictures in $out/samelook_${name}_*.png"
