# The phone registry reader's extraction in awk, the yardstick of the
# reader's benchmark: one "AppID<TAB>name<TAB>icon" line per application.
index($0, "AppID = {") == 1 { id = substr($0, 10, length($0) - 10); next }
index($0, "BigIcon = ") == 1 { icon = substr($0, 11); next }
index($0, "Directory = ../../mmc/mmca1/.Programs") == 1 {
    print id "\t" substr($0, 39, length($0) - 39) "\t" icon
    icon = ""
    next
}
index($0, "Directory = ../../ezxlocal/download/mystuff/.system/QTDownLoad") == 1 {
    print id "\t" substr($0, 64) "\t" icon
    icon = ""
}
