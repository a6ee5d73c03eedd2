/*
 * Passes the PosixIo operations on to the system calls and writes trace files in place. The
 * methods of SystemIo return the call's own result and leave errno to the caller, with no retry
 * when a signal interrupts. writeTraceFile() makes its calls directly, not through the shared
 * object that system() hands out.
 */
#include "posixio.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

class SystemIo : public PosixIo
{
public:
    int open(const QByteArray &path, int flags, mode_t mode) override
    {
        return ::open(path.constData(), flags | O_CLOEXEC, mode);
    }
    ssize_t read(int fd, void *buffer, size_t size) override { return ::read(fd, buffer, size); }
    ssize_t write(int fd, const void *buffer, size_t size) override
    {
        return ::write(fd, buffer, size);
    }
    int fsync(int fd, SyncPoint) override { return ::fsync(fd); }
    int close(int fd) override { return ::close(fd); }
    int fstat(int fd, struct stat *st) override { return ::fstat(fd, st); }
    int lstat(const QByteArray &path, struct stat *st) override
    {
        return ::lstat(path.constData(), st);
    }
    int fchmod(int fd, mode_t mode) override { return ::fchmod(fd, mode); }
    int fchown(int fd, uid_t owner, gid_t group) override { return ::fchown(fd, owner, group); }
    int flock(int fd, int operation) override { return ::flock(fd, operation); }
    int rename(const QByteArray &from, const QByteArray &to) override
    {
        return ::rename(from.constData(), to.constData());
    }
    int unlink(const QByteArray &path) override { return ::unlink(path.constData()); }
    int mkdir(const QByteArray &path, mode_t mode) override
    {
        return ::mkdir(path.constData(), mode);
    }
    int openDirectory(const QByteArray &path) override
    {
        return ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    }
    int access(const QByteArray &path, int mode) override
    {
        // AT_EACCESS asks with the effective user and group, where plain access() would use the
        // real ones.
        return ::faccessat(AT_FDCWD, path.constData(), mode, AT_EACCESS);
    }
    uid_t effectiveUser() override { return ::geteuid(); }
};

} // namespace

bool writeTraceFile(const QByteArray &path, const QByteArray &text)
{
    // Without O_TRUNC, nothing is cut until fstat has shown a regular file. O_NOFOLLOW refuses a
    // symbolic link as the last part of the path, and O_NONBLOCK keeps a FIFO without a reader
    // from blocking the open.
    const int fd = ::open(path.constData(),
                          O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    struct stat st;
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::ftruncate(fd, 0) == 0;
    const char *data = text.constData();
    qsizetype left = ok ? text.size() : 0;
    while (left > 0) {
        const ssize_t n = ::write(fd, data, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        // A write may take only part: 4 bytes of 10 leave 6 for the next round. Zero counts as
        // failure, or the loop might not end.
        if (n <= 0) {
            ok = false;
            break;
        }
        data += n;
        left -= n;
    }
    // close() stands first so that it runs even when ok is already false.
    return ::close(fd) == 0 && ok;
}

PosixIo *PosixIo::system()
{
    // Built on the first call and shared by all callers, who must not delete it.
    static SystemIo io;
    return &io;
}
