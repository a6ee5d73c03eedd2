#!/usr/bin/env bash
# The association editor under Xvfb on a small phone tree. The program runs
# through a link in a folder of its own that holds copies of its settings,
# languages and icons, so that nothing in the build tree changes. The steps:
#   - Down selects the second application (Beta, which claims no type);
#   - F1 opens the options menu (kept as a screenshot), Down Down Return
#     chooses Edit; the two questions get "abc" and "xyz";
#   - F1 Down Return chooses Apply;
#   - F2 ends the program;
# then the claims file and the types table hold exactly the new section and
# the new line, and no temporary copy is left.
# Usage: corvane_e2e.sh CORVANE OUTDIR
set -u
. "$(dirname "$0")/lib.sh"
binary=$1
out=$2
mkdir -p "$out"
e2e_require
e2e_start_x

app="$E2E_TMP/app"
mkdir -p "$app"
ln -s "$binary" "$app/corvane"
resources=$(dirname "$binary")
cp -r "$resources/lng" "$resources/img" "$resources/config.cfg" "$app/" \
    || e2e_fail "the program's resources are not beside $binary"

phone="$E2E_TMP/phone"
am="$phone/ezxlocal/download/appwrite/am"
mkdir -p "$am" "$phone/mmc/mmca1/.system/java"
cat >"$phone/mmc/mmca1/.system/java/CardRegistry" <<'REG'
[alpha]
Name = Alpha
AppID = {a1a1a1a1-0000-4000-8000-000000000001}
BigIcon = /mmc/mmca1/.system/QTDownLoad/Alpha/alpha.png
Directory = ../../mmc/mmca1/.system/QTDownLoad/Alpha

[beta]
Name = Beta
AppID = {b2b2b2b2-0000-4000-8000-000000000002}
BigIcon = /mmc/mmca1/.Programs/Beta/beta.png
Directory = ../../mmc/mmca1/.Programs/Beta/
REG
cat >"$am/UserRegistry" <<'REG'
[gamma]
Name = Gamma
AppID = {c3c3c3c3-0000-4000-8000-000000000003}
BigIcon = /ezxlocal/download/mystuff/.system/QTDownLoad/Gamma/gamma.png
Directory = ../../ezxlocal/download/mystuff/.system/QTDownLoad/Gamma
REG
claims='[application/x-gamma]
AppList = {c3c3c3c3-0000-4000-8000-000000000003};
AppID = {c3c3c3c3-0000-4000-8000-000000000003}
'
types='text/plain txt
application/x-gamma gam
'
printf '%s\n' "$claims" >"$am/UserMime"
printf '%s' "$types" >"$am/mime.types"
# Pictures for the items, so that the screenshot shows icons.
for icon in mmc/mmca1/.system/QTDownLoad/Alpha/alpha.png mmc/mmca1/.Programs/Beta/beta.png \
            ezxlocal/download/mystuff/.system/QTDownLoad/Gamma/gamma.png \
            ezxlocal/download/mystuff/.system/QTDownLoad/Corvane/Corvane_usr.png; do
    mkdir -p "$(dirname "$phone/$icon")"
    cp "$app/img/Corvane_usr.png" "$phone/$icon"
done

log="$out/corvane_e2e.log"
e2e_start_app "$log" "$app/corvane" --root "$phone"
e2e_wait_window "Corvane"

e2e_key Down
e2e_key F1
sleep 0.3
e2e_shot "$out/corvane_menu.png"
e2e_key Down Down Return
sleep 0.5
e2e_type "abc"
e2e_key Return
sleep 0.5
e2e_type "xyz"
e2e_key Return
sleep 0.5
e2e_shot "$out/corvane_edited.png"
e2e_key F1 Down Return
sleep 0.5
e2e_shot "$out/corvane_applied.png"
e2e_key F2
e2e_wait_exit 10

# Exactly the live files with the new section and the new line added.
{
    printf '%s\n' "$claims"
    printf '%s\n' '[application/x-abc]' \
        'AppList = {b2b2b2b2-0000-4000-8000-000000000002};' \
        'AppID = {b2b2b2b2-0000-4000-8000-000000000002}' ''
} >"$E2E_TMP/UserMime.expected"
printf '%sapplication/x-abc xyz\n' "$types" >"$E2E_TMP/mime.types.expected"
for file in UserMime mime.types; do
    cmp -s "$am/$file" "$E2E_TMP/$file.expected" || e2e_fail "$file is not as expected:
$(diff "$E2E_TMP/$file.expected" "$am/$file")
program output: $(cat "$log")"
done
for temp in tempuser tempmime; do
    [ ! -e "$am/$temp" ] || e2e_fail "$temp was left behind"
done
echo "PASS: screenshots in $out/corvane_*.png"
