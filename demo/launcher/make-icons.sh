#!/bin/sh
# Draws the demo's PNG icons from their SVG sources (ImageMagick).
# The PNGs are committed; run this only after changing an SVG.
set -eu
cd "$(dirname "$0")/icons"
for svg in src/*.svg; do
    name=$(basename "$svg" .svg)
    convert -background none "$svg" -resize 24x24 "PNG32:$name.png"
done
