/*
 * Replaces files in two passes: each new content is written and synced under its temporary name,
 * and only when that has worked for the whole list are the temporaries renamed onto the live names
 * and the directories synced. The helpers return false on failure and leave path, step and system
 * error in errorString. The renames are not atomic as a group: if the second fails, the first
 * stays in force.
 */
#include "filereplace.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString failure(const QString &path, const char *what, int error)
{
    return QStringLiteral("%1: %2: %3").arg(path, QLatin1String(what),
                                            QString::fromLocal8Bit(std::strerror(error)));
}

// write() may take only a part: if it accepts 4096 of 10000 bytes, the loop goes on at offset 4096
// with 5904 left. Empty content makes no call and succeeds. After false, errno is still that of
// the failed write, for writeCopy to report.
bool writeAll(int fd, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        left -= n;
    }
    return true;
}

// Creates path afresh with the given content and mode and puts it on disk;
// on failure nothing is left under path.
bool writeCopy(const QString &path, const QByteArray &content, mode_t mode, bool keepMode,
               QString *errorString)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        *errorString = failure(path, "open", errno);
        return false;
    }
    const char *step = nullptr;
    // fchmod sets the exact bits, which the umask could cut from open's mode and which a leftover
    // temporary would keep from before. Without a live file the umask decides: 0666 under 022
    // gives 0644.
    if (keepMode && ::fchmod(fd, mode) != 0)
        step = "chmod";
    else if (!writeAll(fd, content))
        step = "write";
    else if (::fsync(fd) != 0)
        step = "fsync";
    // Saved before close() can overwrite errno; a close error counts only when no earlier step
    // failed.
    int error = errno;
    if (::close(fd) != 0 && !step) {
        step = "close";
        error = errno;
    }
    if (step) {
        *errorString = failure(path, step, error);
        ::unlink(name.constData());
        return false;
    }
    return true;
}

bool syncDirectory(const QString &dir, QString *errorString)
{
    const int fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        *errorString = failure(dir, "open", errno);
        return false;
    }
    const bool synced = ::fsync(fd) == 0;
    const int error = errno;
    ::close(fd);
    if (!synced)
        *errorString = failure(dir, "fsync", error);
    return synced;
}

} // namespace

bool FileReplace::readLive(const QString &path, QByteArray *content, QString *errorString)
{
    content->clear();
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return true;
        *errorString = failure(path, "open", errno);
        return false;
    }
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            *errorString = failure(path, "read", errno);
            ::close(fd);
            // Drops the part read so far, so that a failed read hands back no truncated content.
            content->clear();
            return false;
        }
        content->append(buffer, n);
    }
    ::close(fd);
    return true;
}

bool FileReplace::replace(const QList<Copy> &copies, QString *errorString)
{
    QList<QString> made; // temporary files of ours that are still there
    QList<QString> dirs; // directories in which a live file was replaced
    auto removeMade = [&made] {
        for (const QString &temp : std::as_const(made))
            ::unlink(QFile::encodeName(temp).constData());
    };
    // syncDirectory stands left of the &&, so one failed directory does not keep the later ones
    // from being synced; error then holds the last failure.
    auto syncDirs = [&dirs](QString *error) {
        bool ok = true;
        for (const QString &dir : std::as_const(dirs))
            ok = syncDirectory(dir, error) && ok;
        return ok;
    };

    for (const Copy &copy : copies) {
        struct stat live;
        const bool liveExists = ::stat(QFile::encodeName(copy.livePath).constData(), &live) == 0;
        if (!liveExists && errno != ENOENT) {
            *errorString = failure(copy.livePath, "stat", errno);
            removeMade();
            return false;
        }
        // The mask keeps the permission bits and drops the file type: 0100644 becomes 0644.
        if (!writeCopy(copy.tempPath, copy.content, liveExists ? live.st_mode & 07777 : 0,
                       liveExists, errorString)) {
            removeMade();
            return false;
        }
        made.append(copy.tempPath);
    }

    for (const Copy &copy : copies) {
        if (::rename(QFile::encodeName(copy.tempPath).constData(),
                     QFile::encodeName(copy.livePath).constData()) != 0) {
            *errorString = failure(copy.tempPath, "rename", errno);
            removeMade();
            // Earlier renames stand, so their directories are still synced; a sync error goes to
            // ignored and the rename error is kept.
            QString ignored;
            syncDirs(&ignored);
            return false;
        }
        // The temporary name is gone after its rename, so a later cleanup must not unlink it.
        made.removeOne(copy.tempPath);
        const QString dir = QFileInfo(copy.livePath).absolutePath();
        if (!dirs.contains(dir))
            dirs.append(dir);
    }
    // The renames are durable only once their directory is on disk too.
    return syncDirs(errorString);
}
