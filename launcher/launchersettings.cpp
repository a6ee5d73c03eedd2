/*
 * Turns the settings file into the structures the window shows and the command values it runs.
 * Each read function builds its own ZConfig, forms key names from numbers and returns a filled
 * struct by value, so these functions share no changing state and may be called in any order.
 * Callers count tabs and lists from 1 but rows and menu ids from 0, while numbered keys start at
 * 1. Icon values leave here already resolved to paths or icon names; command values leave as
 * written, and commandLine() must still make the shell line.
 */
#include "launchersettings.h"

#include "zconfig.h"

#include <QtGlobal>

#include <charconv>

namespace LauncherSettings {

namespace {
const QString Main = QStringLiteral("MAIN");
const QString Settings = QStringLiteral("SETTINGS");
const QString NavTab = QStringLiteral("NAVTAB");

// Refresh is a switch with one spelling: "yes" and "Yes" mean no (the ini
// reader trims blanks around values, so "YES " is "YES").
bool isRefreshOn(const ZConfig &config)
{
    // The comparison is case-sensitive, and the empty default differs from "YES", so a missing key
    // means no refresh.
    return config.readEntry(Settings, QStringLiteral("Refresh"), QString())
            == QLatin1String("YES");
}

// A tab's menu has no fixed group: the NAVTAB value names it, so two tabs may share one. Showing
// and launching both look it up here, which keeps an entry and its command in the same group.
QString menuGroup(const ZConfig &config, int n)
{
    return config.readEntry(NavTab, tabMenuKey(n), QString());
}
} // namespace

QString programDirFromPath(const QString &executablePath)
{
    // Without a slash lastIndexOf() gives -1, so the length is 0 and the result empty. In
    // "/a/b/launcher" the last slash is at 4, and five characters are kept.
    return executablePath.left(executablePath.lastIndexOf(QLatin1Char('/')) + 1);
}

QString settingsDirectory(const QString &executablePath, const QString &argument)
{
    return argument.isEmpty() ? programDirFromPath(executablePath) : argument;
}

QString settingsPath(const QString &programDir)
{
    return programDir + QStringLiteral("/settings.cfg");
}

namespace {
// prefix, the number in plain decimal, suffix: the launcher forms some ten
// thousand of these names for one start, where QString::arg() would cost
// more than the look-ups they serve.
QString numbered(QLatin1String prefix, int number, QLatin1String suffix = QLatin1String())
{
    // A 32-bit int needs at most 11 characters, sign included, so to_chars cannot run out of room.
    // It writes no terminating zero; only end marks the length.
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    // The characters start uninitialized, so the three loops must together write exactly this
    // many: "Tab", 3 and "Menu" make 3 + 1 + 4 = 8.
    QString name(prefix.size() + (end - digits) + suffix.size(), Qt::Uninitialized);
    QChar *out = name.data();
    for (char c : prefix)
        *out++ = QLatin1Char(c);
    for (const char *d = digits; d != end; ++d)
        *out++ = QLatin1Char(*d);
    for (char c : suffix)
        *out++ = QLatin1Char(c);
    return name;
}
// One numbered key name rewritten in place for each number: a list of
// thousands of rows reads three keys per row without making a name for each.
class NumberedKey
{
public:
    // The suffix is kept as a view, so its characters must outlive this object, as a literal's do.
    NumberedKey(QLatin1String prefix, QLatin1String suffix = QLatin1String())
        : prefixSize(prefix.size()), suffix(suffix)
    {
        name.reserve(prefix.size() + 11 + suffix.size());
        name.append(prefix);
    }

