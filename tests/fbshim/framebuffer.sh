#!/usr/bin/env bash
# Starts a program on Qt's linuxfb platform with a plain file as its
# framebuffer, turns the frame into a PNG and checks it: not blank, a blue
# title bar at the top, a dark soft-key bar at the bottom.
# Usage: framebuffer.sh SHIM OUTDIR NAME PROGRAM [ARGS...]
# The frame is kept as OUTDIR/framebuffer_NAME.png.
# An argument @copy:DIR is replaced by a fresh copy of DIR, so that the
# program never writes into the source tree. EZX_TEST_EMULATOR, when set,
# runs the program through an emulator.
set -u
. "$(dirname "$0")/lib.sh"
shim=$1
png=$2/framebuffer_$3.png
shift 3
fb_require
fb_copy_args "$@" || exit 1
fb_draw "$shim" "$png" "${FB_ARGS[@]}" || exit 1

width=$FB_WIDTH
height=$FB_HEIGHT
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
