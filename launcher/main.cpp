#include "halvek.h"
#include "zapplication.h"

#include <QByteArray>

int main(int argc, char **argv)
{
    ZApplication::setUsageArguments("[SETTINGS-DIR]");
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
