#include "launchersettings.h"

#include "bytepath.h"
#include "localeencoding.h"
#include "programdir.h"
#include "zconfig.h"

#include <QFile>
#include <QtGlobal>

#include <cerrno>
#include <charconv>
#include <cstring>

namespace LauncherSettings {

namespace {
// The switches have one spelling (the ini reader trims blanks around
// values, so "YES " is "YES").
bool isOn(const ZConfig &config, const QString &group, const QString &key)
{
    return config.readEntry(group, key, QString()) == switchOn;
}

int number(const ZConfig &config, const QString &group, const Key &key)
{
    return config.readNumEntry(group, key.name, key.byDefault);
}

Launch launch(const ZConfig &config, const QString &group, int k)
{
    Launch result;
    result.command = config.readEntry(group, execKey(k), QString(), &result.commandIsText);
    result.refresh = isOn(config, settingsGroup, refreshKey.name);
    result.showStatus = isOn(config, settingsGroup, showStatusKey.name);
    result.background = isOn(config, group, backgroundKey(k));
    return result;
}

QString menuGroup(const ZConfig &config, int n)
{
    return config.readEntry(navTabGroup, tabMenuKey(n), QString());
}
} // namespace

QByteArray settingsDirectory(const QByteArray &executablePath, const QByteArray &argument)
{
    return argument.isEmpty() ? ProgramDir::of(executablePath) : argument;
}

QByteArray settingsPath(const QByteArray &programDir)
{
    return programDir + "/settings.cfg";
}

std::unique_ptr<ZConfig> openSettings(const QByteArray &programDir)
{
    const QByteArray path = settingsPath(programDir);
    // By name where Qt can carry the name, so that the ini class may reuse
    // its parse of a file it read before (the window reads it for every
    // operation); else by the path's own bytes.
    const QString name = BytePath::asQString(path);
    if (!name.isNull())
        return std::make_unique<ZConfig>(name, false);
    QFile file;
    // A failed open is not reported here; checkSettingsFile() is what finds the reason. The QFile
    // ends with this function, so the ZConfig must not read from it later.
    BytePath::openForReading(path, file);
    return std::make_unique<ZConfig>(&file);
}

Reading takeReading(const QByteArray &programDir)
{
    return Reading(openSettings(programDir));
}

QByteArray bytesOf(const ZConfig &config)
{
    return config.toBytes();
}

SettingsFile checkSettingsFile(const QByteArray &programDir)
{
    SettingsFile result;
    QFile file;
    int code = 0;
    if (!BytePath::openForReading(settingsPath(programDir), file, &code, PosixIo::maxFileSize)) {
        // ENOTDIR means that a part of the path is not a directory, so the file cannot exist
        // either: both count as missing, not as unreadable.
        result.state = code == ENOENT || code == ENOTDIR ? SettingsFile::Missing
                                                         : SettingsFile::Unreadable;
        result.reason = code == EFBIG
                ? QStringLiteral("larger than %1 MiB").arg(PosixIo::maxFileSize / (1024 * 1024))
                : QString::fromLocal8Bit(std::strerror(code));
        return result;
    }
    // Blank as long as nothing but white space has come; a file of real
    // settings shows so in its first bytes.
    char buffer[4096];
    qint64 got;
    // The first byte that is not white space ends the check with result as it was made, so a file
    // of real settings is seldom read far.
    while ((got = file.read(buffer, sizeof buffer)) > 0) {
        for (qint64 i = 0; i < got; ++i) {
            // Without uchar a byte above 0x7F could turn negative and become a huge code point.
            // Each byte is judged alone, as a Latin-1 character.
            if (!QChar::isSpace(uchar(buffer[i])))
                return result;
        }
    }
    // read() gives 0 at the end of the file and -1 on an error, so a file that breaks off is not
    // taken for a blank one.
    if (got < 0) {
        result.state = SettingsFile::Unreadable;
        result.reason = file.errorString();
        return result;
    }
    result.state = SettingsFile::Blank;
    return result;
}

// Judges the reading already at hand, so that good settings cost no second look at the disk. Only
// a reading that is not Ok, or holds nothing but white space, leads to the file itself, which
// tells missing, unreadable and blank apart.
SettingsFile checkSettingsFile(const QByteArray &programDir, const ZConfig &reading)
{
    if (reading.status() == ZConfig::Ok) {
        const QByteArray bytes = bytesOf(reading);
        for (const char c : bytes) {
            if (!QChar::isSpace(uchar(c)))
                return SettingsFile();
        }
    }
    return checkSettingsFile(programDir);
}

namespace {
// Rewrites its name in place for each number: a list of thousands of rows
// reads three keys per row without making a name for each, where a new
// string per name would cost more than the look-ups the names serve.
class NameWriter
{
public:
    explicit NameWriter(NumberedName pattern)
        : prefixSize(pattern.prefix.size()), suffix(pattern.suffix)
    {
        name.reserve(prefixSize + 11 + suffix.size());
        name.append(pattern.prefix);
    }

