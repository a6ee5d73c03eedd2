/*
 * Opens the lock file, creating it when absent, and takes an exclusive flock on it without
 * waiting; a failure leaves fd at -1 and keeps errno and the step.
 */
#include "commitlock.h"

#include <fcntl.h>
#include <sys/file.h>

CommitLock::CommitLock(PosixIo *io, const QByteArray &path) : io(io)
{
    const int opened =
            retryOnInterrupt([&] { return io->open(path, O_RDWR | O_CREAT | O_NOFOLLOW, 0644); });
    if (opened < 0) {
        error = errno;
        step = "open";
        return;
    }
    if (io->flock(opened, LOCK_EX | LOCK_NB) != 0) {
        // Read before close(), which may change errno.
        error = errno;
        step = "lock";
        io->close(opened);
        return;
    }
    fd = opened;
}

CommitLock::~CommitLock()
{
    // Closing drops the lock; nothing was written through this descriptor.
    if (fd >= 0)
        io->close(fd);
}
