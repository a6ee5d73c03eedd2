#!/bin/sh
# Draws the menu icons of both programs from their SVG sources at the sizes
# the icon theme looks for (rsvg-convert, from librsvg2-bin). The PNGs are
# committed; run this only after changing an SVG.
set -eu
cd "$(dirname "$0")/icons"
for svg in *.svg; do
    name=$(basename "$svg" .svg)
    for size in 16 32 48 64; do
        mkdir -p "${size}x${size}"
        rsvg-convert -w "$size" -h "$size" -o "${size}x${size}/$name.png" "$svg"
    done
done