    // The reference is to the one shared buffer: use or copy it before the next call. After
    // "Option12b", a call with 13 cuts back to "Option", then appends "13" and "b".
    const QString &operator()(int number)
    {
        char digits[16];
        const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
        name.truncate(prefixSize);
        name.append(QLatin1String(digits, end - digits));
        name.append(suffix);
        return name;
    }

private:
    QString name;
    qsizetype prefixSize;
    QLatin1String suffix;
};
} // namespace

QString listGroup(int n) { return numbered(QLatin1String("LIST"), n); }
QString tabIconKey(int n) { return numbered(QLatin1String("Tab"), n); }
QString tabMenuKey(int n) { return numbered(QLatin1String("Tab"), n, QLatin1String("Menu")); }
QString iconKey(int k) { return numbered(QLatin1String("Icon"), k); }
QString firstLineKey(int k) { return numbered(QLatin1String("Option"), k); }
QString secondLineKey(int k) { return numbered(QLatin1String("Option"), k, QLatin1String("b")); }
QString execKey(int k) { return numbered(QLatin1String("Exec"), k); }
QString menuItemKey(int k) { return numbered(QLatin1String("Item"), k); }

ListIcon listIcon(const QString &programDir, const QString &value)
{
    if (value.startsWith(QLatin1Char('!')))
        return {ListIcon::SystemIcon, value.mid(1)};
    if (value.startsWith(QLatin1Char('/')))
        return {ListIcon::File, value};
    return {ListIcon::File, fileIconPath(programDir, value)};
}

QString fileIconPath(const QString &programDir, const QString &value)
{
    return programDir + QLatin1Char('/') + value;
}

QString shellQuoted(const QString &text)
{
    QString quoted = text;
    // The quote is closed, an escaped one added and quoting reopened: it's becomes 'it'\''s'.
    quoted.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString commandLine(const QString &programDir, const QString &value)
{
    // Just one "!" is removed. An empty value still yields a non-empty line, the quoted directory
    // and a slash, so a caller must test for emptiness before this call.
    if (value.startsWith(QLatin1Char('!')))
        return value.mid(1);
    return shellQuoted(programDir) + QLatin1Char('/') + value;
}

int Window::tabCount() const
{
    // Tabs of -3 gives 0 here and 1 from listCount(); 9 gives 5 from both.
    return qBound(0, tabs, MaxTabs);
}

int Window::listCount() const
{
    return qBound(1, tabs, MaxTabs);
}

Window readWindow(const QString &programDir)
{
    const ZConfig config(settingsPath(programDir), false);
    Window window;
    // A problem does not end the reading; the remaining fields are still filled from what config
    // answers.
    if (config.status() == ZConfig::Unreadable || config.status() == ZConfig::TooLarge)
        window.settingsProblem = config.errorString();
    window.tabs = config.readNumEntry(Main, QStringLiteral("Tabs"), 2);
    window.title = config.readEntry(Main, QStringLiteral("Title"), QString());
    // tabCount() depends on tabs, which must be set first. A tab without an icon value still adds
    // a path, so index i stays tab i + 1.
    for (int n = 1; n <= window.tabCount(); ++n)
        window.tabIcons << fileIconPath(programDir,
                                        config.readEntry(NavTab, tabIconKey(n), QString()));
    return window;
}

List readList(const QString &programDir, int n)
{
    const ZConfig config(settingsPath(programDir), false);
    const QString group = listGroup(n);
    List list;
    list.requested = config.readNumEntry(group, QStringLiteral("Items"), 2);
    // The size limit is one value of the file; reading it once per list is
    // the same as once per row.
    list.iconSize = config.readNumEntry(Settings, QStringLiteral("SysIconSize"), 5);
    // Items of 20000 gives 10000 rows and -4 gives none. requested keeps the uncut number, which
    // isCut() compares with the rows made.
    const int count = qBound(0, list.requested, MaxListItems);
    list.items.reserve(count);
    // The names of iconKey(k), firstLineKey(k) and secondLineKey(k).
    NumberedKey icon(QLatin1String("Icon"));
    NumberedKey firstLine(QLatin1String("Option"));
    NumberedKey secondLine(QLatin1String("Option"), QLatin1String("b"));
    // Rows without any keys are added too, so index k - 1 always belongs to Exec k.
    for (int k = 1; k <= count; ++k) {
        ListItem item;
        item.icon = listIcon(programDir, config.readEntry(group, icon(k), QString()));
        item.firstLine = config.readEntry(group, firstLine(k), QString());
        item.secondLine = config.readEntry(group, secondLine(k), QString());
        list.items << item;
    }
    return list;
}

Menu readMenu(const QString &programDir, int n)
{
    const ZConfig config(settingsPath(programDir), false);
    Menu menu;
    menu.group = menuGroup(config, n);
    // The menu ends at the first number without text; a separator uses up
    // its number, so ids stay equal to the item number less one.
    for (int k = 1;; ++k) {
        MenuEntry entry;
        entry.text = config.readEntry(menu.group, menuItemKey(k), QString());
        if (entry.text.isEmpty())
            break;
        entry.iconPath = fileIconPath(programDir,
                                      config.readEntry(menu.group, iconKey(k), QString()));
        // The match is exact. With Item2 as "!sep", Item3 has id 2 and runs Exec3.
        entry.separator = entry.text == QLatin1String("!sep");
        menu.entries << entry;
    }
    return menu;
}

SoftKeys readSoftKeys(const QString &programDir)
{
    const ZConfig config(settingsPath(programDir), false);
    SoftKeys keys;
    // A missing label stays empty; the open-menu labels do not fall back to the closed ones.
    keys.left = config.readEntry(Main, QStringLiteral("Soft1"), QString());
    keys.right = config.readEntry(Main, QStringLiteral("Soft2"), QString());
    keys.leftOpen = config.readEntry(Main, QStringLiteral("Soft1s"), QString());
    keys.rightOpen = config.readEntry(Main, QStringLiteral("Soft2s"), QString());
    return keys;
}

Launch readListLaunch(const QString &programDir, int n, int row)
{
    const ZConfig config(settingsPath(programDir), false);
    // Row 0 reads Exec1. The row is not checked against Items, and it must be the position in the
    // full list, not among filtered rows.
    return {config.readEntry(listGroup(n), execKey(row + 1), QString()), isRefreshOn(config)};
}

Launch readMenuLaunch(const QString &programDir, int n, int id)
{
    const ZConfig config(settingsPath(programDir), false);
    return {config.readEntry(menuGroup(config, n), execKey(id + 1), QString()),
            isRefreshOn(config)};
}

} // namespace LauncherSettings
