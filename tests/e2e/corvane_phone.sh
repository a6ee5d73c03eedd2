# shellcheck shell=bash
# The phone tree and program folder of the corvane end-to-end tests. Source
# it after lib.sh and e2e_start_x; corvane_phone BINARY sets:
#   app     a folder with a link to the program and copies of its resources
#   phone   the phone's root: two card applications (Alpha, Beta) and one in
#           the phone (Gamma, which claims application/x-gamma), with icons
#   am      the association directory
#   claims, types   the first contents of UserMime and mime.types
corvane_phone() {
binary=$1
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
}
