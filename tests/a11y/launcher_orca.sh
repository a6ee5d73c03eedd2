#!/usr/bin/env bash
# The launcher demo walked with Orca, the screen reader, as a blind user
# walks it: keys sent to the window, and for each step what Orca must say
# (tabs with their place, the filter's text, the busy sign, "Stopped" by
# key and by a screen reader's press of Stop, the notices), in English and
# then in Spanish. Skips (77) where Orca or the accessibility bus is not
# there.
# Usage: launcher_orca.sh LAUNCHER OUTDIR
set -u
here=$(dirname "$0")
. "$here/../e2e/lib.sh"
. "$here/bus.sh"
. "$here/orca.sh"
e2e_begin "$@"
e2e_start_x
a11y_start_bus
orca_start

demo="$here/../../demo/launcher"
dir="$E2E_TMP/settings"
mkdir -p "$dir"
cp -R "$demo/settings.cfg" "$demo/icons" "$demo/scripts" "$dir/"
# One problem for the Problems entry: a row's icon that is not there.
sed -i 's|^Icon2=icons/counter.png$|Icon2=icons/no-such-icon.png|' "$dir/settings.cfg"

log="$out/launcher_orca.log"
e2e_start_app "$log" "$binary" "$dir"
e2e_wait_window "Launcher demo"
e2e_focus
orca_steps "$here/launcher_orca.steps" "$out/launcher_orca.debug" >"$out/launcher_orca.said" \
    || e2e_fail "$(cat "$out/launcher_orca.said")
program output: $(cat "$log")"
e2e_wait_exit 10

# In Spanish, on a fresh copy whose settings also set a key twice.
rm -rf "$dir"
mkdir -p "$dir"
cp -R "$demo/settings.cfg" "$demo/icons" "$demo/scripts" "$dir/"
sed -i -e 's|^Icon2=icons/counter.png$|Icon2=icons/no-such-icon.png|' \
    -e 's|^Soft1=Options$|&\n&|' "$dir/settings.cfg"
log="$out/launcher_orca_es.log"
orca_forget_said
e2e_start_app "$log" env -u LC_ALL -u LC_MESSAGES LANG=es_ES.UTF-8 "$binary" "$dir"
e2e_wait_window "Launcher demo"
e2e_focus
orca_steps "$here/launcher_orca_es.steps" "$out/launcher_orca_es.debug" \
    >"$out/launcher_orca_es.said" \
    || e2e_fail "$(cat "$out/launcher_orca_es.said")
program output: $(cat "$log")"
e2e_wait_exit 10
echo "PASS"
