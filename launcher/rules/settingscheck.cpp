#include "settingscheck.h"

#include "launcherarguments.h"
#include "launchersettings.h"
#include "localeencoding.h"
#include "programdir.h"
#include "settingslocation.h"
#include "zconfig.h"

#include <QCoreApplication>
#include <QHash>
#include <QMap>
#include <QRegularExpression>

#include <QSet>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <new>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace SettingsCheck {

namespace {

using namespace LauncherSettings;

// The words a command line may start with that name no file to look for.
const QSet<QString> ShellWords{// keywords
                               "if", "then", "else", "elif", "fi", "case", "esac", "for", "while",
                               "until", "do", "done", "in", "function", "select", "time",
                               // built-ins of a POSIX shell
                               ":", ".", "[", "alias", "bg", "break", "cd", "command", "continue",
                               "echo", "eval", "exec", "exit", "export", "false", "fc", "fg",
                               "getopts", "hash", "jobs", "kill", "local", "printf", "pwd", "read",
                               "readonly", "return", "set", "shift", "test", "times", "trap",
                               "true", "type", "ulimit", "umask", "unalias", "unset", "wait"};

int listNumber(const QString &group)
{
    const int n = listGroup.numberOf(group);
    return n <= MaxTabs ? n : 0;
}

bool isRegularFile(const QByteArray &path, bool executable)
{
    // stat() follows symbolic links: a link to a file counts as one, while a dangling link or a
    // directory does not.
    struct stat st;
    if (path.isEmpty() || ::stat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    return !executable || ::access(path.constData(), X_OK) == 0;
}

QString shown(const QByteArray &path)
{
    return LocaleEncoding::decode(path);
}

// The program a command line starts, or "" when the line's first word is
// no file to look for: a built-in, a keyword, or a word that the shell
// would first expand (quotes, variables, patterns, an assignment).
QString firstWord(const QString &line)
{
    qsizetype i = 0;
    while (i < line.size() && line.at(i).isSpace())
        ++i;
    // The word ends at a blank or at a shell operator: "run.sh;ls" gives "run.sh", and "(ls)"
    // gives an empty word, which is not looked for.
    qsizetype e = i;
    while (e < line.size() && !line.at(e).isSpace()
           && !QStringLiteral(";&|<>()").contains(line.at(e)))
        ++e;
    const QString word = line.mid(i, e - i);
    if (word.isEmpty() || ShellWords.contains(word))
        return QString();
    for (QChar c : word) {
        if (QStringLiteral("$`'\"\\*?[~={}!").contains(c))
            return QString();
    }
    return word;
}

// Why the command of value would not start, or "" when it would (as far as
// can be told without running it).
QString commandProblem(const QByteArray &programDir, const QString &value)
{
    if (value.startsWith(QLatin1Char('!'))) {
        const QString word = firstWord(value.mid(1));
        if (word.isEmpty())
            return QString();
        bool ok = false;
        const QByteArray bytes = LocaleEncoding::encode(word, &ok);
        if (!ok)
            return QString(); // refused when run, with its own notice
        if (word.contains(QLatin1Char('/'))) {
            if (!isRegularFile(bytes, false))
                return QCoreApplication::translate("SettingsCheck", "the program %1 is not there")
                        .arg(word);
            if (!isRegularFile(bytes, true))
                return QCoreApplication::translate("SettingsCheck",
                                                   "the program %1 is not executable")
                        .arg(word);
            return QString();
        }
        const QByteArray path = qgetenv("PATH");
        for (const QByteArray &dir : path.split(':')) {
            const QByteArray candidate = (dir.isEmpty() ? QByteArray(".") : dir) + '/' + bytes;
            if (isRegularFile(candidate, true))
                return QString();
        }
        return QCoreApplication::translate("SettingsCheck",
                                           "the program \"%1\" is not found on PATH")
                .arg(word);
    }
    const QString word = firstWord(value);
    if (word.isEmpty())
        return value.trimmed().isEmpty()
                ? QCoreApplication::translate("SettingsCheck", "no command: the entry runs nothing")
                : QString();
    const QByteArray path = fileIconPath(programDir, word);
    if (path.isEmpty())
        return QString();
    if (!isRegularFile(path, false))
        return QCoreApplication::translate("SettingsCheck", "the program %1 is not there")
                .arg(shown(path));
    if (!isRegularFile(path, true))
        return QCoreApplication::translate("SettingsCheck", "the program %1 is not executable")
                .arg(shown(path));
    return QString();
}

// The groups whose keys the check looks at one by one: those the launcher
// reads and the group "" (keys outside any group). The keys of any other
// group are not looked at, only the group's name, so that a file of many
// groups the launcher never reads costs no strings for their keys.
QStringList readGroups(const ZConfig &config)
{
    QStringList groups{QString(), mainGroup, settingsGroup, navTabGroup};
    for (int n = 1; n <= MaxTabs; ++n) {
        groups << listGroup(n);
        const QString menu = config.readEntry(navTabGroup, tabMenuKey(n), QString());
        if (!menu.isEmpty())
            groups << menu;
    }
    groups.removeDuplicates();
    return groups;
}

// Thrown at a cancel point once the check has been asked to stop.
struct Cancelled
{
};

// The most problems listed; the rest are counted, so that a file of
// millions of unknown groups costs no more to check than a few.
constexpr qsizetype MaxProblems = 1000;
// The most icon paths and commands whose answer is kept for rows that
// name them again: rows share a few programs and icons, and a file whose
// rows all differ would otherwise keep a copy of every command beside the
// window's.
constexpr qsizetype MaxRemembered = 1000;

// The check holds no string per entry or group of the file: it visits
// them one at a time (ZConfig::forEachFileEntry), so that what it takes
// stays within a few times the size of the file.
class Checker
{
    Q_DECLARE_TR_FUNCTIONS(SettingsCheck)
public:
    Checker(const ZConfig &config, const QByteArray &programDir, const std::atomic<bool> *cancel)
        : config(config), programDir(programDir), read(readGroups(config)), cancel(cancel)
    {
    }

    QList<Problem> run();

private:
    void add(int line, const QString &reason)
    {
        problems.append({line, reason});
        if (problems.size() >= 2 * MaxProblems)
            keepFirstProblems();
    }
    // The first MaxProblems by line; the others are only counted.
    void keepFirstProblems();
    void cancelPoint()
    {
        if (cancel && cancel->load(std::memory_order_relaxed))
            throw Cancelled();
    }
    // Every few thousand entries visited.
    void visited()
    {
        if ((++visits & 0xfff) == 0)
            cancelPoint();
    }
    // The line of the key's value that is used (its last), 0 for none.
    int lineOf(const QString &group, const QString &key) const { return config.lineOf(group, key); }
    QString value(const QString &group, const QString &key) const
    {
        return config.readEntry(group, key, QString());
    }
    void checkIcon(int line, const QString &key, const QByteArray &path);
    void checkCommand(int line, const QString &key, const QString &command);
    void checkList(const QString &group, int n);
    void checkMenu(const QString &group);
    void checkSwitches(const QString &group, const GroupKeys &keys);
    void checkSwitch(int line, const QString &key, const QString &value);
    // The tables of the keys that group may hold: a group can be a list's
    // and a menu's at once.
    QList<const GroupKeys *> keysOf(const QString &group) const;
    QStringList knownKeys(const QString &group, int number) const;
    bool isKnownKey(const QString &group, const QString &key) const;

    const ZConfig &config;
    QByteArray programDir;
    // The groups whose keys are checked; the entries are theirs only.
    QStringList read;
    const std::atomic<bool> *cancel;
    quint64 visits = 0;
    qsizetype problemsLeftOut = 0;
    // The lines of the groups of `read` that the file has.
    QHash<QString, int> groupLines;
    // The groups named by the menu keys of NAVTAB. Until run() has filled it, the keys of a menu
    // would count as unknown.
    QSet<QString> menuGroups;
    int listCount = 2;
    QList<Problem> problems;
    QHash<QString, QString> commandProblems;
    // Answers by path, "not there" included, so rows that share an icon cost one stat() between
    // them.
    QHash<QByteArray, bool> iconsThere;
};

QList<const GroupKeys *> Checker::keysOf(const QString &group) const
{
    QList<const GroupKeys *> tables;
    if (group == mainGroup)
        tables << &mainKeys();
    if (group == settingsGroup)
        tables << &settingsKeys();
    if (group == navTabGroup)
        tables << &navTabKeys();
    if (listNumber(group))
        tables << &listKeys();
    if (menuGroups.contains(group))
        tables << &menuKeys();
    return tables;
}

bool Checker::isKnownKey(const QString &group, const QString &key) const
{
    const QList<const GroupKeys *> tables = keysOf(group);
    return std::any_of(tables.cbegin(), tables.cend(),
                       [&](const GroupKeys *keys) { return keys->contains(key); });
}

QStringList Checker::knownKeys(const QString &group, int number) const
{
    QStringList keys;
    for (const GroupKeys *table : keysOf(group))
        keys << table->names(number);
    keys.removeDuplicates();
    return keys;
}

void Checker::keepFirstProblems()
{
    std::stable_sort(problems.begin(), problems.end(),
                     [](const Problem &a, const Problem &b) { return a.line < b.line; });
    if (problems.size() > MaxProblems) {
        problemsLeftOut += problems.size() - MaxProblems;
        problems.resize(MaxProblems);
    }
}

void Checker::checkIcon(int line, const QString &key, const QByteArray &path)
{
    if (iconsThere.size() >= MaxRemembered)
        iconsThere.clear();
    auto known = iconsThere.constFind(path);
    if (known == iconsThere.constEnd())
        known = iconsThere.insert(path, isRegularFile(path, false));
    if (!known.value())
        add(line, tr("%1: the icon file %2 is not there").arg(key, shown(path)));
}

void Checker::checkCommand(int line, const QString &key, const QString &command)
{
    // Thousands of rows often run a few programs: each is looked for once.
    if (commandProblems.size() >= MaxRemembered)
        commandProblems.clear();
    auto known = commandProblems.constFind(command);
    if (known == commandProblems.constEnd())
        known = commandProblems.insert(command, commandProblem(programDir, command));
    const QString &why = known.value();
    if (!why.isEmpty())
        add(line, QStringLiteral("%1: %2").arg(key, why));
}

void Checker::checkList(const QString &group, int n)
{
    if (n > listCount) {
        add(groupLines.value(group),
            tr("[%1] is not shown: \"Tabs\" gives %2 lists").arg(group).arg(listCount));
        return;
    }
    const int itemsLine = lineOf(group, itemsKey.name);
    const int items = config.readNumEntry(group, itemsKey.name, itemsKey.byDefault);
    if (itemsLine && value(group, itemsKey.name).toInt() != items)
        add(itemsLine,
            tr("Items = %1 is not a number; 2 rows are shown").arg(value(group, itemsKey.name)));
    if (items > MaxListItems)
        add(itemsLine,
            tr("Items = %1: only the first %2 rows are shown").arg(items).arg(MaxListItems));

    const int count = qBound(0, items, MaxListItems);
    int highest = 0;
    bool hiddenSaid = false;
    // The rows shown that have a key, for the first gap among them.
    std::vector<bool> rows(size_t(count) + 1, false);
    config.forEachFileEntry({group}, [&](const ZConfig::FileEntry &e) {
        visited();
        int number = 0;
        const NumberedKey *key = listKeys().match(e.key, &number);
        if (!key)
            return true;
        if (number <= count)
            rows[size_t(number)] = true;
        highest = qMax(highest, number);
        if (number > items && !hiddenSaid) {
            hiddenSaid = true;
            add(e.line,
                tr("%1 is past Items = %2: rows from %3 on are not shown")
                        .arg(e.key)
                        .arg(items)
                        .arg(items + 1));
        }
        // The icons and commands of the rows shown, as read: the last
        // line of a key is the one that wins.
        if (!e.wins || number > count)
            return true;
        if (key->kind == ValueKind::ListIcon) {
            const ListIcon resolved = listIcon(programDir, e.value);
            if (!e.value.isEmpty() && resolved.kind == ListIcon::File)
                checkIcon(e.line, e.key, resolved.path);
        } else if (key->kind == ValueKind::Command) {
            checkCommand(e.line, e.key, e.value);
        }
        return true;
    });
    if (items > highest && itemsLine)
        add(itemsLine,
            highest ? tr("Items = %1, but rows are set only up to %2: "
                         "the rest show empty")
                              .arg(items)
                              .arg(highest)
                    : tr("Items = %1, but no row is set").arg(items));
    for (int k = 1; k < qMin(count + 1, qMin(items, highest)); ++k) {
        if (!rows[size_t(k)]) {
            add(groupLines.value(group),
                tr("[%1]: row %2 has no keys: it shows empty").arg(group).arg(k));
            break;
        }
    }
    checkSwitches(group, listKeys());
}

// The numbered switches of a list or a menu ("Background%1") have the one
// spelling of the switches.
void Checker::checkSwitches(const QString &group, const GroupKeys &keys)
{
    config.forEachFileEntry({group}, [&](const ZConfig::FileEntry &e) {
        visited();
        const NumberedKey *key = keys.match(e.key);
        if (key && key->kind == ValueKind::Switch)
            checkSwitch(e.line, e.key, e.value);
        return true;
    });
}

void Checker::checkSwitch(int line, const QString &key, const QString &v)
{
    if (v != switchOn && v.compare(switchOn, Qt::CaseInsensitive) == 0)
        add(line, tr("%1 = %2 is off: only \"YES\" in capitals turns it on").arg(key, v));
}

void Checker::checkMenu(const QString &group)
{
    int end = 1; // the first number without text: the menu ends before it
    while (!value(group, menuItemKey(end)).isEmpty())
        ++end;
    config.forEachFileEntry({group}, [&](const ZConfig::FileEntry &e) {
        visited();
        int number = 0;
        if (menuKeys().match(e.key, &number) && number > end) {
            add(e.line,
                tr("%1 is not shown: %2 is missing, and the menu ends there")
                        .arg(e.key, menuItemKey(end)));
            return false;
        }
        return true;
    });
    for (int k = 1; k < end; ++k) {
        const QString icon = value(group, iconKey(k));
        if (!icon.isEmpty())
            checkIcon(lineOf(group, iconKey(k)), iconKey(k), fileIconPath(programDir, icon));
        if (value(group, menuItemKey(k)) != separatorItem && lineOf(group, execKey(k)))
            checkCommand(lineOf(group, execKey(k)), execKey(k), value(group, execKey(k)));
    }
    checkSwitches(group, menuKeys());
}

QList<Problem> Checker::run()
{
    for (const ZConfig::Diagnostic &d : config.diagnostics())
        add(d.line, d.reason);
    const qsizetype more = config.diagnosticCount() - config.diagnostics().size();
    if (more > 0)
        add(0, tr("%1 more lines could not be read").arg(more));

    cancelPoint();
    // The first header of each group read, and the list groups in the
    // file's order.
    QStringList listGroups;
    config.forEachFileGroup([&](const ZConfig::FileGroup &g) {
        visited();
        if (read.contains(g.name) && !groupLines.contains(g.name)) {
            groupLines.insert(g.name, g.line);
            if (listNumber(g.name))
                listGroups << g.name;
        }
        return true;
    });

    // MAIN
    const QString tabsText = value(mainGroup, tabsKey.name);
    const int tabs = config.readNumEntry(mainGroup, tabsKey.name, tabsKey.byDefault);
    const int tabsLine = lineOf(mainGroup, tabsKey.name);
    if (tabsLine && tabsText.toInt() != tabs)
        add(tabsLine, tr("Tabs = %1 is not a number; 2 tabs are shown").arg(tabsText));
    if (tabs > MaxTabs)
        add(tabsLine, tr("Tabs = %1: at most %2 tabs are shown").arg(tabs).arg(MaxTabs));
    Window window;
    window.tabs = tabs;
    listCount = window.listCount();

    // SETTINGS: the switches have one spelling.
    for (const Key &key : settingsKeys().fixed) {
        if (key.kind == ValueKind::Switch)
            checkSwitch(lineOf(settingsGroup, key.name), key.name, value(settingsGroup, key.name));
    }

    // NAVTAB: tab icons and the menu groups they name.
    const QHash<QString, int> &groupNames = groupLines;

    // A list without its group is not empty: "Items" defaults to 2.
    for (int n = 1; n <= listCount; ++n) {
        if (!groupNames.contains(listGroup(n)))
            add(tabsLine,
                tr("[%1] is not in the file: list %2 shows two empty rows")
                        .arg(listGroup(n))
                        .arg(n));
    }
    for (int n = 1; n <= MaxTabs; ++n) {
        const QString menu = value(navTabGroup, tabMenuKey(n));
        if (!menu.isEmpty()) {
            menuGroups.insert(menu);
            if (!groupNames.contains(menu))
                add(lineOf(navTabGroup, tabMenuKey(n)),
                    tr("%1 names [%2], which is not in the file").arg(tabMenuKey(n), menu));
        }
        const QString icon = value(navTabGroup, tabIconKey(n));
        if (n <= window.tabCount() && !icon.isEmpty())
            checkIcon(lineOf(navTabGroup, tabIconKey(n)), tabIconKey(n),
                      fileIconPath(programDir, icon));
    }

    // Groups and keys that nothing reads.
    QStringList knownGroups{mainGroup, settingsGroup, navTabGroup};
    for (int n = 1; n <= MaxTabs; ++n)
        knownGroups << listGroup(n);
    knownGroups << QStringList(menuGroups.cbegin(), menuGroups.cend());
    config.forEachFileGroup([&](const ZConfig::FileGroup &g) {
        visited();
        if (g.name.isEmpty() || knownGroups.contains(g.name))
            return true;
        const QString near = closest(g.name, knownGroups);
        add(g.line,
            near.isEmpty() ? tr("unknown group [%1]").arg(g.name)
                           : tr("unknown group [%1]; did you mean [%2]?").arg(g.name, near));
        return true;
    });
    config.forEachFileEntry(read, [&](const ZConfig::FileEntry &e) {
        visited();
        if (e.group.isEmpty()) {
            add(e.line, tr("\"%1\" is outside any group: not read").arg(e.key));
            return true;
        }
        // Only the known groups' entries are here: an unknown group is
        // said once, by its name.
        if (isKnownKey(e.group, e.key))
            return true;
        // The number a typo keeps: "Itm5" is compared with row 5's names.
        static const QRegularExpression digits(QStringLiteral("[0-9]+"));
        const QRegularExpressionMatch m = digits.match(e.key);
        const int number = m.hasMatch() ? qMax(1, m.captured().toInt()) : 1;
        const QStringList known = knownKeys(e.group, number);
        if (known.contains(e.key))
            return true;
        const QString near = closest(e.key, known);
        add(e.line,
            near.isEmpty() ? tr("unknown key \"%1\" in [%2]").arg(e.key, e.group)
                           : tr("unknown key \"%1\" in [%2]; did you mean \"%3\"?")
                                     .arg(e.key, e.group, near));
        return true;
    });

    for (const QString &group : std::as_const(listGroups))
        checkList(group, listNumber(group));
    for (const QString &menu : std::as_const(knownGroups)) {
        if (menuGroups.contains(menu) && groupNames.contains(menu))
            checkMenu(menu);
    }

    keepFirstProblems();
    if (problemsLeftOut > 0)
        problems.append({0, tr("%1 more problems are not listed").arg(problemsLeftOut)});
    return problems;
}

// Each character of text as the distance compares it, letter case aside.
QString folded(const QString &text)
{
    QString out(text.size(), Qt::Uninitialized);
    // One character gives one character, so the length stays the same and closest() can compare
    // lengths before folding.
    for (qsizetype i = 0; i < text.size(); ++i)
        out[i] = text.at(i).toCaseFolded();
    return out;
}

// Letters changed, added, dropped or swapped ("Itmes" is one swap from
// "Items"), of two folded names.
int distance(const QString &a, const QString &b)
{
    // Cell (i, j) is the fewest edits that turn the first i letters of a into the first j of b.
    // The rows lie one after another in a flat list, each w cells wide.
    const qsizetype w = b.size() + 1;
    QList<int> d((a.size() + 1) * w);
    auto at = [&](qsizetype i, qsizetype j) -> int & { return d[i * w + j]; };
    // Against an empty name each letter is one drop, or one addition in the loop below.
    for (qsizetype i = 0; i <= a.size(); ++i)
        at(i, 0) = int(i);
    for (qsizetype j = 0; j <= b.size(); ++j)
        at(0, j) = int(j);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        for (qsizetype j = 1; j <= b.size(); ++j) {
            int v = qMin(at(i - 1, j) + 1, at(i, j - 1) + 1);
            v = qMin(v, at(i - 1, j - 1) + (a.at(i - 1) == b.at(j - 1) ? 0 : 1));
            // Two neighbours in swapped order cost one edit. Without this rule "Itmes" would be
            // two edits from "Items", more than closest() allows a name of five letters.
            if (i > 1 && j > 1 && a.at(i - 1) == b.at(j - 2) && a.at(i - 2) == b.at(j - 1))
                v = qMin(v, at(i - 2, j - 2) + 1);
            at(i, j) = v;
        }
    }
    return at(a.size(), b.size());
}

} // namespace

