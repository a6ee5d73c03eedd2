/*
 * Builds whole writes, file replacement and bounded reading on the virtual system calls of one
 * PosixIo object. Replacing goes from writeNewFile() through the caller's optional check to the
 * rename and the folder sync; reading goes from openRegular() to a loop that collects the bytes in
 * a RegularFile. Failures are told by errno and a step name, so errno is saved before any cleanup
 * call that could overwrite it.
 */
#include "posixio.h"

#include "systemio.h"

#include <fcntl.h>

bool writeTraceFile(const QByteArray &path, const QByteArray &text)
{
    // replaceFile() stores the failed step through this pointer without testing it, so it has to
    // be given although the name is dropped here.
    const char *step = nullptr;
    return PosixIo::system()->replaceFile(path, path + ".new", text, PosixIo::Like(), &step, {},
                                          PosixIo::NotSynced)
            == 0;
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
            // A write that returns 0 sets no errno, and trying again could loop forever, so an
            // error is made up for the caller.
            errno = EIO;
            return -1;
        }
        at += n;
        left -= n;
    }
    return 0;
}

int PosixIo::sync(int fd, SyncPoint point)
{
    // Not wrapped in retryOnInterrupt(): EINTR is reported as a failure like other errors, and
    // only EINVAL is forgiven.
    return fsync(fd, point) == 0 || errno == EINVAL ? 0 : -1;
}

int PosixIo::syncDirectory(const QByteArray &path, SyncPoint point, const char **failedStep)
{
    const int fd = retryOnInterrupt([&] { return openDirectory(path); });
    if (fd < 0) {
        if (failedStep)
            *failedStep = "open";
        return -1;
    }
    const bool synced = sync(fd, point) == 0;
    // Taken before close(), which may change errno; it means something only when the sync failed.
    const int code = errno;
    close(fd);
    if (synced)
        return 0;
    if (failedStep)
        *failedStep = "sync";
    errno = code;
    return -1;
}

int PosixIo::writeNewFile(const QByteArray &path, QByteArrayView bytes, const Like &like,
                          SyncPoint point, const char **failedStep, bool *created)
{
    // failedStep must not be null here, unlike in syncDirectory().
    auto failed = [&](const char *step, int code) {
        *failedStep = step;
        errno = code;
        return -1;
    };
    if (unlink(path) != 0 && errno != ENOENT)
        return failed("remove", errno);
    // Until it takes the old file's mode, a copy of one is this user's alone.
    const int fd = retryOnInterrupt([&] {
        return open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, like.exists ? 0600 : like.mode);
    });
    if (fd < 0)
        return failed("create", errno);
    if (created)
        *created = true;
    // Used only once O_EXCL has made the file, so the name unlinked is the one created by this
    // call.
    auto removed = [&](const char *step, int code) {
        close(fd);
        unlink(path);
        return failed(step, code);
    };
    if (like.exists) {
        struct stat st;
        if (fstat(fd, &st) != 0)
            return removed("stat", errno);
        // The owner first: a change of owner clears the set-id bits of the
        // mode.
        if ((st.st_uid != like.owner || st.st_gid != like.group)
            && fchown(fd, like.owner, like.group) != 0
            && (errno != EPERM || (like.ownerRequired && st.st_uid != like.owner)))
            return removed("chown", errno);
        // The mask drops the file type that st_mode carries: 0100644 becomes 0644. Unlike the mode
        // given to open(), this one is not reduced by the umask.
        if (fchmod(fd, like.mode & 07777) != 0)
            return removed("chmod", errno);
    }
    if (writeAll(fd, bytes) != 0)
        return removed("write", errno);
    if (point != NotSynced && sync(fd, point) != 0)
        return removed("sync", errno);
    // EINTR from close() on Linux still closes the descriptor, and the data
    // is already synced.
    if (close(fd) != 0 && errno != EINTR) {
        const int code = errno;
        unlink(path);
        return failed("close", code);
    }
    return 0;
}

int PosixIo::replaceFile(const QByteArray &path, const QByteArray &temp, QByteArrayView bytes,
                         const Like &like, const char **failedStep,
                         const std::function<bool()> &beforeRename, SyncPoint synced)
{
    if (writeNewFile(temp, bytes, like, synced, failedStep) != 0)
        return -1;
    // For failures up to and including the rename, while temp still exists. After a successful
    // rename the name temp is gone, so a failed folder sync returns without it.
    auto leave = [&](const char *step, int code) {
        unlink(temp);
        *failedStep = step;
        errno = code;
        return -1;
    };
    if (beforeRename && !beforeRename())
        return leave("check", 0);
    if (rename(temp, path) != 0)
        return leave("rename", errno);
    if (synced != NotSynced && syncDirectory(folderOf(path), ReplacementRenamed) != 0) {
        *failedStep = "sync folder";
        return -1;
    }
    return 0;
}

