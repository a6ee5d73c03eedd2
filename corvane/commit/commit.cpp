#include "commit.h"

#include "journal.h"
#include "undorecord.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>

namespace {

const QByteArray lockFile = Commit::lockName;
const QByteArray journalFile = Commit::journalName;
const QByteArray journalTemp = Commit::journalTempName;
const QByteArray undoFile = Commit::undoName;
const QByteArray undoTemp = Commit::undoTempName;
// What a commit leaves behind when it is cut short, besides its journal.
const QList<QByteArray> copyNames{"tempmime", "tempuser", undoTemp};

qint64 nanoseconds(const struct timespec &t)
{
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

void append(QString *text, const QString &line)
{
    if (!text->isEmpty())
        *text += QLatin1String("; ");
    *text += line;
}

} // namespace

bool Commit::Fingerprint::operator==(const Fingerprint &other) const
{
    if (exists != other.exists)
        return false;
    return !exists
            || (device == other.device && inode == other.inode && size == other.size
                && modified == other.modified && mode == other.mode && owner == other.owner
                && group == other.group && hash == other.hash);
}

Commit::Commit(const QString &directory, PosixIo *io)
    : directory(directory), encodedDirectory(QFile::encodeName(directory)), io(io)
{
    while (encodedDirectory.size() > 1 && encodedDirectory.endsWith('/'))
        encodedDirectory.chop(1);
}

QByteArray Commit::path(const QByteArray &name) const
{
    return encodedDirectory + '/' + name;
}

QString Commit::failure(const QByteArray &name, const char *step, int error) const
{
    errorCode = error;
    QString reason;
    if (error == ELOOP)
        reason = QStringLiteral("is a symbolic link");
    else if (error == EWOULDBLOCK && std::strcmp(step, "lock") == 0)
        reason = QStringLiteral("another corvane is committing");
    else
        reason = QString::fromLocal8Bit(std::strerror(error));
    return QStringLiteral("%1: %2: %3")
            .arg(QFile::decodeName(path(name)), QLatin1String(step), reason);
}

bool Commit::lock(int *fd, QString *error)
{
    *fd = retryOnInterrupt([&] { return io->open(path(lockFile), O_RDWR | O_CREAT | O_NOFOLLOW, 0644); });
    if (*fd < 0) {
        *error = failure(lockFile, "open", errno);
        return false;
    }
    // Non-blocking: it fails at once rather than waits, so no signal can
    // interrupt it.
    if (io->flock(*fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK)
            cause = Busy;
        *error = failure(lockFile, "lock", errno);
        io->close(*fd);
        return false;
    }
    return true;
}

void Commit::unlock(int fd)
{
    // Closing drops the lock; nothing was written through this descriptor.
    io->close(fd);
}

bool Commit::readLive(const QByteArray &name, QByteArray *content, Fingerprint *fingerprint,
                         QString *error)
{
    content->clear();
    if (fingerprint)
        *fingerprint = Fingerprint();
    // O_NONBLOCK: a FIFO planted under the name must not stop us here.
    const int fd = retryOnInterrupt(
            [&] { return io->open(path(name), O_RDONLY | O_NOFOLLOW | O_NONBLOCK); });
    if (fd < 0) {
        if (errno == ENOENT)
            return true;
        cause = Unreadable;
        *error = failure(name, "open", errno);
        return false;
    }
    auto fail = [&](const char *step, int code) {
        cause = Unreadable;
        *error = failure(name, step, code);
        io->close(fd);
        content->clear();
        return false;
    };
    struct stat before;
    if (io->fstat(fd, &before) != 0)
        return fail("stat", errno);
    if (!S_ISREG(before.st_mode)) {
        io->close(fd);
        cause = Unreadable;
        *error = QStringLiteral("%1: not a regular file").arg(QFile::decodeName(path(name)));
        return false;
    }
    // The undo record holds the old contents of both files.
    const qint64 limit = name == undoFile ? 2 * maxFileSize + 65536 : maxFileSize;
    if (before.st_size > limit) {
        io->close(fd);
        cause = Unreadable;
        errorCode = EFBIG;
        *error = QStringLiteral("%1: larger than %2 MiB, more than any phone's file; not read")
                         .arg(QFile::decodeName(path(name)))
                         .arg(limit / (1024 * 1024));
        return false;
    }
    content->reserve(qsizetype(before.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = retryOnInterrupt([&] { return io->read(fd, buffer, sizeof buffer); });
        if (n == 0)
            break;
        if (n < 0)
            return fail("read", errno);
        content->append(buffer, n);
    }
    struct stat after;
    if (io->fstat(fd, &after) != 0)
        return fail("stat", errno);
    if (after.st_size != content->size() || after.st_size != before.st_size
        || nanoseconds(after.st_mtim) != nanoseconds(before.st_mtim)) {
        io->close(fd);
        content->clear();
        cause = Unreadable;
        *error = QStringLiteral("%1: changed while it was being read")
                         .arg(QFile::decodeName(path(name)));
        return false;
    }
    // Nothing was written through it: its close cannot lose anything.
    io->close(fd);
    if (!fingerprint)
        return true;
    fingerprint->exists = true;
    fingerprint->device = after.st_dev;
    fingerprint->inode = after.st_ino;
    fingerprint->size = after.st_size;
    fingerprint->modified = nanoseconds(after.st_mtim);
    fingerprint->mode = after.st_mode & 07777;
    fingerprint->owner = after.st_uid;
    fingerprint->group = after.st_gid;
    fingerprint->hash = Journal::hash(*content);
    return true;
}

bool Commit::removeIfThere(const QByteArray &name, bool *removed, QString *error)
{
    if (io->unlink(path(name)) == 0) {
        *removed = true;
        return true;
    }
    if (errno == ENOENT)
        return true;
    *error = failure(name, "remove", errno);
    return false;
}

// A file that is already under the name (a copy left by a crash, or a link
// someone put there) is removed, not opened: unlink() takes away a link
// itself and never its target, and O_EXCL | O_NOFOLLOW refuses anything that
// appears under the name again before the copy is made.
bool Commit::writeNew(const QByteArray &name, const QByteArray &content, const Fingerprint &like,
                      PosixIo::SyncPoint point, QString *error)
{
    bool removed = false;
    if (!removeIfThere(name, &removed, error))
        return false;
    const int fd = retryOnInterrupt([&] {
        return io->open(path(name), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, like.exists ? 0600 : 0666);
    });
    if (fd < 0) {
        *error = failure(name, "create", errno);
        return false;
    }
    auto fail = [&](const char *step, int code) {
        *error = failure(name, step, code);
        io->close(fd);
        io->unlink(path(name));
        return false;
    };
    if (like.exists) {
        if (io->fchmod(fd, like.mode) != 0)
            return fail("chmod", errno);
        struct stat st;
        if (io->fstat(fd, &st) != 0)
            return fail("stat", errno);
        // Only a privileged editor can give the copy another owner; an
        // unprivileged one makes it its own, as any program writing there.
        if ((st.st_uid != like.owner || st.st_gid != like.group)
            && io->fchown(fd, like.owner, like.group) != 0 && errno != EPERM) {
            return fail("chown", errno);
        }
    }
    if (io->writeAll(fd, content) != 0)
        return fail("write", errno);
    // A failed sync is final: the data may be gone from the cache, and a
    // second sync would report success on what is not on disk.
    if (io->fsync(fd, point) != 0)
        return fail("sync", errno);
    // EINTR from close() on Linux still closes the descriptor, and the data
    // is already synced.
    if (io->close(fd) != 0 && errno != EINTR) {
        *error = failure(name, "close", errno);
        io->unlink(path(name));
        return false;
    }
    return true;
}

// ZConfig syncs its folder after a save by the same rule; it lives in the
// framework, below this layer, and cannot call it.
bool Commit::syncDirectory(PosixIo::SyncPoint point, QString *error)
{
    const int fd = retryOnInterrupt([&] { return io->openDirectory(encodedDirectory); });
    if (fd < 0) {
        errorCode = errno;
        *error = QStringLiteral("%1: open: %2")
                         .arg(directory, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    // EINVAL: a file system that cannot sync directories; there is nothing
    // more that could be done there.
    const bool synced = io->fsync(fd, point) == 0 || errno == EINVAL;
    const int code = errno;
    io->close(fd);
    if (!synced) {
        errorCode = code;
        *error = QStringLiteral("%1: sync: %2")
                         .arg(directory, QString::fromLocal8Bit(std::strerror(code)));
    }
    return synced;
}

bool Commit::stillAsRead(const Change &change, QString *error)
{
    QByteArray content;
    Fingerprint now;
    if (!readLive(change.live, &content, &now, error))
        return false;
    if (now != change.base) {
        cause = ChangedByOther;
        *error = QStringLiteral("%1: changed by another process since it was read; not replaced")
                         .arg(QFile::decodeName(path(change.live)));
        return false;
    }
    return true;
}

// Every rename of the commit must be one this user may do, or a decided
// commit would stop half-way: the directory writable and searchable, each
// live file on the directory's file system (not a file mounted over its
// name), and in a sticky directory each live file this user's own.
bool Commit::renamesAllowed(const QList<Change> &changes, QString *error)
{
    struct stat dir;
    if (io->lstat(encodedDirectory, &dir) != 0 || io->access(encodedDirectory, W_OK | X_OK) != 0) {
        errorCode = errno;
        *error = QStringLiteral("%1: %2").arg(directory, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    const uid_t me = io->effectiveUser();
    for (const Change &change : changes) {
        if (!change.base.exists)
            continue;
        if (change.base.device != dir.st_dev) {
            *error = failure(change.live, "rename", EXDEV);
            return false;
        }
        if ((dir.st_mode & S_ISVTX) && me != 0 && me != dir.st_uid && change.base.owner != me) {
            *error = failure(change.live, "rename", EPERM)
                    + QLatin1String(" (the directory is sticky and the file is another user's)");
            return false;
        }
    }
    return true;
}

void Commit::rollBack(const QList<QByteArray> &made)
{
    // Best effort, and not synced: whatever of it does not reach the disk
    // is removed by the next recovery, since no journal stands for it.
    for (const QByteArray &name : made)
        io->unlink(path(name));
}

Commit::Result Commit::commit(const QList<Change> &changes, QString *error,
                              const QByteArray *undo)
{
    error->clear();
    cause = NoCause;
    if (changes.isEmpty() || changes.size() > 2) {
        *error = QStringLiteral("%1: nothing to commit").arg(directory);
        return Refused;
    }
    for (const Change &change : changes) {
        if (!Journal::isKnownPair(change.copy, change.live)) {
            *error = QStringLiteral("%1: %2 is not the copy of %3")
                             .arg(directory, QString::fromUtf8(change.copy),
                                  QString::fromUtf8(change.live));
            return Refused;
        }
    }

    int lockFd = -1;
    if (!lock(&lockFd, error))
        return Refused;
    struct Unlocker {
        Commit *commit;
        int fd;
        ~Unlocker() { commit->unlock(fd); }
    } unlocker{this, lockFd};

    QString report;
    if (!recoverLocked(&report)) {
        *error = QStringLiteral("an earlier commit could not be completed: ") + report;
        return Refused;
    }

    // Nothing is written for a live file that is no longer the one its copy
    // was made from: the other process's change is kept.
    for (const Change &change : changes) {
        if (!stillAsRead(change, error))
            return Refused;
    }
    if (!renamesAllowed(changes, error))
        return Refused;

    QList<QByteArray> made;
    Journal journal;
    for (const Change &change : changes) {
        if (!writeNew(change.copy, change.content, change.base, PosixIo::CopyWritten, error)) {
            rollBack(made);
            return Refused;
        }
        made.append(change.copy);
        journal.pairs.append({change.copy, change.live,
                              change.base.exists ? change.base.hash : QByteArray(),
                              Journal::hash(change.content)});
    }
    // The new undo record is written beside the copies, and takes the old
    // one's name only once the commit is decided (here or in recovery): a
    // commit refused or cut before that leaves the old record whole.
    if (undo) {
        if (!writeNew(undoTemp, *undo, Fingerprint(), PosixIo::CopyWritten, error)) {
            rollBack(made);
            return Refused;
        }
        made.append(undoTemp);
    }
    if (!writeNew(journalTemp, journal.toBytes(), Fingerprint(), PosixIo::JournalWritten, error)) {
        rollBack(made);
        return Refused;
    }
    made.append(journalTemp);
    // The copies' names must be on disk before the journal that points at
    // them: the disk may keep the later rename and lose the earlier creates.
    if (!syncDirectory(PosixIo::CopiesNamed, error)) {
        rollBack(made);
        return Refused;
    }
    // Again, at the last moment before deciding: a change made meanwhile
    // is kept. One made after this, until the renames, is overwritten; no
    // lock keeps the application manager out.
    for (const Change &change : changes) {
        if (!stillAsRead(change, error)) {
            rollBack(made);
            return Refused;
        }
    }
    if (io->rename(path(journalTemp), path(journalFile)) != 0) {
        *error = failure(journalTemp, "rename", errno);
        rollBack(made);
        return Refused;
    }
    made.append(journalFile);
    if (!syncDirectory(PosixIo::CommitPoint, error)) {
        // The journal may or may not be on disk; taken back now, the pair
        // stays old, and should it come back after a crash, recovery
        // completes the pair to new. Either way the two files agree.
        rollBack(made);
        return Refused;
    }

    // Decided. From here a failure leaves the journal for recovery.
    auto completeOrLeave = [&](const QString &reason) {
        QString recovered;
        bool rolledBack = false;
        if (recoverLocked(&recovered, &rolledBack)) {
            if (rolledBack) {
                *error = reason + QLatin1String("; ") + recovered;
                return Refused;
            }
            error->clear();
            return Committed;
        }
        *error = reason + QLatin1String("; ") + recovered
                + QLatin1String("; the change is completed at the next start");
        return Unconfirmed;
    };
    // The record written above belongs to this journal: it takes the old
    // one's name now (recovery checks a record it finds before it does so).
    if (undo && io->rename(path(undoTemp), path(undoFile)) != 0)
        return completeOrLeave(failure(undoTemp, "rename", errno));
    for (const Change &change : changes) {
        if (io->rename(path(change.copy), path(change.live)) != 0)
            return completeOrLeave(failure(change.copy, "rename", errno));
    }
    // A failed directory sync is not retried (see writeNew): the journal
    // stays, and the next recovery checks the files against it.
    if (!syncDirectory(PosixIo::LiveReplaced, error)) {
        *error += QLatin1String("; the change is completed at the next start");
        return Unconfirmed;
    }
    if (io->unlink(path(journalFile)) != 0)
        return completeOrLeave(failure(journalFile, "remove", errno));
    if (!syncDirectory(PosixIo::JournalRemoved, error)) {
        *error += QLatin1String("; the change is completed at the next start");
        return Unconfirmed;
    }
    return Committed;
}

bool Commit::hasLeftovers()
{
    for (const QByteArray &name : {journalFile, journalTemp, copyNames.at(0), copyNames.at(1),
                                   copyNames.at(2)}) {
        struct stat st;
        if (io->lstat(path(name), &st) == 0 || errno != ENOENT)
            return true;
    }
    return false;
}

bool Commit::recover(QString *report)
{
    report->clear();
    int lockFd = -1;
    QString error;
    if (!lock(&lockFd, &error)) {
        // A directory that cannot be locked (read-only, not ours, missing)
        // with nothing in it to recover is no problem.
        if (!hasLeftovers())
            return true;
        *report = error;
        return false;
    }
    const bool recovered = recoverLocked(report);
    unlock(lockFd);
    return recovered;
}

// Brings each live file of a decided journal to its new content. False when
// recovery cannot go on now (the report says why); ok turns false for a
// file that is left as it is. blocked: a rename that this user can never
// do (permission, another file system), which only a roll-back gets past.
bool Commit::completeJournal(const Journal &journal, QString *report, bool *ok, bool *renamed,
                             bool *blocked)
{
    QString error;
    for (const Journal::Pair &pair : journal.pairs) {
        QByteArray content;
        Fingerprint live;
        if (!readLive(pair.live, &content, &live, &error)) {
            append(report, error);
            return false;
        }
        if (live.exists && live.hash == pair.newHash)
            continue;
        const bool liveIsOld = pair.oldHash.isEmpty()
                ? !live.exists
                : live.exists && live.hash == pair.oldHash;
        if (!liveIsOld) {
            append(report, QStringLiteral("%1: changed by another process during an "
                                          "interrupted commit; left as it is")
                                   .arg(QFile::decodeName(path(pair.live))));
            *ok = false;
            continue;
        }
        Fingerprint copy;
        if (!readLive(pair.copy, &content, &copy, &error)) {
            append(report, error);
            return false;
        }
        if (!copy.exists || copy.hash != pair.newHash) {
            append(report, QStringLiteral("%1: the copy of an interrupted commit is missing "
                                          "or damaged; %2 left as it is")
                                   .arg(QFile::decodeName(path(pair.copy)),
                                        QFile::decodeName(path(pair.live))));
            *ok = false;
            continue;
        }
        if (io->rename(path(pair.copy), path(pair.live)) != 0) {
            const int code = errno;
            append(report, failure(pair.copy, "rename", code));
            *blocked = code == EPERM || code == EACCES || code == EXDEV;
            return false;
        }
        *renamed = true;
    }
    // The renames must be on disk before the journal that vouches for them
    // goes.
    if (*renamed && !syncDirectory(PosixIo::RecoveryReplaced, &error)) {
        append(report, error);
        return false;
    }
    return true;
}

// A decided commit that can never be completed (a rename this user may not
// do) is turned round: copies of the old contents, from the undo record the
// commit wrote, and a journal that goes from the new contents back to the
// old take the place of the first journal, so that from the rename of that
// journal on, recovery completes the roll-back as it completes any commit.
// Files that never existed before cannot be taken back this way.
bool Commit::turnRound(const Journal &journal, Journal *back, QString *report)
{
    QString error;
    QByteArray bytes;
    Fingerprint seen;
    UndoRecord record;
    QString why;
    if (!readLive(undoFile, &bytes, &seen, &error) || !seen.exists
        || !UndoRecord::parse(bytes, &record, &why)) {
        append(report, QStringLiteral("%1: no record of the old files to go back to")
                               .arg(QFile::decodeName(path(undoFile))));
        return false;
    }
    back->pairs.clear();
    QList<QByteArray> made;
    for (const Journal::Pair &pair : journal.pairs) {
        const UndoRecord::File *old = nullptr;
        for (const UndoRecord::File &file : std::as_const(record.files)) {
            if (file.live == pair.live && file.oldHash == pair.oldHash
                && file.newHash == pair.newHash)
                old = &file;
        }
        if (!old || pair.oldHash.isEmpty()) {
            append(report, QStringLiteral("%1: its old content is not kept; cannot go back")
                                   .arg(QFile::decodeName(path(pair.live))));
            rollBack(made);
            return false;
        }
        QByteArray content;
        Fingerprint live;
        if (!readLive(pair.live, &content, &live, &error)) {
            append(report, error);
            rollBack(made);
            return false;
        }
        back->pairs.append({pair.copy, pair.live, pair.newHash, pair.oldHash});
        // A file still old needs no copy going back, and its copy going
        // forward must stay while the first journal stands. One already new
        // was renamed from its copy, whose name is free.
        if (!live.exists || live.hash != pair.newHash)
            continue;
        if (!writeNew(pair.copy, old->oldContent, live, PosixIo::CopyWritten, &error)) {
            append(report, error);
            rollBack(made);
            return false;
        }
        made.append(pair.copy);
    }
    if (!writeNew(journalTemp, back->toBytes(), Fingerprint(), PosixIo::JournalWritten, &error)
        || !syncDirectory(PosixIo::CopiesNamed, &error)) {
        append(report, error);
        rollBack(made);
        return false;
    }
    if (io->rename(path(journalTemp), path(journalFile)) != 0) {
        append(report, failure(journalTemp, "rename", errno));
        rollBack(made);
        return false;
    }
    if (!syncDirectory(PosixIo::CommitPoint, &error)) {
        append(report, error);
        return false;
    }
    return true;
}

// The undo record written for a decided commit takes the place of the one
// before it. One that does not belong to the journal is left for the
// clean-up, which removes it.
bool Commit::placeUndoRecord(const Journal &journal, QString *report)
{
    QByteArray bytes;
    Fingerprint seen;
    QString error;
    if (!readLive(undoTemp, &bytes, &seen, &error)) {
        append(report, error);
        return false;
    }
    UndoRecord record;
    if (!seen.exists || !UndoRecord::parse(bytes, &record, &error)
        || record.files.size() != journal.pairs.size())
        return true;
    for (const Journal::Pair &pair : journal.pairs) {
        bool matched = false;
        for (const UndoRecord::File &file : std::as_const(record.files))
            matched = matched
                    || (file.live == pair.live && file.oldHash == pair.oldHash
                        && file.newHash == pair.newHash);
        if (!matched)
            return true;
    }
    if (io->rename(path(undoTemp), path(undoFile)) != 0) {
        append(report, failure(undoTemp, "rename", errno));
        return false;
    }
    return true;
}

bool Commit::recoverLocked(QString *report, bool *rolledBack)
{
    QString error;
    bool removed = false;
    if (rolledBack)
        *rolledBack = false;
    // Under its temporary name the journal was never the commit point.
    if (!removeIfThere(journalTemp, &removed, &error)) {
        append(report, error);
        return false;
    }
    QByteArray bytes;
    Fingerprint journalPrint;
    if (!readLive(journalFile, &bytes, &journalPrint, &error)) {
        append(report, error);
        return false;
    }
    Journal journal;
    QString why;
    const bool decided = journalPrint.exists && Journal::parse(bytes, &journal, &why);
    if (journalPrint.exists && !decided)
        append(report, QStringLiteral("%1: not a complete journal (%2); the commit it began is "
                                      "undone")
                               .arg(QFile::decodeName(path(journalFile)), why));

    bool ok = true;
    bool renamed = false;
    if (decided) {
        if (!placeUndoRecord(journal, report))
            return false;
        bool blocked = false;
        if (!completeJournal(journal, report, &ok, &renamed, &blocked)) {
            Journal back;
            if (!blocked || !turnRound(journal, &back, report))
                return false;
            ok = true;
            blocked = false;
            if (!completeJournal(back, report, &ok, &renamed, &blocked))
                return false;
            // The record names a pair that is no longer there.
            if (!removeIfThere(undoFile, &removed, &error)) {
                append(report, error);
                return false;
            }
            append(report, QStringLiteral("%1: an interrupted commit could not be completed; "
                                          "the files are back as they were")
                                   .arg(directory));
            if (rolledBack)
                *rolledBack = true;
            renamed = false;
            removed = true;
        }
    }
    for (const QByteArray &copy : copyNames) {
        if (!removeIfThere(copy, &removed, &error)) {
            append(report, error);
            return false;
        }
    }
    if (journalPrint.exists && !removeIfThere(journalFile, &removed, &error)) {
        append(report, error);
        return false;
    }
    if ((removed || renamed) && !syncDirectory(PosixIo::RecoveryCleaned, &error)) {
        append(report, error);
        return false;
    }
    if (renamed)
        append(report, QStringLiteral("%1: completed an interrupted commit").arg(directory));
    return ok;
}

bool Commit::removeUndoRecord(QString *error)
{
    int lockFd = -1;
    if (!lock(&lockFd, error))
        return false;
    bool removed = false;
    const bool ok = removeIfThere(undoFile, &removed, error)
            && (!removed || syncDirectory(PosixIo::RecoveryCleaned, error));
    unlock(lockFd);
    return ok;
}
