#!/usr/bin/env bash
# The About entry under Xvfb: it is the first entry of the options menu, so
# F1 F1 opens the dialog (kept as a screenshot), whose "OK" (F1) closes it,
# and F2 ends the program, which has written no trace of its applications'
# icon paths.
# Usage: corvane_about.sh CORVANE OUTDIR
set -u
. "$(dirname "$0")/lib.sh"
e2e_begin "$@"
e2e_start_x

phone="$E2E_TMP/phone"
mkdir -p "$phone/mmc/mmca1/.system/java" "$phone/ezxlocal/download/appwrite/am"
registry="$phone/mmc/mmca1/.system/java/CardRegistry"
for i in $(seq 1 12); do
    printf '[app%s]\nAppID = {id-%s}\nBigIcon = /icons/app%s.png\nDirectory = ../../mmc/mmca1/.system/QTDownLoad/App%s\n\n' \
        "$i" "$i" "$i" "$i" >>"$registry"
done

# The dialog's icon is "folder.png" in the working directory.
run="$E2E_TMP/run"
mkdir -p "$run"
cp "$(dirname "$binary")/img/Corvane_usr.png" "$run/folder.png"
log="$out/corvane_about.log"
cd "$run" || exit 1
e2e_start_app "$log" "$binary" --root "$phone"
e2e_wait_window "Corvane"

e2e_key F1 F1
sleep 0.5
e2e_shot "$out/corvane_about.png"
e2e_key F1
sleep 0.5
e2e_key F2
e2e_wait_exit 10

got=$(grep '^/icons/' "$log")
[ -z "$got" ] || e2e_fail "About wrote a trace of the icon paths: $got"
echo "PASS: screenshot in $out/corvane_about.png"
