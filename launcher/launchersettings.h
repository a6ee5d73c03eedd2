#ifndef LAUNCHERSETTINGS_H
#define LAUNCHERSETTINGS_H

#include <QList>
#include <QString>
#include <QStringList>

// The launcher's settings file, "settings.cfg" in its settings directory:
// where it lies, the names of its groups and keys, their defaults, and how
// icon and command values become paths and shell lines.
//
// Every read* function opens the file anew, reads what one operation of the
// window needs and closes it again: nothing is held from one operation to
// the next, so a command that edits the file is seen by the next read.
namespace LauncherSettings {

// The window has at most this many tabs, and lists LIST1 to LIST5.
constexpr int MaxTabs = 5;

// The most rows one list is filled with, whatever its "Items" says. Without
// a bound a mistyped count ("Items" of two billion) would hang the launcher
// while it builds rows until memory runs out.
constexpr int MaxListItems = 10000;

// The directory part of the executable's path, keeping its last "/":
// "/a/b/launcher" gives "/a/b/", a path without "/" gives "".
QString programDirFromPath(const QString &executablePath);
// The settings directory: the argument when it is not empty, taken as it
// stands (no "/" added or removed); else the executable's directory.
QString settingsDirectory(const QString &executablePath, const QString &argument);
// programDir + "/settings.cfg"; a programDir ending in "/" gives a doubled
// "/", which the file system reads as one.
QString settingsPath(const QString &programDir);

// Numbered group and key names, the number in plain decimal.
QString listGroup(int n);       // LIST3
QString tabIconKey(int n);      // Tab3
QString tabMenuKey(int n);      // Tab3Menu
QString iconKey(int k);         // Icon12 (lists and menus)
QString firstLineKey(int k);    // Option12
QString secondLineKey(int k);   // Option12b
QString execKey(int k);         // Exec12 (lists and menus)
QString menuItemKey(int k);     // Item12

// A list row's icon: "!name" is a system icon, "/path" an absolute file,
// anything else (the empty value too) a file inside programDir.
struct ListIcon {
    enum Kind { SystemIcon, File };
    Kind kind = File;
    QString name; // the system icon's name, or the file's path
};
ListIcon listIcon(const QString &programDir, const QString &value);

// Tab and menu icons: always programDir + "/" + value; no first character
// is special, so "/x" and "!x" are file names inside programDir too.
QString fileIconPath(const QString &programDir, const QString &value);

// The shell line of a command value. "!rest" gives rest unchanged. Any other
// value is joined to the settings directory, "programDir/value"; the
// directory is quoted for the shell (it comes from outside and may hold
// spaces or quotes) while the value keeps its shell syntax, so
// '/a/b/'/run.sh one two runs /a/b//run.sh with two arguments.
QString commandLine(const QString &programDir, const QString &value);
// text in single quotes for a POSIX shell, a single quote as '\''.
QString shellQuoted(const QString &text);

struct Window {
    int tabs = 2;       // "Tabs" as read
    QString title;
    QStringList tabIcons; // icon paths of tabs 1 to tabCount()
    // Why the settings file could not be read (too large, not a file), for
    // the window to report; empty when it was read or is missing.
    QString settingsProblem;

    // Below 1 there is no tab navigator: list 1 alone is the content.
    bool hasNavigator() const { return tabs >= 1; }
    int tabCount() const;  // tabs of the navigator, 0 to MaxTabs
    int listCount() const; // lists made, 1 to MaxTabs
};
Window readWindow(const QString &programDir);

struct ListItem {
    ListIcon icon;
    QString firstLine;
    QString secondLine;
};
struct List {
    QList<ListItem> items;
    int requested = 0;  // "Items" as read; more than items.size() when cut
    int iconSize = 5;   // "SysIconSize": icons taller than this are scaled

    bool isCut() const { return requested > items.size(); }
};
List readList(const QString &programDir, int n);

struct MenuEntry {
    QString text;
    QString iconPath;
    bool separator = false;
};
// Entry i has the id i and runs execKey(i + 1) of the menu's group.
struct Menu {
    QString group;
    QList<MenuEntry> entries;
};
Menu readMenu(const QString &programDir, int n);

struct SoftKeys {
    QString left;      // "Soft1", menu closed
    QString right;     // "Soft2"
    QString leftOpen;  // "Soft1s", menu open
    QString rightOpen; // "Soft2s"
};
SoftKeys readSoftKeys(const QString &programDir);

// What running one row or entry needs, read in one opening of the file:
// its command value and whether the list is to be reloaded afterwards.
struct Launch {
    QString command;
    bool refresh = false;
};
// Row r (from 0) of list n.
Launch readListLaunch(const QString &programDir, int n, int row);
// The menu entry with id i of tab n.
Launch readMenuLaunch(const QString &programDir, int n, int id);

} // namespace LauncherSettings

#endif
