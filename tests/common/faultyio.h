#ifndef FAULTYIO_H
#define FAULTYIO_H

#include "systemio.h"

#include <QtGlobal>

#include <cerrno>

// The real calls, with the faults a slow or odd file system gives: each
// call interrupted once before it runs, writes cut short or writing
// nothing, a write, a change of owner, a file's sync or a directory sync
// failing.
class FaultyIo : public SystemIo
{
public:
    bool interrupt = false;
    ssize_t mostPerWrite = -1; // -1: as much as asked
    int writeError = 0;
    int directorySyncError = 0;
    int fileSyncError = 0;
    int chownError = 0;
    int interrupted = 0;
    int reads = 0; // read() calls that reached the system

    ssize_t read(int fd, void *buffer, size_t size) override
    {
        if (interruptNow())
            return -1;
        ++reads;
        return SystemIo::read(fd, buffer, size);
    }
    ssize_t write(int fd, const void *buffer, size_t size) override
    {
        if (interruptNow())
            return -1;
        if (writeError != 0) {
            errno = writeError;
            return -1;
        }
        if (mostPerWrite >= 0)
            size = qMin(size, size_t(mostPerWrite));
        return size == 0 ? 0 : SystemIo::write(fd, buffer, size);
    }
    int open(const QByteArray &path, int flags, mode_t mode) override
    {
        if (interruptNow())
            return -1;
        return SystemIo::open(path, flags, mode);
    }
    int openDirectory(const QByteArray &path) override
    {
        if (interruptNow())
            return -1;
        directoryFd = SystemIo::openDirectory(path);
        return directoryFd;
    }
    int fchown(int fd, uid_t owner, gid_t group) override
    {
        if (chownError != 0) {
            errno = chownError;
            return -1;
        }
        return SystemIo::fchown(fd, owner, group);
    }
    int fsync(int fd, SyncPoint point) override
    {
        const int error = fd == directoryFd ? directorySyncError : fileSyncError;
        if (error != 0) {
            errno = error;
            return -1;
        }
        return SystemIo::fsync(fd, point);
    }

private:
    // Every other call fails with EINTR, so that each call is interrupted
    // once and then goes through.
    bool interruptNow()
    {
        if (!interrupt || (pending = !pending) == false)
            return false;
        ++interrupted;
        errno = EINTR;
        return true;
    }
    bool pending = false;
    int directoryFd = -1;
};

#endif
