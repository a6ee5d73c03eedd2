// The launcher's settings rules on any settings.cfg: every read of the
// window, lists, menus, soft keys and launches, over a real file.

#include "fuzzcheck.h"
#include "launchersettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace LauncherSettings;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir;
    static const QByteArray programDir = QFile::encodeName(dir.path());
    {
        QFile file(QFile::decodeName(settingsPath(programDir)));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    const Window window = readWindow(programDir);
    FUZZ_CHECK(window.tabCount() >= 0 && window.tabCount() <= MaxTabs);
    FUZZ_CHECK(window.listCount() >= 1 && window.listCount() <= MaxTabs);
    FUZZ_CHECK(window.tabIcons.size() == window.tabCount());
    for (int n = 1; n <= window.listCount(); ++n) {
        const List list = readList(programDir, n);
        FUZZ_CHECK(list.items.size() == qBound(0, list.requested, MaxListItems));
        for (int row = 0; row < qMin<qsizetype>(list.items.size(), 3); ++row) {
            const Launch launch = readListLaunch(programDir, n, row);
            const ShellCommand command = shellCommand(programDir, launch.command);
            if (launch.command.startsWith(QLatin1Char('!')) && command.refusal == ShellCommand::None)
                FUZZ_CHECK(command.line == launch.command.mid(1).toUtf8());
            if (launch.command.contains(QChar(0)))
                FUZZ_CHECK(command.refusal == ShellCommand::HoldsNul);
        }
        const Menu menu = readMenu(programDir, n);
        for (qsizetype id = 0; id < menu.entries.size(); ++id) {
            FUZZ_CHECK(!menu.entries.at(id).text.isEmpty());
            (void)readMenuLaunch(programDir, n, int(id));
        }
    }
    (void)readSoftKeys(programDir);
    return 0;
}
