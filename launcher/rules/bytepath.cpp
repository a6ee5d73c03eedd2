/*
 * Opens files by the bytes of their path: PosixIo gives a descriptor, which a QFile then takes
 * over, so that no QString name is involved.
 */
#include "bytepath.h"

#include "posixio.h"

#include <QFile>

#include <cerrno>
#include <sys/stat.h>

namespace BytePath {

QString asQString(const QByteArray &path)
{
    const QString name = QFile::decodeName(path);
    // Decoding can lose bytes that it cannot represent; only the way back shows whether it did.
    return QFile::encodeName(name) == path ? name : QString();
}

bool openForReading(const QByteArray &path, QFile &file, int *error, qint64 limit)
{
    const PosixIo::RegularFile opened =
            PosixIo::system()->openRegular(path, PosixIo::FollowLinks, limit);
    int code = opened.error;
    switch (opened.outcome) {
    case PosixIo::RegularFile::Ok:
        if (file.open(opened.fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
            return true;
        // The QFile has not taken the descriptor over, so it would leak if it were not closed
        // here.
        PosixIo::system()->close(opened.fd);
        code = EIO;
        break;
    case PosixIo::RegularFile::Failed:
        break;
    case PosixIo::RegularFile::NotRegular:
        code = S_ISDIR(opened.opened.st_mode) ? EISDIR : EINVAL;
        break;
    case PosixIo::RegularFile::TooLarge:
        code = EFBIG;
        break;
    }
    if (error)
        *error = code;
    return false;
}

} // namespace BytePath