// Gives an empty string when nothing is near enough. On a tie the earlier candidate stays, as only
// a smaller distance replaces it: "LIST9" is one change from each list group and gets "LIST1".
QString closest(const QString &name, const QStringList &known)
{
    // A typo changes a letter or two, not half the name.
    const int allowed = name.size() >= 6 ? 2 : 1;
    const QString a = folded(name);
    QString best;
    int bestDistance = INT_MAX;
    for (const QString &candidate : known) {
        // Names whose lengths differ by more than that are no nearer: a
        // check of a file with thousands of unknown groups skips them.
        if (qAbs(candidate.size() - name.size()) > allowed)
            continue;
        const int d = distance(a, folded(candidate));
        if (d < bestDistance) {
            bestDistance = d;
            best = candidate;
        }
    }
    return bestDistance <= allowed ? best : QString();
}

QList<Problem> check(const ZConfig &config, const QByteArray &programDir,
                     const std::atomic<bool> *cancel)
{
    try {
        return Checker(config, programDir, cancel).run();
    } catch (const Cancelled &) {
        return {};
    } catch (const std::bad_alloc &) {
        return {tooLargeToCheck()};
    }
}

Problem tooLargeToCheck()
{
    return {0, QCoreApplication::translate("SettingsCheck", "too large to check")};
}