    // The result refers to the name inside this object and changes with the next call. Keys needed
    // at the same time therefore need a NumberedKey each, as in readList().
    const QString &operator()(int number)
    {
        char digits[16];
        const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
        // Back to the bare prefix, then the new number: "Option9b" becomes "Option" and then
        // "Option10b".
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

int listRowOfKey(const QString &key)
{
    int k = 0;
    return listKeys().match(key, &k) ? k : 0;
}

// The first character chooses the kind: "!name" is a system icon called "name", "/x/y.png" is a
// path of its own, and anything else is a file below programDir.
ListIcon listIcon(const QByteArray &programDir, const QString &value)
{
    ListIcon icon;
    if (value.startsWith(QLatin1Char('!'))) {
        icon.kind = ListIcon::SystemIcon;
        icon.name = value.mid(1);
    } else if (value.startsWith(QLatin1Char('/'))) {
        bool ok = false;
        icon.path = LocaleEncoding::encode(value, &ok);
        // A path that the locale cannot spell is dropped whole, since a partly encoded one could
        // name another file.
        if (!ok)
            icon.path.clear();
    } else {
        icon.path = fileIconPath(programDir, value);
    }
    return icon;
}

QByteArray fileIconPath(const QByteArray &programDir, const QString &value)
{
    QByteArray path;
    // UTF-8 takes at most three bytes for a UTF-16 unit.
    path.reserve(programDir.size() + 1 + 3 * value.size());
    path.append(programDir).append('/');
    // On failure the path may already hold the directory and part of the value, so an empty one is
    // returned instead.
    return LocaleEncoding::appendEncoded(path, value) ? path : QByteArray();
}

QByteArray shellQuoted(const QByteArray &bytes)
{
    QByteArray quoted = bytes;
    // Nothing is special to the shell inside single quotes but the quote itself. It is written by
    // closing the quotes, adding an escaped quote and opening them again: it's becomes 'it'\''s'.
    quoted.replace('\'', "'\\''");
    return '\'' + quoted + '\'';
}

ShellCommand shellCommand(const QByteArray &programDir, const QString &value, bool valueIsText)
{
    ShellCommand command;
    const bool joined = !value.startsWith(QLatin1Char('!'));
    const QString rest = joined ? value : value.mid(1);
    QString shownRest = rest;
    shownRest.replace(QChar(0), QLatin1String("\\0"));
    bool ok = false;
    const QByteArray encoded = LocaleEncoding::encode(rest, &ok);
    if (joined) {
        const QByteArray dir = shellQuoted(programDir);
        command.line = dir + '/' + encoded;
        command.text = LocaleEncoding::decode(dir) + QLatin1Char('/') + shownRest;
        // Only slashes after the directory still name the directory.
        command.namesDirectory = rest.trimmed().count(QLatin1Char('/')) == rest.trimmed().size();
    } else {
        command.line = encoded;
        command.text = shownRest;
    }
    command.name = shownRest;
    // Nothing to run: the joined form would run the settings folder itself.
    if (rest.trimmed().isEmpty() || (joined && command.namesDirectory))
        command.refusal = ShellCommand::NoCommand;
    else if (!valueIsText)
        command.refusal = ShellCommand::NotValidText;
    else if (rest.contains(QChar(0)))
        command.refusal = ShellCommand::HoldsNul;
    else if (!ok)
        command.refusal = ShellCommand::NotInEncoding;
    return command;
}

int Window::tabCount() const
{
    // The file's number is kept as written in tabs and limited only here: a negative one gives no
    // tabs.
    return qBound(0, tabs, MaxTabs);
}

int Window::listCount() const
{
    // At least one, unlike tabCount(): a window without tabs still has a list.
    return qBound(1, tabs, MaxTabs);
}

Window readWindow(const QByteArray &programDir)
{
    return readWindow(*openSettings(programDir), programDir);
}

Window readWindow(const ZConfig &config, const QByteArray &programDir)
{
    Window window;
    window.tabs = number(config, mainGroup, tabsKey);
    window.title = config.readEntry(mainGroup, titleKey.name, QString());
    for (int n = 1; n <= window.tabCount(); ++n)
        window.tabIcons << fileIconPath(programDir,
                                        config.readEntry(navTabGroup, tabIconKey(n), QString()));
    return window;
}

List readList(const QByteArray &programDir, int n)
{
    return readList(*openSettings(programDir), programDir, n);
}

namespace {
// The key names come ready made, so that readList() can reuse its builders. Here the parameters
// hide the functions of the same names.
ListItem readItem(const ZConfig &config, const QByteArray &programDir, const QString &group,
                  const QString &iconKey, const QString &firstLineKey, const QString &secondLineKey)
{
    ListItem item;
    item.icon = listIcon(programDir, config.readEntry(group, iconKey, QString()));
    item.firstLine = config.readEntry(group, firstLineKey, QString());
    item.secondLine = config.readEntry(group, secondLineKey, QString());
    return item;
}
} // namespace

List readListHead(const ZConfig &config, int n)
{
    List list;
    list.requested = number(config, listGroup(n), itemsKey);
    // The size limit is one value of the file; reading it once per list is
    // the same as once per row.
    list.iconSize = number(config, settingsGroup, sysIconSizeKey);
    return list;
}

// Row 0 is read from Icon1, Option1 and Option1b. The names are made anew on each call, which
// suits single rows; readList() is the way to read them all.
ListItem readListItem(const ZConfig &config, const QByteArray &programDir, int n, int row)
{
    return readItem(config, programDir, listGroup(n), iconKey(row + 1), firstLineKey(row + 1),
                    secondLineKey(row + 1));
}

List readList(const ZConfig &config, const QByteArray &programDir, int n)
{
    const QString group = listGroup(n);
    List list = readListHead(config, n);
    const int count = list.rowCount();
    list.items.reserve(count);
    NameWriter icon(iconKey);
    NameWriter firstLine(firstLineKey);
    NameWriter secondLine(secondLineKey);
    for (int k = 1; k <= count; ++k)
        list.items << readItem(config, programDir, group, icon(k), firstLine(k), secondLine(k));
    return list;
}

List readListLines(const ZConfig &config, int n)
{
    const QString group = listGroup(n);
    List list = readListHead(config, n);
    const int count = list.rowCount();
    list.items.resize(count);
    NameWriter firstLine(firstLineKey);
    NameWriter secondLine(secondLineKey);
    for (int k = 1; k <= count; ++k) {
        ListItem &item = list.items[k - 1];
        item.firstLine = config.readEntry(group, firstLine(k), QString());
        item.secondLine = config.readEntry(group, secondLine(k), QString());
    }
    return list;
}

Menu readMenu(const QByteArray &programDir, int n)
{
    return readMenu(*openSettings(programDir), programDir, n);
}

Menu readMenu(const ZConfig &config, const QByteArray &programDir, int n)
{
    Menu menu;
    menu.group = menuGroup(config, n);
    // The menu ends at the first number without text; a separator uses up
    // its number, so ids stay equal to the item number less one.
    for (int k = 1;; ++k) {
        MenuEntry entry;
        entry.text = config.readEntry(menu.group, menuItemKey(k), QString());
        if (entry.text.isEmpty())
            break;
        entry.iconPath =
                fileIconPath(programDir, config.readEntry(menu.group, iconKey(k), QString()));
        entry.separator = entry.text == separatorItem;
        menu.entries << entry;
    }
    return menu;
}

SoftKeys readSoftKeys(const QByteArray &programDir)
{
    return readSoftKeys(*openSettings(programDir));
}

SoftKeys readSoftKeys(const ZConfig &config)
{
    SoftKeys keys;
    keys.left = config.readEntry(mainGroup, soft1Key.name, QString());
    keys.right = config.readEntry(mainGroup, soft2Key.name, QString());
    keys.leftOpen = config.readEntry(mainGroup, soft1sKey.name, QString());
    keys.rightOpen = config.readEntry(mainGroup, soft2sKey.name, QString());
    return keys;
}

Launch readListLaunch(const QByteArray &programDir, int n, int row)
{
    return readListLaunch(*openSettings(programDir), n, row);
}

// Row 0 of list 2 takes its command from Exec1 in LIST2. The row is the one in the file's order,
// so hidden rows must be counted.
Launch readListLaunch(const ZConfig &config, int n, int row)
{
    return launch(config, listGroup(n), row + 1);
}

Launch readMenuLaunch(const QByteArray &programDir, int n, int id)
{
    return readMenuLaunch(*openSettings(programDir), n, id);
}

// Separators count in id: with Item2 a separator, the entry of Item3 has id 2 and runs Exec3.
Launch readMenuLaunch(const ZConfig &config, int n, int id)
{
    return launch(config, menuGroup(config, n), id + 1);
}

} // namespace LauncherSettings
