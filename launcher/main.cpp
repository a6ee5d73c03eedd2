#include "endsignals.h"
#include "halvek.h"
#include "launcherarguments.h"
#include "programdir.h"
#include "settingscheck.h"
#include "settingslocation.h"
#include "translation.h"
#include "zapplication.h"

#include <QByteArray>

#include <cstdio>

int main(int argc, char **argv)
{
    const QByteArray executable(argv[0]);
    // No window and no display: the settings file's problems, one a line.
    const LauncherArguments asked = LauncherArguments::parse(argc, argv);
    if (asked.mode != LauncherArguments::Window)
        return SettingsCheck::runCheckCommand(executable, asked);
    ZApplication::setPhoneRootOption(false);
    ZApplication::setUsageArguments("[SETTINGS-DIR]\n       launcher --check [SETTINGS-DIR]");
    ZApplication::setManualPage("launcher");
    // The paths stay as bytes: a name that is not UTF-8 would not survive a
    // trip through QString.
    Halvek::setExecutablePath(executable);
    auto *app = new ZApplication(argc, argv, 1);
    Translation::install(app);
    // The platform's and Qt's options are gone from argv by now: what is
    // left is the window's own.
    const LauncherArguments given = LauncherArguments::parse(argc, argv);
    QByteArray dir = given.folder;
    QString report;
    if (!given.named) {
        dir = SettingsLocation::choose(ProgramDir::of(executable),
                                       executable.mid(executable.lastIndexOf('/') + 1), &report);
        if (!report.isEmpty())
            std::fprintf(stderr, "launcher: %s\n", report.toLocal8Bit().constData());
    }
    auto *window = new Halvek(dir);
    window->setStartupReport(report);
    // Asked to end by a signal: as if the window were closed, so that the
    // command it runs ends before it does.
    EndSignals ends;
    QObject::connect(&ends, &EndSignals::received, window, &QWidget::close);
    const int result = app->exec();
    delete window;
    delete app;
    ends.raiseCaught();
    return result;
}