QString formatAfterName(const Problem &problem)
{
    if (problem.line <= 0)
        return QStringLiteral(": ") + problem.reason;
    return QStringLiteral(":%1: %2").arg(problem.line).arg(problem.reason);
}

QString format(const Problem &problem)
{
    return QStringLiteral("settings.cfg") + formatAfterName(problem);
}

QStringList format(const QList<Problem> &problems)
{
    QStringList lines;
    for (const Problem &p : problems)
        lines << format(p);
    return lines;
}

namespace {
int printProblems(const QByteArray &programDir);
} // namespace

int runCheck(const QByteArray &programDir)
{
    try {
        return printProblems(programDir);
    } catch (const std::bad_alloc &) {
        std::fprintf(stdout, "%s\n", qPrintable(format(tooLargeToCheck())));
        return 1;
    }
}

namespace {
int printProblems(const QByteArray &programDir)
{
    const auto config = openSettings(programDir);
    const SettingsFile file = checkSettingsFile(programDir, *config);
    const QByteArray path = settingsPath(programDir);
    if (file.state != SettingsFile::Usable) {
        const QString why = file.state == SettingsFile::Blank
                ? QCoreApplication::translate("SettingsCheck", "the file is empty")
                : file.reason;
        std::fprintf(stdout, "%s: %s\n", path.constData(), qPrintable(why));
        return 1;
    }
    const QList<Problem> problems = check(*config, programDir);
    // The file as the user named it, so that an editor can be sent to the
    // line: its bytes as they are, whatever the locale.
    for (const Problem &p : problems) {
        const QString text = formatAfterName(p);
        bool ok = false;
        QByteArray line = LocaleEncoding::encode(text, &ok);
        if (!ok)
            line = text.toUtf8();
        line = path + line + '\n';
        std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    }
    std::fflush(stdout);
    return problems.isEmpty() ? 0 : 1;
}
} // namespace

int runCheckCommand(const QByteArray &program, const LauncherArguments &asked)
{
    if (asked.mode != LauncherArguments::Check) {
        std::fprintf(stderr, "Usage: %s --check [SETTINGS-DIR]\n", program.constData());
        return 2;
    }
    if (asked.named)
        return runCheck(asked.folder);
    // The folder a window started the same way would read, but nothing is
    // copied for a check: before the first start, the installed one.
    bool needsCopy = false;
    return runCheck(SettingsLocation::currentFolder(ProgramDir::of(program), &needsCopy));
}

} // namespace SettingsCheck
