#include "halvek.h"
#include "zapplication.h"

#include <QFile>

int main(int argc, char **argv)
{
    ZApplication::setUsageArguments("[SETTINGS-DIR]");
    auto *app = new ZApplication(argc, argv, 1);
    // The platform's and Qt's options are gone from argv by now.
    auto *window = new Halvek(argc > 1 ? QFile::decodeName(argv[1]) : QString());
    const int result = app->exec();
    delete window;
    delete app;
    return result;
}
