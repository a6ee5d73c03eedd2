#ifndef POSIXIO_H
#define POSIXIO_H

#include <QByteArray>
#include <QByteArrayView>

#include <cerrno>

#include <sys/stat.h>
#include <sys/types.h>

// The file layer of every reader and writer of ours: the POSIX calls one
// for one (-1 and errno on failure), behind an interface so that tests can
// put a simulated disk, or faults, underneath; and, built on those calls
// alone, the few rules each file operation keeps: the retry on EINTR, the
// write loop, the directory sync, and the reading of a regular file. Paths
// are host paths, already encoded.
//
// fsync carries the place in the association commit that asks for it. The
// system ignores it; a test layer can use it to leave out one particular
// sync and show that the commit then is no longer safe.
class PosixIo
{
public:
    enum SyncPoint {
        CopyWritten, // each copy's data, before the journal names it
        JournalWritten, // the journal's data, before the directory holds it
        CommitPoint, // the directory, holding copies and journal, before the renames
        LiveReplaced, // the directory, after the renames, before the journal goes
        RecoveryReplaced, // recovery: the directory, after its renames
        RecoveryCleaned, // recovery: the directory, after taking back what was never decided
        SyncPointCount,
        Unmarked = SyncPointCount // any sync outside the commit (a settings file)
    };

    // The largest file any reader of ours takes: far above any phone's
    // registry, association or settings file, and small enough that a
    // reader's copy of it fits in memory.
    static constexpr qint64 maxFileSize = 64 * 1024 * 1024;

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
    // Removes an empty directory.
    virtual int rmdir(const QByteArray &path) = 0;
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

    // Syncs the directory itself, so that the names made, renamed or removed
    // in it are on disk. -1 and errno on failure, *failedStep then "open" or
    // "sync". A file system that cannot sync directories (EINVAL) counts as
    // synced: there is nothing more that could be done there.
    int syncDirectory(const QByteArray &path, SyncPoint point, const char **failedStep = nullptr);

    // What stands under a name that should hold a regular file of ours, or
    // nothing: planted (a directory, a symbolic link, dangling or not, a
    // FIFO, a socket, a device) is removed, never followed, opened or read.
    // An empty directory goes; one with something in it stays (its
    // contents are someone's). -1 and errno when something planted could
    // not be removed (*kind then names it: "a folder", "a symbolic link"...);
    // 0 when the name is free or holds a regular file.
    int removePlanted(const QByteArray &path, const char **kind = nullptr);
    static const char *kindOf(mode_t mode);

    // A file time of stat() as one number, so that two can be compared.
    static qint64 nanoseconds(const struct timespec &t)
    {
        return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
    }

    // Whether a symbolic link under the name is followed or refused (ELOOP).
    enum Links { FollowLinks, NoLinks };

    // What opening or reading a file came to.
    struct RegularFile
    {
        enum Outcome {
            Ok,
            Failed, // step failed with error
            NotRegular, // a directory, a FIFO, a device: never read or waited on
            TooLarge // more than the limit, at the open or while it was read
        };
        Outcome outcome = Failed;
        const char *step = "open"; // Failed: "open", "stat" or "read"
        int error = 0; // Failed: errno
        int fd = -1; // openRegular, Ok: the descriptor, the caller's to close
        struct stat opened = {}; // the file as it was opened (once it was)
        struct stat ended = {}; // readRegular, Ok: the file as it was read to its end
        QByteArray bytes; // readRegular, Ok: the whole file
    };

    // Opens path for reading when it is a regular file of at most limit
    // bytes. The open does not block, so that a FIFO put under the name does
    // not wait for a writer; then, being a regular file, nothing can block.
    RegularFile openRegular(const QByteArray &path, Links links, qint64 limit = maxFileSize);
    // The same, and the file read whole and closed. A file that grows past
    // the limit while it is read is TooLarge.
    RegularFile readRegular(const QByteArray &path, Links links, qint64 limit = maxFileSize);
};

// Runs a call again for as long as a signal interrupts it (-1 and EINTR),
// as open() and read() can be on a slow file system.
template<typename Call>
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
