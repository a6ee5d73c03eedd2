#ifndef LAUNCHERSETTINGS_H
#define LAUNCHERSETTINGS_H

#include "settingsnames.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class ZConfig;

// The launcher's settings file, "settings.cfg" in its settings directory:
// where it lies, what each operation of the window reads of it (the names
// are in settingsnames.h), and how icon and command values become paths and
// shell lines.
//
// Each read* function reads what one operation of the window needs, from a
// reading of the file that the caller holds (the window shows and runs from
// one reading), or, given only the directory, from the file read anew.
//
// Paths are bytes, as the command line and the file system hold them: a
// settings directory whose name is not UTF-8 reaches every system call
// unchanged. Text of the file that becomes part of a path or a command line
// is put in the user's locale encoding (LocaleEncoding).
namespace LauncherSettings {

// The most rows one list is filled with, whatever its "Items" says. Without
// a bound a mistyped count ("Items" of two billion) would hang the launcher
// while it builds rows until memory runs out.
constexpr int MaxListItems = 10000;

// The settings directory: the argument when it is not empty, taken as it
// stands (no "/" added or removed); else the executable's directory (see
// ProgramDir).
QByteArray settingsDirectory(const QByteArray &executablePath, const QByteArray &argument);
// programDir + "/settings.cfg"; a programDir ending in "/" gives a doubled
// "/", which the file system reads as one.
QByteArray settingsPath(const QByteArray &programDir);

// Opens the settings file for one operation. A missing or unreadable file
// reads as a file without entries.
std::unique_ptr<ZConfig> openSettings(const QByteArray &programDir);
// One reading of the file, shared: the window shows and runs from the same
// reading, so that what a row shows is what it runs.
using Reading = std::shared_ptr<const ZConfig>;
Reading takeReading(const QByteArray &programDir);
// The bytes a reading was made from.
QByteArray bytesOf(const ZConfig &config);

// Whether there is anything to show: a missing, unreadable or blank file
// would give a window of empty defaults.
struct SettingsFile
{
    enum State { Usable, Missing, Unreadable, Blank };
    State state = Usable;
    QString reason; // the system's words for Missing and Unreadable
};
SettingsFile checkSettingsFile(const QByteArray &programDir);
// The same for a reading just taken, from the bytes it read: the file is
// not read again unless the reading holds no settings, where only the file
// can tell a missing, unreadable or blank one apart.
SettingsFile checkSettingsFile(const QByteArray &programDir, const ZConfig &reading);

// The row k of a list row's key (Icon, Option, Option..b, Exec or
// Background k), or 0 for any other name.
int listRowOfKey(const QString &key);

// A list row's icon: "!name" is a system icon, "/path" an absolute file,
// anything else (the empty value too) a file inside programDir.
struct ListIcon
{
    enum Kind { SystemIcon, File };
    Kind kind = File;
    QString name; // the system icon's name
    QByteArray path; // the file's path
};
ListIcon listIcon(const QByteArray &programDir, const QString &value);

// Tab and menu icons: always programDir + "/" + value; no first character
// is special, so "/x" and "!x" are file names inside programDir too. A
// value that the locale encoding cannot hold gives an empty path: no icon.
QByteArray fileIconPath(const QByteArray &programDir, const QString &value);

// The shell line of a command value. "!rest" gives rest unchanged. Any other
// value is joined to the settings directory, "programDir/value"; the
// directory is quoted for the shell (it comes from outside and may hold
// spaces or quotes) while the value keeps its shell syntax, so
// '/a/b/'/run.sh one two runs /a/b//run.sh with two arguments.
struct ShellCommand
{
    // A line that would not run as written is refused: the C library ends
    // it at a NUL (running a different, shorter command), and a character
    // with no form in the locale encoding would reach the shell changed.
    // A value whose bytes in the file are not UTF-8 was read with U+FFFD
    // in their place: running it would run another command than written.
    // An entry with no command (an empty value, "!" alone, or slashes that
    // name the settings folder) runs nothing.
    enum Refusal { None, HoldsNul, NotInEncoding, NotValidText, NoCommand };
    QByteArray line; // for the shell, in the locale encoding
    QString text; // the same line as the user reads it, a NUL shown as \0
    QString name; // the command as the settings name it: the value, less its "!"
    Refusal refusal = None;
    // The joined form with nothing after the directory (an empty value):
    // the line names the settings directory, which cannot be run.
    bool namesDirectory = false;
};
// valueIsText: false when the file's bytes of the value were not UTF-8.
ShellCommand shellCommand(const QByteArray &programDir, const QString &value,
                          bool valueIsText = true);
// bytes in single quotes for a POSIX shell, a single quote as '\''.
QByteArray shellQuoted(const QByteArray &bytes);

struct Window
{
    int tabs = tabsKey.byDefault; // "Tabs" as read
    QString title;
    QList<QByteArray> tabIcons; // icon paths of tabs 1 to tabCount()

