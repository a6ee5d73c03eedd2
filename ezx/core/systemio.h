#ifndef SYSTEMIO_H
#define SYSTEMIO_H

#include "posixio.h"

// The file layer on the real system calls (PosixIo::system()). Every
// descriptor it opens is close-on-exec, so that no command a program runs
// inherits one. A test derives from it to fail one call and pass the rest.
class SystemIo : public PosixIo
{
public:
    int open(const QByteArray &path, int flags, mode_t mode = 0) override;
    ssize_t read(int fd, void *buffer, size_t size) override;
    ssize_t write(int fd, const void *buffer, size_t size) override;
    int fsync(int fd, SyncPoint point) override;
    int close(int fd) override;
    int fstat(int fd, struct stat *st) override;
    int lstat(const QByteArray &path, struct stat *st) override;
    int fchmod(int fd, mode_t mode) override;
    int fchown(int fd, uid_t owner, gid_t group) override;
    int flock(int fd, int operation) override;
    int rename(const QByteArray &from, const QByteArray &to) override;
    int unlink(const QByteArray &path) override;
    int rmdir(const QByteArray &path) override;
    int link(const QByteArray &from, const QByteArray &to) override;
    int openDirectory(const QByteArray &path) override;
    int access(const QByteArray &path, int mode) override;
    uid_t effectiveUser() override;
};

#endif