QByteArray PosixIo::folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    // "/a/b" gives "/a", "/b" gives "/" and "b" gives ".".
    return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
}

const char *PosixIo::kindOf(mode_t mode)
{
    if (S_ISREG(mode))
        return "a file";
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISLNK(mode))
        return "a symbolic link";
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISSOCK(mode))
        return "a socket";
    return "a device";
}

int PosixIo::removePlanted(const QByteArray &path, const char **kind)
{
    struct stat st;
    // lstat() describes a link itself; stat() would follow it and let a link to a regular file
    // pass as one.
    if (lstat(path, &st) != 0)
        return errno == ENOENT ? 0 : -1;
    if (S_ISREG(st.st_mode))
        return 0;
    if (kind)
        *kind = kindOf(st.st_mode);
    // unlink() takes away a link itself, never its target.
    const int removed = S_ISDIR(st.st_mode) ? rmdir(path) : unlink(path);
    // ENOENT means that something else removed the name in the meantime, which leaves it just as
    // free. A folder with contents makes rmdir() fail and ends as -1.
    return removed == 0 || errno == ENOENT ? 0 : -1;
}

PosixIo::RegularFile PosixIo::openRegular(const QByteArray &path, Links links, qint64 limit)
{
    RegularFile file;
    const int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | (links == NoLinks ? O_NOFOLLOW : 0);
    const int fd = retryOnInterrupt([&] { return open(path, flags); });
    if (fd < 0) {
        file.error = errno;
        return file;
    }
    // Asked of the descriptor, not of the path, so the type and size belong to the file that was
    // opened even if the name has since been given to another.
    if (fstat(fd, &file.opened) != 0) {
        file.step = "stat";
        file.error = errno;
    } else if (!S_ISREG(file.opened.st_mode)) {
        file.outcome = RegularFile::NotRegular;
    } else if (file.opened.st_size > limit) {
        file.outcome = RegularFile::TooLarge;
    } else {
        file.outcome = RegularFile::Ok;
        file.fd = fd;
        return file;
    }
    close(fd);
    return file;
}

PosixIo::RegularFile PosixIo::readRegular(const QByteArray &path, Links links, qint64 limit)
{
    RegularFile file = openRegular(path, links, limit);
    if (file.outcome != RegularFile::Ok)
        return file;
    const int fd = file.fd;
    // From here this function closes the descriptor itself, and the caller must not find a closed
    // one in the result.
    file.fd = -1;
    auto fail = [&](RegularFile::Outcome outcome, const char *step) {
        file.outcome = outcome;
        file.step = step;
        // For TooLarge this is whatever errno held before; it counts only with Failed.
        file.error = errno;
        file.bytes.clear();
        // Nothing was written through it: its close cannot lose anything.
        close(fd);
        return file;
    };
    // One byte more than the size, so that the end shows without a second
    // buffer; a file that grows meanwhile, or one that tells no size (as in
    // /proc), is read on in larger pieces up to the limit.
    QByteArray buffer(qsizetype(file.opened.st_size) + 1, Qt::Uninitialized);
    qsizetype got = 0;
    for (;;) {
        if (got == buffer.size()) {
            if (got > limit)
                return fail(RegularFile::TooLarge, "read");
            // A file of 100 bytes gets a buffer of 101 and ends without growing. One that reports
            // size 0 starts with 1 byte, then gets 65536, then 131072, and so on. The cap of limit
            // + 1 leaves room for the one byte that proves the file too large.
            buffer.resize(qsizetype(qMin<qint64>(qMax<qint64>(2 * got, 64 * 1024), limit + 1)));
        }
        const ssize_t n = retryOnInterrupt(
                [&] { return read(fd, buffer.data() + got, size_t(buffer.size() - got)); });
        if (n < 0)
            return fail(RegularFile::Failed, "read");
        if (n == 0)
            break;
        got += n;
    }
    if (got > limit)
        return fail(RegularFile::TooLarge, "read");
    buffer.truncate(got);
    file.bytes = std::move(buffer);
    // Taken after the last read, so that a caller can compare it with opened and see whether the
    // file changed meanwhile.
    if (fstat(fd, &file.ended) != 0)
        return fail(RegularFile::Failed, "stat");
    close(fd);
    return file;
}

PosixIo *PosixIo::system()
{
    // Made at the first call and shared by all callers, who must not delete it.
    static SystemIo io;
    return &io;
}