    // Below 1 there is no tab navigator: list 1 alone is the content.
    bool hasNavigator() const { return tabs >= 1; }
    int tabCount() const; // tabs of the navigator, 0 to MaxTabs
    int listCount() const; // lists made, 1 to MaxTabs
};
Window readWindow(const QByteArray &programDir);
Window readWindow(const ZConfig &config, const QByteArray &programDir);

struct ListItem
{
    ListIcon icon;
    QString firstLine;
    QString secondLine;
};
struct List
{
    QList<ListItem> items;
    int requested = 0; // "Items" as read; more than items.size() when cut
    int iconSize = sysIconSizeKey.byDefault; // icons taller than this are scaled

    // The rows the list has: "Items", within 0 to MaxListItems.
    int rowCount() const { return qBound(0, requested, MaxListItems); }
    bool isCut() const { return requested > rowCount(); }
};
List readList(const QByteArray &programDir, int n);
List readList(const ZConfig &config, const QByteArray &programDir, int n);
// List n's counts alone, its items left empty, for a window that reads each
// row when it first shows it (readListItem).
List readListHead(const ZConfig &config, int n);
// Row r (from 0) of list n, as readList reads it.
ListItem readListItem(const ZConfig &config, const QByteArray &programDir, int n, int row);
// List n with the two lines of each row alone, their icons left empty:
// what a filter looks through.
List readListLines(const ZConfig &config, int n);

struct MenuEntry
{
    QString text;
    QByteArray iconPath;
    bool separator = false;
};
// Entry i has the id i and runs execKey(i + 1) of the menu's group.
struct Menu
{
    QString group;
    QList<MenuEntry> entries;
};
Menu readMenu(const QByteArray &programDir, int n);
Menu readMenu(const ZConfig &config, const QByteArray &programDir, int n);

struct SoftKeys
{
    QString left; // "Soft1", menu closed
    QString right; // "Soft2"
    QString leftOpen; // "Soft1s", menu open
    QString rightOpen; // "Soft2s"
};
SoftKeys readSoftKeys(const QByteArray &programDir);
SoftKeys readSoftKeys(const ZConfig &config);

// What running one row or entry needs, read in one opening of the file:
// its command value, whether the list is to be reloaded afterwards, and
// whether every failed status is shown in the window ("ShowStatus" "YES";
// otherwise only a command that could not be run at all is).
struct Launch
{
    QString command;
    bool commandIsText = true; // its bytes in the file are UTF-8
    bool refresh = false;
    bool showStatus = false;
    // "Background%1" "YES": the command starts and leaves the launcher,
    // which does not wait for it.
    bool background = false;
};
// Row r (from 0) of list n.
Launch readListLaunch(const QByteArray &programDir, int n, int row);
Launch readListLaunch(const ZConfig &config, int n, int row);
// The menu entry with id i of tab n.
Launch readMenuLaunch(const QByteArray &programDir, int n, int id);
Launch readMenuLaunch(const ZConfig &config, int n, int id);

} // namespace LauncherSettings

#endif
