#include "commitlock.h"

#include <QDeadlineTimer>
#include <QThread>

#include <fcntl.h>
#include <sys/file.h>

CommitLock::CommitLock(PosixIo *io, const QByteArray &path, int waitMs) : io(io)
{
    if (io->removePlanted(path, &plantedKind) != 0) {
        error = errno;
        step = "remove";
        return;
    }
    plantedKind = nullptr;
    // O_NONBLOCK: something put under the name since, a FIFO, is not waited
    // on; it is no regular file, and refused.
    const int opened = retryOnInterrupt(
            [&] { return io->open(path, O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK, 0644); });
    if (opened < 0) {
        error = errno;
        step = "open";
        return;
    }
    struct stat st;
    const bool stated = io->fstat(opened, &st) == 0;
    if (!stated || !S_ISREG(st.st_mode)) {
        error = stated ? EEXIST : errno;
        step = "open";
        if (stated)
            plantedKind = PosixIo::kindOf(st.st_mode);
        io->close(opened);
        return;
    }
    const QDeadlineTimer deadline(waitMs);
    while (retryOnInterrupt([&] { return io->flock(opened, LOCK_EX | LOCK_NB); }) != 0) {
        if (errno != EWOULDBLOCK || deadline.hasExpired()) {
            error = errno;
            step = "lock";
            io->close(opened);
            return;
        }
        QThread::msleep(10);
    }
    fd = opened;
}

CommitLock::~CommitLock()
{
    // Closing drops the lock; nothing was written through this descriptor.
    if (fd >= 0)
        io->close(fd);
}
