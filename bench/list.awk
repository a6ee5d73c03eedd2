# corvane --list in awk, the yardstick of its benchmark: one pass over each
# of UserMime, mime.types, CardRegistry and UserRegistry (given in that
# order), one line per application:
# AppID<TAB>name<TAB>card or phone<TAB>type or -<TAB>extensions or -
#   awk -f list.awk UserMime mime.types CardRegistry UserRegistry
# (A file's place among the arguments, not a count: an empty registry has no
# first line.)
FNR == 1 { for (i = 1; i < ARGC; i++) if (ARGV[i] == FILENAME) file = i }
file == 1 {
    if (index($0, "AppID = {") == 1 && substr($0, length($0)) == "}" && length($0) > 10 && FNR > 2 &&
        length(before2) > 2 && substr(before2, 1, 1) == "[" && substr(before2, length(before2)) == "]") {
        type = substr(before2, 2, length(before2) - 2)
        if (type !~ /[ \t]/) { claim[substr($0, 10, length($0) - 10)] = type; claimed[type] = 1 }
    }
    before2 = before1; before1 = $0
    next
}
file == 2 {
    if ($0 !~ /^[ \t]/ && ($1 in claimed))
        for (i = 2; i <= NF; i++) ext[$1] = ext[$1] (ext[$1] == "" ? "" : " ") $i
    next
}
index($0, "AppID = {") == 1 { id = substr($0, 10, length($0) - 10); next }
index($0, "Directory = ../../mmc/mmca1/.Programs") == 1 {
    show(substr($0, 39, length($0) - 39))
    next
}
file == 3 && index($0, "Directory = ../../mmc/mmca1/.system/QTDownLoad") == 1 {
    show(substr($0, 49))
    next
}
file == 4 && index($0, "Directory = ../../ezxlocal/download/mystuff/.system/QTDownLoad") == 1 {
    show(substr($0, 64))
}
function show(name,    t) {
    t = (id in claim) ? claim[id] : ""
    print id "\t" name "\t" (file == 3 ? "card" : "phone") "\t" (t == "" ? "-" : t) "\t" \
          ((t != "" && ext[t] != "") ? ext[t] : "-")
}
