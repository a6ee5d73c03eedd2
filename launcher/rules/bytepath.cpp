#include "bytepath.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace BytePath {

QString asQString(const QByteArray &path)
{
    const QString name = QFile::decodeName(path);
    return QFile::encodeName(name) == path ? name : QString();
}

bool openForReading(const QByteArray &path, QFile &file, int *error)
{
    auto fail = [error](int code) {
        if (error)
            *error = code;
        return false;
    };
    // Not blocking, so that opening a FIFO does not wait for a writer.
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return fail(errno);
    struct stat info;
    const int code = ::fstat(fd, &info) != 0 ? errno
                   : S_ISDIR(info.st_mode)   ? EISDIR
                   : !S_ISREG(info.st_mode)  ? EINVAL
                                             : 0;
    if (code != 0) {
        ::close(fd);
        return fail(code);
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return fail(EIO);
    }
    return true;
}

} // namespace BytePath
