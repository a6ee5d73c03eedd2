#include "halvek.h"
#include "settingscheck.h"
#include "zapplication.h"

#include <QByteArray>

#include <cstring>

int main(int argc, char **argv)
{
    // No window and no display: the settings file's problems, one a line.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--check") == 0)
            return SettingsCheck::runCheckCommand(argc, argv);
    }
    ZApplication::setUsageArguments("[SETTINGS-DIR]\n       launcher --check [SETTINGS-DIR]");
    // The paths stay as bytes: a name that is not UTF-8 would not survive a
    // trip through QString.
    Halvek::setExecutablePath(QByteArray(argv[0]));
    auto *app = new ZApplication(argc, argv, 1);
    // The platform's and Qt's options are gone from argv by now.
    auto *window = new Halvek(argc > 1 ? QByteArray(argv[1]) : QByteArray());
    const int result = app->exec();
    delete window;
    delete app;
    return result;
}
