#!/bin/sh
# expected-files.sh SOURCE-DIR LIBDIR BINDIR DATADIR MANDIR
#
# Prints, sorted, every file that an install of both programs holds,
# relative to the prefix: each program's folder with all the resources its
# sources have (and nothing else, such as the icons' SVG sources), the two
# scripts, the menu entries, icons, manual pages and package documents.
set -eu
src=$1 lib=$2 bin=$3 data=$4 man=$5
{
    echo "$bin/corvane"
    echo "$bin/launcher"
    echo "$lib/corvane/corvane"
    echo "$lib/corvane/config.cfg"
    for f in "$src"/corvane/lng/*.lng; do echo "$lib/corvane/lng/${f##*/}"; done
    for f in "$src"/corvane/img/*.png; do echo "$lib/corvane/img/${f##*/}"; done
    echo "$lib/launcher/launcher"
    echo "$lib/launcher/settings.cfg"
    for f in "$src"/demo/launcher/icons/*.png; do echo "$lib/launcher/icons/${f##*/}"; done
    for f in "$src"/demo/launcher/scripts/*.sh; do echo "$lib/launcher/scripts/${f##*/}"; done
    for name in corvane corvane-launcher; do
        echo "$data/applications/$name.desktop"
        for size in 16 32 48 64; do
            echo "$data/icons/hicolor/${size}x$size/apps/$name.png"
        done
        echo "$data/icons/hicolor/scalable/apps/$name.svg"
    done
    echo "$man/man1/corvane.1.gz"
    echo "$man/man1/launcher.1.gz"
    echo "$data/doc/corvane-launcher/copyright"
    echo "$data/doc/corvane-launcher/changelog.Debian.gz"
    echo "$data/lintian/overrides/corvane-launcher"
} | LC_ALL=C sort
