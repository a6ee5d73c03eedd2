#ifndef POSIXIO_H
#define POSIXIO_H

#include <QByteArray>
#include <QByteArrayView>

#include <cerrno>
#include <functional>

#include <sys/stat.h>
#include <sys/types.h>

// The file layer of every reader and writer of ours: the POSIX calls one
// for one (-1 and errno on failure), behind an interface so that tests can
// put a simulated disk, or faults, underneath; and, built on those calls
// alone, the few rules each file operation keeps: the retry on EINTR, the
// write loop, the sync, the making and the replacing of a file, and the
// reading of a regular file. Paths are host paths, already encoded.
//
// fsync carries the place, in the association commit or in a replacement,
// that asks for it. The system ignores it; a test layer can use it to leave
// out one particular sync and show that the writes are then no longer safe.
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
        ReplacementWritten, // replaceFile(): the new file's data, before the rename
        ReplacementRenamed, // replaceFile(): the folder, after the rename
        SyncPointCount,
        // A file that nothing depends on (a trace file, which nothing reads;
        // the history of changes, which says so when a cut leaves it
        // damaged): written, never synced.
        NotSynced = SyncPointCount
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

    // Syncs the file or directory under fd. A failed sync is final: the data
    // may be gone from the cache, and a second sync would report success on
    // what is not on disk. A file system that cannot sync at all (EINVAL)
    // counts as synced: there is nothing more that could be done there.
    int sync(int fd, SyncPoint point);

    // Syncs the directory itself, so that the names made, renamed or removed
    // in it are on disk. -1 and errno on failure, *failedStep then "open" or
    // "sync".
    int syncDirectory(const QByteArray &path, SyncPoint point, const char **failedStep = nullptr);

    // What a new file takes over from the file it stands in for: nothing (a
    // file of the writer's, mode less the umask), or that file's mode and
    // owner. Only a privileged writer can give a file another owner; an
    // unprivileged one (EPERM) makes it its own, as any program writing
    // there would, unless ownerRequired: then only the group may be lost.
    struct Like
    {
        bool exists = false;
        mode_t mode = 0666;
        uid_t owner = 0;
        gid_t group = 0;
        bool ownerRequired = false;
    };

    // Writes bytes to a new file under path, synced and closed. Whatever
    // stands under the name (a file left by a crash, a link someone put
    // there) is removed first, never opened: unlink() takes away a link
    // itself, never its target, and O_EXCL | O_NOFOLLOW refuses anything
    // that appears there again before the file is made. -1 and errno on
    // failure, the file removed again, and *failedStep "remove", "create",
    // "stat", "chown", "chmod", "write", "sync" or "close". NotSynced: no
    // sync. created is set
    // once the file was made: a name that could not be removed again may be
    // left.
    int writeNewFile(const QByteArray &path, QByteArrayView bytes, const Like &like,
                     SyncPoint point, const char **failedStep, bool *created = nullptr);

    // Replaces the file under path by one holding bytes, so that a power cut
    // or a failure at any step leaves the old file or the new one, whole:
    // the new file is written under temp (a name in the same folder) by
    // writeNewFile(), renamed over path, and the folder is synced. Nothing
    // is ever written through path. beforeRename, when given, is asked last
    // (a caller's check of the old file); false leaves it. NotSynced: neither
    // the file nor the folder is synced, and a cut may leave anything under
    // path, the old file, the new, or a part of it. -1 and errno on
    // failure, *failedStep then one of writeNewFile()'s, "check" (errno 0),
    // "rename", or "sync folder": only that one comes after the rename, with
    // the new file in place but its name not known to be on disk.
    int replaceFile(const QByteArray &path, const QByteArray &temp, QByteArrayView bytes,
                    const Like &like, const char **failedStep,
                    const std::function<bool()> &beforeRename = {},
                    SyncPoint synced = ReplacementWritten);
    // The folder that holds path: "." for a bare name.
    static QByteArray folderOf(const QByteArray &path);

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

// Writes a trace file for whoever looks (nothing reads it, so it is not
// synced) with PosixIo::replaceFile(): a link planted under the name is
// replaced and the file it points to never written, a FIFO never waited
// on. False when it could not be written; callers go on all the same.
bool writeTraceFile(const QByteArray &path, const QByteArray &text);

#endif
