#!/usr/bin/env bash
# Starts a program on Qt's linuxfb platform with a plain file as its
# framebuffer, turns the frame into a PNG and checks it: not blank, a blue
# title bar at the top, a dark soft-key bar at the bottom.
# Usage: framebuffer.sh SHIM OUT.png PROGRAM [ARGS...]
# An argument @copy:DIR is replaced by a fresh copy of DIR, so that the
# program never writes into the source tree. EZX_TEST_EMULATOR, when set,
# runs the program through an emulator.
set -u
shim=$1
png=$2
shift 2
command -v convert >/dev/null || { echo "SKIP: ImageMagick is not installed" >&2; exit 77; }

width=240
height=320
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fb="$work/fb"
args=()
for arg in "$@"; do
    case $arg in
    @copy:*)
        copy="$work/copy$((${#args[@]}))"
        cp -R "${arg#@copy:}" "$copy" || exit 1
        args+=("$copy")
        ;;
    *) args+=("$arg") ;;
    esac
done
truncate -s $((width * height * 4)) "$fb"
export XDG_RUNTIME_DIR="$work"
# shellcheck disable=SC2086
FBSHIM_WIDTH=$width FBSHIM_HEIGHT=$height LD_PRELOAD="$shim" QT_QPA_FB_DISABLE_INPUT=1 \
    QT_QPA_PLATFORM="linuxfb:fb=$fb:nographicsmodeswitch" \
    timeout 120 ${EZX_TEST_EMULATOR:-} "${args[@]}" --exit-after-first-paint >"$work/log" 2>&1
status=$?
[ $status -eq 0 ] || { echo "FAIL: the program ended with status $status:" >&2; cat "$work/log" >&2; exit 1; }
mkdir -p "$(dirname "$png")"
convert -size ${width}x${height} -depth 8 bgra:"$fb" -alpha off "$png" || exit 1

mean() { convert "$png" -crop "$1" +repage -colorspace sRGB -format "$2" info:; }
spread=$(mean ${width}x${height}+0+0 '%[fx:standard_deviation]')
title=$(mean $((width - 40))x12+30+6 '%[fx:mean.b - mean.r]')
keys=$(mean ${width}x16+0+$((height - 20)) '%[fx:mean]')
echo "frame spread $spread, title blue-red $title, soft-key bar brightness $keys"
awk -v s="$spread" -v t="$title" -v k="$keys" 'BEGIN {
    if (s < 0.05) { print "FAIL: the frame is blank"; exit 1 }
    if (t < 0.15) { print "FAIL: no title bar at the top"; exit 1 }
    if (k > 0.35) { print "FAIL: no soft-key bar at the bottom"; exit 1 }
    print "PASS" }'
