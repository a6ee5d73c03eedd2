/*
 * Forwards the PosixIo calls to the system and adds two write helpers. SystemIo holds no state and
 * passes results and errno on as they come, so repeating an interrupted call is left to the
 * caller. writeAll() uses the virtual write(), so a substitute PosixIo sees its writes too;
 * writeTraceFile() calls the system directly and takes only the writing from system().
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
        // O_CLOEXEC keeps the descriptor, and any lock held through it, from passing to a program
        // started by exec.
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
    int link(const QByteArray &from, const QByteArray &to) override
    {
        return ::link(from.constData(), to.constData());
    }
    int openDirectory(const QByteArray &path) override
    {
        return ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    }
    int access(const QByteArray &path, int mode) override
    {
        // AT_EACCESS asks for the effective user; plain access() would answer for the real one.
        return ::faccessat(AT_FDCWD, path.constData(), mode, AT_EACCESS);
    }
    uid_t effectiveUser() override { return ::geteuid(); }
};

} // namespace

bool writeTraceFile(const QByteArray &path, const QByteArray &text)
{
    // A new file put in place by a rename: whatever stands under the name
    // (a link to a file elsewhere, a FIFO) is replaced, never written
    // through. O_EXCL | O_NOFOLLOW: nothing planted under the new file's
    // name is opened either.
    const QByteArray fresh = path + ".new";
    ::unlink(fresh.constData());
    const int fd = ::open(fresh.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          0666);
    if (fd < 0)
        return false;
    bool ok = PosixIo::system()->writeAll(fd, text) == 0;
    // close() stands first so that it runs even after a failed write; the rename happens only if
    // both succeeded.
    ok = ::close(fd) == 0 && ok && ::rename(fresh.constData(), path.constData()) == 0;
    if (!ok)
        ::unlink(fresh.constData());
    return ok;
}

int PosixIo::writeAll(int fd, QByteArrayView data)
{
    const char *at = data.data();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t n = retryOnInterrupt([&] { return write(fd, at, size_t(left)); });
        if (n < 0)
            return -1;
        if (n == 0) {
            // A write of 0 bytes sets no errno, and going on could loop for ever without progress.
            errno = EIO;
            return -1;
        }
        // After a write of 4 out of 10 bytes, at moves on by 4 and left is 6.
        at += n;
        left -= n;
    }
    return 0;
}

PosixIo *PosixIo::system()
{
    // One shared object, made on first use; callers must not delete it.
    static SystemIo io;
    return &io;
}
