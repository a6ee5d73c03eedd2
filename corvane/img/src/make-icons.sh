#!/bin/sh
# Renders the program's icons (img/) and the demo phone's pictures from the
# SVG sources here. Needs rsvg-convert (Debian: librsvg2-bin).
set -e
here=$(cd "$(dirname "$0")" && pwd)
img=$here/..
for name in Corvane_usr about apply edit remove undo default lang phone exit; do
    rsvg-convert "$here/$name.svg" -o "$img/$name.png"
done
phone=$here/../../../demo/phone
# The default item picture is the program's title icon.
rsvg-convert "$here/Corvane_usr.svg" -w 16 -h 16 \
    -o "$phone/ezxlocal/download/mystuff/.system/QTDownLoad/Corvane/Corvane_usr.png"
while read -r svg target; do
    [ -n "$svg" ] || continue
    mkdir -p "$(dirname "$phone/$target")"
    rsvg-convert "$here/demo/$svg.svg" -w 16 -h 16 -o "$phone/$target"
done <"$here/demo/targets"
