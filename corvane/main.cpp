#include "commandline.h"
#include "halvek.h"
#include "phonechooser.h"
#include "zapplication.h"

int main(int argc, char **argv)
{
    // The commands need no display: no application object is made for them.
    bool rootGiven = false;
    const int status = CommandLine::run(argc, argv, &rootGiven);
    if (status != CommandLine::NotACommand)
        return status;

    // --root was taken out above, in the one parser of corvane's options;
    // the framework takes only its own (and leaves Qt's to Qt).
    ZApplication::setPhoneRootOption(false);
    ZApplication app(argc, argv, 1);
    PhoneChooser::startWith(rootGiven);
    Halvek window(nullptr, nullptr, 0);
    return app.exec();
}
