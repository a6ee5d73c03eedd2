/*
 * Forwards each file operation to its system call and hands the result back unchanged, with errno
 * left for the caller to read before another call overwrites it. Nothing is retried here: an
 * interrupted call or a short read or write is the caller's to handle.
 */
#include "systemio.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

int SystemIo::open(const QByteArray &path, int flags, mode_t mode)
{
    return ::open(path.constData(), flags | O_CLOEXEC, mode);
}

ssize_t SystemIo::read(int fd, void *buffer, size_t size)
{
    return ::read(fd, buffer, size);
}

ssize_t SystemIo::write(int fd, const void *buffer, size_t size)
{
    return ::write(fd, buffer, size);
}

// The sync point has no effect on the real call; a derived class can use it to tell one sync from
// another.
int SystemIo::fsync(int fd, SyncPoint)
{
    return ::fsync(fd);
}

int SystemIo::close(int fd)
{
    return ::close(fd);
}

int SystemIo::fstat(int fd, struct stat *st)
{
    return ::fstat(fd, st);
}

int SystemIo::lstat(const QByteArray &path, struct stat *st)
{
    return ::lstat(path.constData(), st);
}

int SystemIo::fchmod(int fd, mode_t mode)
{
    return ::fchmod(fd, mode);
}

int SystemIo::fchown(int fd, uid_t owner, gid_t group)
{
    return ::fchown(fd, owner, group);
}

int SystemIo::flock(int fd, int operation)
{
    return ::flock(fd, operation);
}

int SystemIo::rename(const QByteArray &from, const QByteArray &to)
{
    return ::rename(from.constData(), to.constData());
}

int SystemIo::unlink(const QByteArray &path)
{
    return ::unlink(path.constData());
}

int SystemIo::rmdir(const QByteArray &path)
{
    return ::rmdir(path.constData());
}

int SystemIo::link(const QByteArray &from, const QByteArray &to)
{
    return ::link(from.constData(), to.constData());
}

int SystemIo::openDirectory(const QByteArray &path)
{
    // O_DIRECTORY makes the open fail with ENOTDIR when the path names something else.
    return ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

int SystemIo::access(const QByteArray &path, int mode)
{
    // AT_EACCESS checks with the effective user and group, where plain access() would use the real
    // ones.
    return ::faccessat(AT_FDCWD, path.constData(), mode, AT_EACCESS);
}

uid_t SystemIo::effectiveUser()
{
    return ::geteuid();
}
