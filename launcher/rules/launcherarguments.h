#ifndef LAUNCHERARGUMENTS_H
#define LAUNCHERARGUMENTS_H

#include <QByteArray>
#include <QList>

// What the launcher's command line asks for: "launcher --check
// [SETTINGS-DIR]" checks the settings file and opens no window, "launcher
// [SETTINGS-DIR]" opens the window. The window's options, the platform's
// and Qt's, belong to the application object, which takes them out of argv
// (ZApplication): the window's folder is read once they are gone. A check
// makes no application object, so any option beside "--check" is a usage
// error; a folder whose name starts with "-" is given as ./-name.
struct LauncherArguments
{
    enum Mode { Window, Check, Usage };
    Mode mode = Window;
    // A folder was named: for the window a non-empty first argument, for a
    // check any argument that is not "--check".
    bool named = false;
    QByteArray folder; // as named, less its trailing "/"

    // arguments: argv after the program's name.
    static LauncherArguments parse(const QList<QByteArray> &arguments);
    static LauncherArguments parse(int argc, char *const *argv);
};

#endif
