#ifndef POSIXIO_H
#define POSIXIO_H

#include <QByteArray>
#include <QByteArrayView>

#include <cerrno>

#include <sys/stat.h>
#include <sys/types.h>

// The file operations of the association commit, one for one the POSIX
// calls (-1 and errno on failure), behind an interface so that tests can
// put a simulated disk, or faults, underneath the commit. Paths are host
// paths, already encoded.
//
// fsync carries the place in the commit that asks for it. The system
// ignores it; a test layer can use it to leave out one particular sync and
// show that the commit then is no longer safe.
class PosixIo
{
public:
    enum SyncPoint {
        CopyWritten,      // each copy's data, before the journal names it
        JournalWritten,   // the journal's data, before the directory holds it
        CommitPoint,      // the directory, holding copies and journal, before the renames
        LiveReplaced,     // the directory, after the renames, before the journal goes
        RecoveryReplaced, // recovery: the directory, after its renames
        RecoveryCleaned,  // recovery: the directory, after taking back what was never decided
        SyncPointCount
    };

    virtual ~PosixIo() = default;

    virtual int open(const QByteArray &path, int flags, mode_t mode = 0) = 0;
    virtual ssize_t read(int fd, void *buffer, size_t size) = 0;
    virtual ssize_t write(int fd, const void *buffer, size_t size) = 0;
    virtual int fsync(int fd, SyncPoint point) = 0;
    virtual int close(int fd) = 0;
    virtual int fstat(int fd, struct stat *st) = 0;
    virtual int lstat(const QByteArray &path, struct stat *st) = 0;
    virtual int fchmod(int fd, mode_t mode) = 0;
    virtual int fchown(int fd, uid_t owner, gid_t group) = 0;
    virtual int flock(int fd, int operation) = 0;
    virtual int rename(const QByteArray &from, const QByteArray &to) = 0;
    virtual int unlink(const QByteArray &path) = 0;
    // A second name for the file under from (a hard link).
    virtual int link(const QByteArray &from, const QByteArray &to) = 0;
    // A descriptor of the directory itself, for fsync and close.
    virtual int openDirectory(const QByteArray &path) = 0;
    // Whether this process may do mode (W_OK, X_OK...) on path, as its
    // effective user; and who that user is.
    virtual int access(const QByteArray &path, int mode) = 0;
    virtual uid_t effectiveUser() = 0;

    // The real system calls.
    static PosixIo *system();

    // Writes all of data, going on after short writes and interrupts. -1 and
    // errno when a write fails; a write that writes nothing counts as EIO.
    int writeAll(int fd, QByteArrayView data);
};

// Runs a call again for as long as a signal interrupts it (-1 and EINTR),
// as open() and read() can be on a slow file system.
template <typename Call>
auto retryOnInterrupt(Call call)
{
    auto result = call();
    while (result < 0 && errno == EINTR)
        result = call();
    return result;
}

// Writes a trace file for whoever looks (nothing reads it): a new regular
// file, renamed over whatever stood under the name, so that a link planted
// there is replaced and the file it points to never written, and a FIFO
// never waited on. False when it could not be written; callers go on all
// the same.
bool writeTraceFile(const QByteArray &path, const QByteArray &text);

#endif
