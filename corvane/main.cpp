#include "commandline.h"
#include "outcomereport.h"

#include <QByteArray>
#include <QString>

#include <vector>

#include <dlfcn.h>
#include <unistd.h>

// corvane: the commands run in a process that maps Qt Core and the rules
// only; mapping the window's libraries (Qt Gui, Widgets and what they pull
// in) would cost more than a command's whole start. The window is the
// module corvane-window.so in this program's folder, loaded only when no
// command is given.
//
// A module rather than a second program exec'ed: the process, its id and
// its arguments stay as they are with nothing to pass on, the start of the
// window pays no second load of Qt Core, and user-mode emulation (which
// does not follow an exec of an ARM program) runs it all the same.

namespace {

using WindowMain = int (*)(int argc, char **argv);

// The folder of this executable, with its trailing "/": the module is the
// one installed beside it, whatever PATH or argv[0] say.
QByteArray ownFolder()
{
    QByteArray path(4096, '\0');
    const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
    if (length <= 0 || length >= path.size())
        return QByteArray();
    path.truncate(length);
    return path.left(path.lastIndexOf('/') + 1);
}

int startWindow(int argc, char **typed)
{
    const QByteArray module = ownFolder() + "corvane-window.so";
    // RTLD_LOCAL: the module's copies of the rules stay its own.
    void *handle = ::dlopen(module.constData(), RTLD_LAZY | RTLD_LOCAL);
    void *entry = handle ? ::dlsym(handle, "corvaneWindowMain") : nullptr;
    if (!entry) {
        OutcomeReport::warn(QStringLiteral("cannot start the window: %1")
                                    .arg(OutcomeReport::shown(::dlerror())));
        return CommandLine::Usage;
    }
    return reinterpret_cast<WindowMain>(entry)(argc, typed);
}

} // namespace

int main(int argc, char **argv)
{
    // The command line takes --root out of argv; the window parses the
    // arguments again, as they were given.
    const int given = argc;
    std::vector<char *> typed(argv, argv + argc + 1);
    const int status = CommandLine::run(argc, argv);
    if (status != CommandLine::NotACommand)
        return status;
    return startWindow(given, typed.data());
}
