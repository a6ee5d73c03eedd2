// The launcher's settings rules on any settings.cfg: every read of the
// window, lists, menus, soft keys and launches, over a real file.

#include "fuzzcheck.h"
#include "launchersettings.h"
#include "settingscheck.h"
#include "zconfig.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace LauncherSettings;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // One directory serves the whole process; each input overwrites the same file in it.
    static QTemporaryDir dir;
    static const QByteArray programDir = QFile::encodeName(dir.path());
    {
        // The inner scope closes the file, and so flushes it, before the first read below.
        QFile file(QFile::decodeName(settingsPath(programDir)));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    const Window window = readWindow(programDir);
    FUZZ_CHECK(window.tabCount() >= 0 && window.tabCount() <= MaxTabs);
    // There is at least one list even when there are no tabs.
    FUZZ_CHECK(window.listCount() >= 1 && window.listCount() <= MaxTabs);
    FUZZ_CHECK(window.tabIcons.size() == window.tabCount());
    for (int n = 1; n <= window.listCount(); ++n) {
        const List list = readList(programDir, n);
        // A negative request gives no items, and one above MaxListItems gives MaxListItems.
        FUZZ_CHECK(list.items.size() == qBound(0, list.requested, MaxListItems));
        // Three rows at most, so a long list doesn't slow each input down.
        for (int row = 0; row < qMin<qsizetype>(list.items.size(), 3); ++row) {
            const Launch launch = readListLaunch(programDir, n, row);
            const ShellCommand command =
                    shellCommand(programDir, launch.command, launch.commandIsText);
            if (!launch.commandIsText)
                FUZZ_CHECK(command.refusal == ShellCommand::NotValidText);
            // After a leading "!" the rest is the shell line unchanged: "!ls -l" must give "ls
            // -l".
            if (launch.command.startsWith(QLatin1Char('!'))
                && command.refusal == ShellCommand::None)
                FUZZ_CHECK(command.line == launch.command.mid(1).toUtf8());
            if (launch.commandIsText && launch.command.contains(QChar(0)))
                FUZZ_CHECK(command.refusal == ShellCommand::HoldsNul);
        }
        const Menu menu = readMenu(programDir, n);
        // Entries count from 0, menus and lists from 1. The launch's result is dropped: reading it
        // just has to end without a crash.
        for (qsizetype id = 0; id < menu.entries.size(); ++id) {
            FUZZ_CHECK(!menu.entries.at(id).text.isEmpty());
            (void)readMenuLaunch(programDir, n, int(id));
        }
    }
    (void)readSoftKeys(programDir);

    // The check of the same file: every problem on a line of the file (or
    // the file as a whole), in the order of the lines.
    const Reading reading = takeReading(programDir);
    const auto problems = SettingsCheck::check(*reading, programDir);
    // Line breaks plus one, so an empty file still has one line.
    const qsizetype lines =
            QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)).count('\n') + 1;
    int last = 0;
    for (const SettingsCheck::Problem &problem : problems) {
        FUZZ_CHECK(problem.line >= 0 && problem.line <= lines);
        FUZZ_CHECK(problem.line >= last);
        last = problem.line;
        FUZZ_CHECK(!problem.reason.isEmpty());
    }
    return 0;
}
