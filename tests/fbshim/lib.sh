# shellcheck shell=bash
# Drawing a program's first frame on Qt's linuxfb platform into a plain file.
# Source it from a test script:
#
#   . "$(dirname "$0")/lib.sh"
#   fb_require                          # exits 77 (skip) without ImageMagick
#   fb_copy_args ARGS...                # FB_ARGS: @copy:DIR made a fresh copy
#   fb_draw SHIM OUT.png PROGRAM ARGS... # first frame as a PNG
#   fb_exec SHIM FB PROGRAM ARGS...     # runs it on linuxfb with FB as screen
#   fb_png FB OUT.png                   # what FB shows now, as a PNG
#
# FBSHIM_MM, when set, is the screen size in millimetres that the shim
# reports; EZX_TEST_EMULATOR, when set, runs the program through an emulator.
# Temporary files live below FB_WORK, removed by the EXIT trap.

FB_WIDTH=240
FB_HEIGHT=320
FB_WORK=$(mktemp -d)
trap 'rm -rf "$FB_WORK"' EXIT

fb_require() {
    command -v convert >/dev/null || { echo "SKIP: ImageMagick is not installed" >&2; exit 77; }
}

# An argument @copy:DIR becomes a fresh copy of DIR on every call, so that
# the program never writes into the source tree nor sees an earlier run.
fb_copy_args() {
    FB_ARGS=()
    for arg in "$@"; do
        case $arg in
        @copy:*)
            copy=$(mktemp -d "$FB_WORK/copy.XXXXXX")
            cp -R "${arg#@copy:}/." "$copy" || return 1
            FB_ARGS+=("$copy")
            ;;
        *) FB_ARGS+=("$arg") ;;
        esac
    done
}

fb_exec() {
    local shim=$1 fb=$2
    shift 2
    # shellcheck disable=SC2086
    XDG_RUNTIME_DIR="$FB_WORK" FBSHIM_WIDTH=$FB_WIDTH FBSHIM_HEIGHT=$FB_HEIGHT \
        LD_PRELOAD="$shim" QT_QPA_PLATFORM="linuxfb:fb=$fb:nographicsmodeswitch" \
        timeout 120 ${EZX_TEST_EMULATOR:-} "$@"
}

fb_png() {
    mkdir -p "$(dirname "$2")"
    convert -size ${FB_WIDTH}x${FB_HEIGHT} -depth 8 bgra:"$1" -alpha off "$2"
}

fb_draw() {
    local shim=$1 png=$2 fb log status
    shift 2
    fb=$(mktemp "$FB_WORK/fb.XXXXXX")
    log=$(mktemp "$FB_WORK/log.XXXXXX")
    truncate -s $((FB_WIDTH * FB_HEIGHT * 4)) "$fb"
    QT_QPA_FB_DISABLE_INPUT=1 fb_exec "$shim" "$fb" "$@" --exit-after-first-paint >"$log" 2>&1
    status=$?
    if [ $status -ne 0 ]; then
        echo "FAIL: the program ended with status $status on the framebuffer:" >&2
        cat "$log" >&2
        return 1
    fi
    fb_png "$fb" "$png"
}
