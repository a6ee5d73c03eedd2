#include "endsignals.h"
#include "halvek.h"
#include "programdir.h"
#include "settingscheck.h"
#include "settingslocation.h"
#include "translation.h"
#include "zapplication.h"

#include <QByteArray>

#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    // No window and no display: the settings file's problems, one a line.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--check") == 0)
            return SettingsCheck::runCheckCommand(argc, argv);
    }
    ZApplication::setPhoneRootOption(false);
    ZApplication::setUsageArguments("[SETTINGS-DIR]\n       launcher --check [SETTINGS-DIR]");
    ZApplication::setManualPage("launcher");
    // The paths stay as bytes: a name that is not UTF-8 would not survive a
    // trip through QString.
    Halvek::setExecutablePath(QByteArray(argv[0]));
    auto *app = new ZApplication(argc, argv, 1);
    Translation::install(app);
    // The platform's and Qt's options are gone from argv by now. A folder
    // named by the user is taken as given but for trailing "/".
    QByteArray dir;
    QString report;
    if (argc > 1 && argv[1][0] != '\0') {
        dir = SettingsLocation::trimmed(QByteArray(argv[1]));
    } else {
        const QByteArray executable(argv[0]);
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
