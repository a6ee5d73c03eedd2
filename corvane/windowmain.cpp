#include "commandline.h"
#include "halvek.h"
#include "phonechooser.h"
#include "zapplication.h"

#include <cstring>

// The window, which corvane loads when no command is given (see main.c),
// with the arguments as they were typed: the same parse decides again, on
// this module's own copies of the rules and of the phone root.
extern "C" __attribute__((visibility("default"))) int corvaneWindowMain(int argc, char **argv)
{
    // Before the command line takes --root out of argv.
    bool rootGiven = false;
    for (int i = 1; i < argc; ++i)
        rootGiven = rootGiven || std::strcmp(argv[i], "--root") == 0
                || std::strncmp(argv[i], "--root=", 7) == 0;

    // The commands need no display: no application object is made for them.
    const int status = CommandLine::run(argc, argv);
    if (status != CommandLine::NotACommand)
        return status;

    ZApplication app(argc, argv, 1);
    PhoneChooser::startWith(rootGiven);
    Halvek window(nullptr, nullptr, 0);
    return app.exec();
}
