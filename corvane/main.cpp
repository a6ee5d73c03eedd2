#include "commandline.h"
#include "halvek.h"
#include "zapplication.h"

int main(int argc, char **argv)
{
    // The commands need no display: no application object is made for them.
    const int status = CommandLine::run(argc, argv);
    if (status != CommandLine::NotACommand)
        return status;

    ZApplication app(argc, argv, 1);
    Halvek window(nullptr, nullptr, 0);
    return app.exec();
}
