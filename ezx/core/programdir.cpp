#include "programdir.h"

#include <climits>
#include <unistd.h>

namespace ProgramDir {

namespace {

// The executable's own path, as bytes: a folder name that is not UTF-8
// would not survive a QString.
QByteArray executablePath()
{
    char path[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path);
    if (length <= 0 || length == ssize_t(sizeof path))
        return QByteArray();
    return QByteArray(path, length);
}

} // namespace

QByteArray of(const QByteArray &argv0)
{
    return of(argv0, argv0.contains('/') ? QByteArray() : executablePath());
}

QByteArray of(const QByteArray &argv0, const QByteArray &executable)
{
    const QByteArray &path = argv0.contains('/') ? argv0 : executable;
    return path.left(path.lastIndexOf('/') + 1);
}

} // namespace ProgramDir
