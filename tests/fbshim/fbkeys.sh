#!/usr/bin/env bash
# Keys on a framebuffer, as on a device: the program runs on linuxfb with
# Qt's evdev keyboard reading a pipe (through the shim) instead of a device
# under /dev/input. F1 must open the options menu, F2 close it, and F2 again
# end the program.
# Usage: fbkeys.sh SHIM OUTDIR NAME PROGRAM [ARGS...]
# An argument @copy:DIR is replaced by a fresh copy of DIR.
# EZX_TEST_EMULATOR, when set, runs the program through an emulator.
set -u
. "$(dirname "$0")/lib.sh"
shim=$1
out=$2
name=$3
program=$4
shift 3
fb_require
fb_copy_args "$@" || exit 1

# struct input_event starts with a struct timeval: two longs.
case $(od -An -tx1 -j4 -N1 "$program" | tr -d ' ') in
01) timeval_bytes=8 ;;
02) timeval_bytes=16 ;;
*) echo "FAIL: $program is not an ELF file" >&2; exit 1 ;;
esac
le() { # VALUE BYTES: VALUE as little-endian bytes
    local v=$1 i
    for ((i = 0; i < $2; i++)); do
        # shellcheck disable=SC2059
        printf "\\$(printf %03o $(((v >> (8 * i)) & 255)))"
    done
}
event() { # TYPE CODE VALUE
    le 0 $timeval_bytes
    le "$1" 2
    le "$2" 2
    le "$3" 4
}
key() { # press and release of a Linux key code, each followed by a sync
    { event 1 "$1" 1; event 0 0 0; event 1 "$1" 0; event 0 0 0; } >&3
    sleep 1
}
KEY_F1=59
KEY_F2=60

fb="$FB_WORK/fb"
truncate -s $((FB_WIDTH * FB_HEIGHT * 4)) "$fb"
keys="$FB_WORK/keys"
mkfifo "$keys"
exec 3<>"$keys" # held open, so that the program never reads an end of file
geom="$FB_WORK/geom"
FBSHIM_KEYBOARD="$keys" QT_QPA_FB_NO_LIBINPUT=1 \
    QT_QPA_EVDEV_KEYBOARD_PARAMETERS=/dev/input/fbshim-keyboard \
    fb_exec "$shim" "$fb" "${FB_ARGS[@]}" --dump-geometry "$geom" >"$FB_WORK/log" 2>&1 &
pid=$!
for _ in $(seq 1200); do
    [ -s "$geom" ] && break
    kill -0 $pid 2>/dev/null || break
    sleep 0.1
done
[ -s "$geom" ] || { echo "FAIL: the program never drew its window:" >&2; cat "$FB_WORK/log" >&2; exit 1; }
fb_png "$fb" "$FB_WORK/first.png"

key $KEY_F1
fb_png "$fb" "$out/fbkeys_${name}_menu.png"
# The menu rises above the left soft key.
changed=$(compare -metric AE -fuzz 10% -crop 140x120+0+170 "$FB_WORK/first.png" \
    "$out/fbkeys_${name}_menu.png" /dev/null 2>&1)
echo "F1: $changed pixels changed where the menu opens"
if ! awk -v c="$changed" 'BEGIN { exit !(c > 2000) }'; then
    echo "FAIL: F1 did not open the options menu, see $out/fbkeys_${name}_menu.png"
    kill $pid
    exit 1
fi
key $KEY_F2
key $KEY_F2
for _ in $(seq 300); do
    kill -0 $pid 2>/dev/null || break
    sleep 0.1
done
if kill -0 $pid 2>/dev/null; then
    echo "FAIL: F2 twice did not end the program"
    kill $pid
    exit 1
fi
wait $pid
status=$?
[ $status -eq 0 ] || { echo "FAIL: the program ended with status $status:"; cat "$FB_WORK/log"; exit 1; }
echo "PASS: the menu on the framebuffer in $out/fbkeys_${name}_menu.png"
