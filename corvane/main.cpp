#include "commandline.h"
#include "outcomereport.h"

#include <QByteArray>
#include <QString>

#include <cerrno>
#include <cstring>
#include <vector>

#include <unistd.h>

// corvane: the commands run in this process, which maps Qt Core and the
// rules only: mapping the window's libraries (Qt Gui, Widgets and what
// they pull in) would cost more than a command's whole start. The window is
// a second program, corvane-window, in this program's folder; with no
// command this process becomes it.

namespace {

// The folder of this executable, with its trailing "/": the window program
// is the one installed beside it, whatever PATH or argv[0] say.
QByteArray ownFolder()
{
    QByteArray path(4096, '\0');
    const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
    if (length <= 0 || length >= path.size())
        return QByteArray();
    path.truncate(length);
    return path.left(path.lastIndexOf('/') + 1);
}

// exec, not a child: the window keeps this process's id (what started
// corvane waits for it and finds its window by it) and its arguments as
// typed, argv[0] included, from which it finds its program directory.
int startWindow(char **typed)
{
    const QByteArray folder = ownFolder();
    if (folder.isEmpty()) {
        const int error = errno;
        OutcomeReport::warn(QStringLiteral("cannot start the window: its folder is not known (/proc/self/exe: %1)")
                                    .arg(QString::fromLocal8Bit(std::strerror(error))));
        return CommandLine::Usage;
    }
    const QByteArray program = folder + "corvane-window";
    ::execv(program.constData(), typed);
    const int error = errno;
    OutcomeReport::warn(QStringLiteral("cannot start the window program %1: %2")
                                .arg(OutcomeReport::shown(program), QString::fromLocal8Bit(std::strerror(error))));
    return CommandLine::Usage;
}

} // namespace

int main(int argc, char **argv)
{
    // The command line takes --root out of argv; the window parses the
    // arguments again, as they were given.
    std::vector<char *> typed(argv, argv + argc + 1);
    const int status = CommandLine::run(argc, argv);
    if (status != CommandLine::NotACommand)
        return status;
    return startWindow(typed.data());
}
