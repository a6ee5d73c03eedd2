/*
 * Prints the usage, runs a command or opens the window, in that order, so a window and its
 * application object are made only when no command has settled the exit status.
 */
#include "commandline.h"
#include "halvek.h"
#include "phonechooser.h"
#include "zapplication.h"

#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    // The flag counts at any position, even after a command's name, and nothing has run yet.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(CommandLine::usage(), stdout);
            return 0;
        }
    }
    // The commands need no display: no application object is made for them.
    const int status = CommandLine::run(argc, argv);
    if (status != CommandLine::NotACommand)
        return status;

    bool rootGiven = false;
    for (int i = 1; i < argc; ++i)
        rootGiven = rootGiven || std::strcmp(argv[i], "--root") == 0
                    || std::strncmp(argv[i], "--root=", 7) == 0;
    ZApplication app(argc, argv, 1);
    PhoneChooser::startWith(rootGiven);
    Halvek window(nullptr, nullptr, 0);
    return app.exec();
}
