#include "commit.h"

#include "commitfiles.h"
#include "commitlock.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <unistd.h>

using namespace CommitFiles;

// What a commit made before its commit point: removed again on any way out
// of commit() until it is released, at the commit point, the last made
// first, so that the journal goes before the copies it names. Not synced:
// whatever of it does not reach the disk is removed by the next recovery,
// since no decided journal stands for it. A journal that cannot be removed
// may still be decided (its data may be on disk): what it names then stays
// for recovery to complete, and the commit is not refused but unconfirmed.
class Commit::Made
{
public:
    explicit Made(Commit *commit) : commit(commit) { }
    ~Made() { takeBack(nullptr); }
    Made(const Made &) = delete;
    Made &operator=(const Made &) = delete;
    void add(const QByteArray &name) { names.append(name); }
    void release() { names.clear(); }
    // False, with why, when the journal could not be removed.
    bool takeBack(QString *why)
    {
        while (!names.isEmpty()) {
            const QByteArray name = names.takeLast();
            if (commit->io->unlink(commit->path(name)) == 0 || errno == ENOENT
                || name != journalFile)
                continue;
            const int code = errno;
            struct stat st;
            if (commit->io->lstat(commit->path(name), &st) != 0 && errno == ENOENT)
                continue;
            if (why)
                *why = commit->failure(name, "remove", code);
            names.clear();
            return false;
        }
        return true;
    }

private:
    Commit *commit;
    QList<QByteArray> names;
};

QByteArray Commit::keptName(QByteArrayView record, QByteArrayView live)
{
    return record.toByteArray() + '.' + live.toByteArray();
}

bool Commit::Fingerprint::holds(const QByteArray &hash) const
{
    return hash.isEmpty() ? !exists : exists && Record::matches(content, hash);
}

bool Commit::Fingerprint::operator==(const Fingerprint &other) const
{
    if (exists != other.exists)
        return false;
    return !exists
            || (device == other.device && inode == other.inode && size == other.size
                && modified == other.modified && mode == other.mode && owner == other.owner
                && group == other.group && content == other.content);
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

QString Commit::plantedFailure(const QByteArray &name, const char *kind, const char *step,
                               int error) const
{
    errorCode = error;
    return QStringLiteral("%1: %2 stands under the name, not a file of corvane's; %3: %4")
            .arg(QFile::decodeName(path(name)), QLatin1String(kind), QLatin1String(step),
                 QString::fromLocal8Bit(std::strerror(error)));
}

QString Commit::lockFailure(const CommitLock &lock)
{
    if (lock.busy())
        cause = Busy;
    if (lock.planted())
        return plantedFailure(lockFile, lock.planted(), lock.failedStep(), lock.errorCode());
    return failure(lockFile, lock.failedStep(), lock.errorCode());
}

bool Commit::readLive(const QByteArray &name, QByteArray *content, Fingerprint *fingerprint,
                      QString *error)
{
    content->clear();
    if (fingerprint)
        *fingerprint = Fingerprint();
    const bool isRecord = name == journalFile || name == undoFile;
    const qint64 limit = isRecord ? Record::maxSize : PosixIo::maxFileSize;
    PosixIo::RegularFile file = io->readRegular(path(name), PosixIo::NoLinks, limit);
    auto unreadable = [&](const QString &why) {
        cause = Unreadable;
        *error = why;
        return false;
    };
    switch (file.outcome) {
    case PosixIo::RegularFile::Ok:
        break;
    case PosixIo::RegularFile::Failed:
        if (file.error == ENOENT && qstrcmp(file.step, "open") == 0)
            return true;
        return unreadable(failure(name, file.step, file.error));
    case PosixIo::RegularFile::NotRegular:
        return unreadable(
                QStringLiteral("%1: not a regular file").arg(QFile::decodeName(path(name))));
    case PosixIo::RegularFile::TooLarge:
        // One that grew past the limit while it was read changed under us.
        if (file.opened.st_size <= limit)
            return unreadable(QStringLiteral("%1: changed while it was being read")
                                      .arg(QFile::decodeName(path(name))));
        errorCode = EFBIG;
        return unreadable(isRecord ? QStringLiteral("%1: larger than %2 bytes, more than any "
                                                    "record of ours; not read")
                                             .arg(QFile::decodeName(path(name)))
                                             .arg(Record::maxSize)
                                   : QStringLiteral("%1: larger than %2 MiB, more than any "
                                                    "phone's file; not read")
                                             .arg(QFile::decodeName(path(name)))
                                             .arg(PosixIo::maxFileSize / (1024 * 1024)));
    }
    const struct stat &before = file.opened;
    const struct stat &after = file.ended;
    if (after.st_size != file.bytes.size() || after.st_size != before.st_size
        || PosixIo::nanoseconds(after.st_mtim) != PosixIo::nanoseconds(before.st_mtim)) {
        return unreadable(QStringLiteral("%1: changed while it was being read")
                                  .arg(QFile::decodeName(path(name))));
    }
    *content = std::move(file.bytes);
    if (!fingerprint)
        return true;
    fingerprint->exists = true;
    fingerprint->device = after.st_dev;
    fingerprint->inode = after.st_ino;
    fingerprint->size = after.st_size;
    fingerprint->modified = PosixIo::nanoseconds(after.st_mtim);
    fingerprint->mode = after.st_mode & 07777;
    fingerprint->owner = after.st_uid;
    fingerprint->group = after.st_gid;
    fingerprint->content = *content;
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

// A file of the commit, new under its name (see PosixIo::writeNewFile), with
// the live file's owner and mode when it stands in for one.
bool Commit::writeNew(const QByteArray &name, const QByteArray &content, const Fingerprint &like,
                      PosixIo::SyncPoint point, QString *error, bool *created)
{
    PosixIo::Like as;
    if (like.exists) {
        as.exists = true;
        as.mode = like.mode;
        as.owner = like.owner;
        as.group = like.group;
    }
    const char *step = nullptr;
    if (io->writeNewFile(path(name), content, as, point, &step, created) == 0)
        return true;
    *error = failure(name, step, errno);
    return false;
}

bool Commit::syncDirectory(PosixIo::SyncPoint point, QString *error)
{
    const char *step = nullptr;
    if (io->syncDirectory(encodedDirectory, point, &step) == 0)
        return true;
    errorCode = errno;
    *error = QStringLiteral("%1: %2: %3")
                     .arg(directory, QLatin1String(step),
                          QString::fromLocal8Bit(std::strerror(errorCode)));
    return false;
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

bool Commit::stillAsRead(const QList<Change> &changes, QString *error)
{
    for (const Change &change : changes) {
        if (!stillAsRead(change, error))
            return false;
    }
    return true;
}

bool Commit::renamesAllowed(const QList<Change> &changes, QString *error)
{
    struct stat dir;
    if (io->lstat(encodedDirectory, &dir) != 0 || io->access(encodedDirectory, W_OK | X_OK) != 0) {
        errorCode = errno;
        *error = QStringLiteral("%1: %2").arg(directory,
                                              QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    for (const Change &change : changes) {
        if (!change.base.exists)
            continue;
        if (change.base.device != dir.st_dev) {
            *error = failure(change.live, "rename", EXDEV);
            return false;
        }
        if (!mayReplace(change.live, dir, false, error))
            return false;
    }
    return true;
}

// Whether a rename onto name, or its removal, is one this user may do: in a
// sticky directory only the file's owner (or the directory's, or root) may;
// a directory is never replaced by a file (fileOnly). failed: the name
// could not be looked at.
bool Commit::mayReplace(const QByteArray &name, const struct stat &dir, bool fileOnly,
                        QString *error, bool *failed)
{
    struct stat st;
    if (io->lstat(path(name), &st) != 0) {
        if (errno == ENOENT)
            return true;
        *error = failure(name, "stat", errno);
        if (failed)
            *failed = true;
        return false;
    }
    if (fileOnly && S_ISDIR(st.st_mode)) {
        *error = failure(name, "rename", EISDIR);
        return false;
    }
    const uid_t me = io->effectiveUser();
    if ((dir.st_mode & S_ISVTX) && me != 0 && me != dir.st_uid && st.st_uid != me) {
        *error = failure(name, "rename", EPERM)
                + QLatin1String(" (the directory is sticky and the file is another user's)");
        return false;
    }
    return true;
}

// The undo record an Undo takes back must still be there, the same bytes:
// a record that another change put there since is that change's, and stays.
bool Commit::stillTheRecord(const QByteArray &used, QString *error)
{
    QByteArray now;
    Fingerprint seen;
    if (!readLive(undoFile, &now, &seen, error))
        return false;
    if (!seen.exists || now != used) {
        cause = ChangedByOther;
        *error = QStringLiteral("%1: replaced by another change since it was read; not undone")
                         .arg(QFile::decodeName(path(undoFile)));
        return false;
    }
    return true;
}

// The old content of live, before it is replaced, under the journal's second
// name for it: a hard link, whose data is on disk already and whose name
// goes there with the directory's next sync. Where there can be no second
// link (a file system without them, or one that allows them only to the
// file's owner), a copy, synced like the others: one sync more.
bool Commit::keepOld(const QByteArray &live, const QByteArray &oldHash, QString *error)
{
    const QByteArray kept = keptName(journalFile, live);
    bool removed = false;
    if (!removeIfThere(kept, &removed, error))
        return false;
    if (io->link(path(live), path(kept)) == 0)
        return true;
    const int code = errno;
    if (code != EPERM && code != EMLINK && code != EOPNOTSUPP && code != ENOSYS) {
        *error = failure(kept, "link", code);
        return false;
    }
    QByteArray content;
    Fingerprint now;
    if (!readLive(live, &content, &now, error))
        return false;
    if (!now.holds(oldHash)) {
        cause = ChangedByOther;
        *error = QStringLiteral("%1: changed by another process since it was read; not replaced")
                         .arg(QFile::decodeName(path(live)));
        return false;
    }
    return writeNew(kept, content, now, PosixIo::CopyWritten, error);
}

// The live file takes its new content: its copy renamed over it, or, when
// there is no new content, the file removed.
bool Commit::replace(const Record::Entry &entry, int *code, QString *error)
{
    const bool removes = entry.newHash.isEmpty();
    const int done = removes ? io->unlink(path(entry.live))
                             : io->rename(path(Record::copyOf(entry.live)), path(entry.live));
    if (done == 0 || (removes && errno == ENOENT))
        return true;
    *code = errno;
    *error = removes ? failure(entry.live, "remove", *code)
                     : failure(Record::copyOf(entry.live), "rename", *code);
    return false;
}

Commit::Result Commit::commit(const QList<Change> &changes, QString *error, const Intent &intent)
{
    error->clear();
    cause = NoCause;
    recovered.clear();
    dropped.clear();
    if (!wellFormed(changes, error))
        return Refused;

    // 1. The lock, so that one editor commits at a time. Nothing written.
    CommitLock lock(io, path(lockFile), lockWait);
    if (!lock.held()) {
        *error = lockFailure(lock);
        return Refused;
    }
    // 2. Recovery of an earlier commit cut short, so that this one starts
    //    from a whole pair (and no sync at all when there is nothing to do).
    if (!recoverLocked(&recovered)) {
        *error = QStringLiteral("an earlier commit could not be completed: ") + recovered;
        return Refused;
    }
    // 3. The checks, writing nothing.
    Record journal;
    if (!checkBeforeWriting(changes, intent, error)
        || !planJournal(changes, intent, &journal, error))
        return Refused;
    // 4. and 5. The copies and the second names of the old files, taken
    //    back on any way out until the commit point.
    Made made(this);
    if (!writeCopies(changes, &made, error) || !keepOldFiles(journal, &made, error))
        return Refused;
    // 6. The live files once more, then the journal.
    if (!stillAsRead(changes, error))
        return Refused;
    if (!writeJournal(journal, &made, error))
        return takeBack(&made, error);
    // 7. The commit point.
    if (!reachCommitPoint(changes, error))
        return takeBack(&made, error);
    made.release();
    // 8. The renames. Decided: from here a failure leaves the journal for
    //    recovery.
    QString why;
    if (!replaceLiveFiles(journal, &why))
        return completeOrLeave(why, error);
    // 9. The renames on disk; only now is success reported.
    if (!syncRenames(error))
        return Unconfirmed;
    // 10. The journal becomes the undo record.
    retireJournal(journal, &dropped);
    return Committed;
}

// One or two changes, of different files, each with the copy made for it.
bool Commit::wellFormed(const QList<Change> &changes, QString *error) const
{
    if (changes.isEmpty() || changes.size() > 2
        || (changes.size() == 2 && changes.at(0).live == changes.at(1).live)) {
        *error = QStringLiteral("%1: nothing to commit").arg(directory);
        return false;
    }
    for (const Change &change : changes) {
        if (Record::copyOf(change.live).isEmpty() || Record::copyOf(change.live) != change.copy) {
            *error = QStringLiteral("%1: %2 is not the copy of %3")
                             .arg(directory, QString::fromUtf8(change.copy),
                                  QString::fromUtf8(change.live));
            return false;
        }
    }
    return true;
}

// Step 3: each live file still the file its copy was made from (a change by
// another process is kept), every rename one this user may do (or a
// decided commit would stop half way), and for an Undo its record still the
// one it read. An undo record that could not take its place stops nothing:
// the change goes ahead without one (step 10), and says so. A disk that
// cannot answer the question does stop it.
bool Commit::checkBeforeWriting(const QList<Change> &changes, const Intent &intent, QString *error)
{
    if (!stillAsRead(changes, error) || !renamesAllowed(changes, error))
        return false;
    if (!intent.usedRecord.isEmpty() && !stillTheRecord(intent.usedRecord, error))
        return false;
    QString unplaceable;
    bool failed = false;
    if (intent.kind == Record::Change && !recordPlaceable(&unplaceable, &failed) && failed) {
        *error = unplaceable;
        return false;
    }
    return true;
}

// The journal of the changes: each live file's old and new checksum (empty:
// no file). A change that neither finds nor leaves a file has nothing to do.
bool Commit::planJournal(const QList<Change> &changes, const Intent &intent, Record *journal,
                         QString *error) const
{
    journal->kind = intent.kind;
    for (const Change &change : changes) {
        journal->entries.append(
                {change.live, change.base.exists ? Record::hash(change.base.content) : QByteArray(),
                 change.removes ? QByteArray() : Record::hash(change.content)});
    }
    for (const Record::Entry &entry : std::as_const(journal->entries)) {
        if (entry.oldHash.isEmpty() && entry.newHash.isEmpty()) {
            *error = QStringLiteral("%1: %2: nothing to remove")
                             .arg(directory, QString::fromUtf8(entry.live));
            return false;
        }
    }
    return true;
}

// Step 4: each copy written and synced (one sync a file). A cut from here
// to the commit point (step 7) leaves copies, second names and perhaps a
// journal, and no live file new: recovery removes them all, or, should the
// journal and every copy be on disk, completes the pair; either way the two
// files agree.
bool Commit::writeCopies(const QList<Change> &changes, Made *made, QString *error)
{
    for (const Change &change : changes) {
        if (change.removes)
            continue;
        if (!writeNew(change.copy, change.content, change.base, PosixIo::CopyWritten, error))
            return false;
        made->add(change.copy);
    }
    return true;
}

// Step 5: each old file kept under the journal's second name for it, for
// Undo and for turning round (see keepOld: no sync).
bool Commit::keepOldFiles(const Record &journal, Made *made, QString *error)
{
    for (const Record::Entry &entry : journal.entries) {
        if (entry.oldHash.isEmpty())
            continue;
        if (!keepOld(entry.live, entry.oldHash, error))
            return false;
        made->add(keptName(journalFile, entry.live));
    }
    return true;
}

// Step 6: at the last moment before deciding, the live files once more (a
// change made meanwhile is kept, stillAsRead(); one made after this, until
// the renames, is overwritten: no lock keeps the application manager out),
// then the journal under its own name, synced (one sync). Its checksum
// stands for its rename: a journal cut short never checks out. A cut now
// may leave it on disk with a copy that is not (the disk may keep a later
// create and lose an earlier one): with no live file new, recovery takes
// such a journal for undecided.
bool Commit::writeJournal(const Record &journal, Made *made, QString *error)
{
    bool created = false;
    const bool written = writeNew(journalFile, journal.toBytes(), Fingerprint(),
                                  PosixIo::JournalWritten, error, &created);
    // Once created, a write that fails may leave it.
    if (created)
        made->add(journalFile);
    return written;
}

// Step 7, the commit point. Two files: the directory synced (one sync), so
// that every copy, second name and the journal are on disk before a rename
// can be; from here recovery completes the pair. Should the sync fail, the
// journal is taken back: the pair stays old, and should it come back after
// a crash, or not go at all (a disk that goes on failing: unconfirmed),
// recovery completes the pair to new; either way the two files agree. One
// file: no sync, the rename in step 8 is the commit point; a cut before
// step 9 leaves the old file or the new, each with or without its journal,
// and recovery completes the one or finds the other complete.
bool Commit::reachCommitPoint(const QList<Change> &changes, QString *error)
{
    return changes.size() < 2 || syncDirectory(PosixIo::CommitPoint, error);
}

// Before the commit point a failure takes the journal back first; a journal
// that stays may be decided (see Made).
Commit::Result Commit::takeBack(Made *made, QString *error)
{
    QString why;
    if (made->takeBack(&why))
        return Refused;
    *error += QLatin1String("; ") + why
            + QLatin1String("; the change may still be completed when corvane runs next");
    return Unconfirmed;
}

// Step 8: each copy renamed over its live file, mime.types first (or the
// live file removed). A cut leaves any of the renames on disk, and the
// journal and the remaining copies with them: recovery completes the
// others.
bool Commit::replaceLiveFiles(const Record &journal, QString *why)
{
    for (const Record::Entry &entry : journal.entries) {
        int code = 0;
        if (!replace(entry, &code, why))
            return false;
    }
    return true;
}

// After the commit point a failure leaves the journal for recovery, which
// is run at once: it completes the pair, or turns it round.
Commit::Result Commit::completeOrLeave(const QString &reason, QString *error)
{
    QString report;
    bool rolledBack = false;
    if (recoverLocked(&report, &rolledBack)) {
        if (rolledBack) {
            *error = reason + QLatin1String("; ") + report;
            return Refused;
        }
        error->clear();
        return Committed;
    }
    *error = reason + QLatin1String("; ") + report
            + QLatin1String("; the change is completed at the next start");
    return Unconfirmed;
}

// Step 9: the directory synced (one sync): the renames are on disk. A
// failed sync is not retried (see PosixIo::sync): the journal stays, and
// the next recovery checks the files against it.
bool Commit::syncRenames(QString *error)
{
    if (syncDirectory(PosixIo::LiveReplaced, error))
        return true;
    *error += QLatin1String("; the change is completed at the next start");
    return false;
}

// Whether the undo record and its old files can take their names: each
// name free, or a file (not a directory) that this user may replace.
// failed: the question could not be answered (a failing disk), which is
// no reason to do without a record, but one not to go on.
bool Commit::recordPlaceable(QString *why, bool *failed)
{
    *failed = false;
    struct stat dir;
    if (io->lstat(encodedDirectory, &dir) != 0) {
        *failed = true;
        *why = QStringLiteral("%1: %2").arg(directory,
                                            QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    for (const QByteArray &name : recordFiles()) {
        if (!mayReplace(name, dir, true, why, failed))
            return false;
    }
    return true;
}

// A complete journal's last step (see step 10 of commit()). An Undo's
// journal takes its undo record with it, provided that record is the one the
// Undo took back. note, when given, receives why no record was kept.
void Commit::retireJournal(const Record &journal, QString *note)
{
    QString why;
    // What the note says is what is left: a journal that cannot be removed
    // stays, with its old files, and the next recovery makes it the undo
    // record; one that is removed takes the record of the change before
    // with it, which no longer stands for the last change.
    auto drop = [&](const QString &reason) {
        const bool isChange = journal.kind == Record::Change && note;
        if (io->unlink(path(journalFile)) != 0 && errno != ENOENT) {
            if (isChange)
                *note = reason + QLatin1String("; ") + failure(journalFile, "remove", errno)
                        + QLatin1String("; the undo record is kept there, and takes its place "
                                        "when corvane runs next");
            return;
        }
        for (const QByteArray &live : liveNames)
            io->unlink(path(keptName(journalFile, live)));
        if (journal.kind != Record::Change)
            return;
        const bool before = dropUndoRecord();
        if (note)
            *note = reason + QLatin1String("; no undo record is kept for this change")
                    + (before ? QString()
                              : QLatin1String("; the record of the change before it could not "
                                              "be removed either"));
    };
    if (journal.kind == Record::Undo) {
        QByteArray bytes;
        Fingerprint seen;
        Record record;
        QString ignored;
        bool mirrors = readLive(undoFile, &bytes, &seen, &ignored) && seen.exists
                && Record::parse(bytes, &record, &ignored) && record.kind == Record::Change
                && record.entries.size() == journal.entries.size();
        for (const Record::Entry &entry : journal.entries)
            mirrors = mirrors
                    && record.entries.contains(
                            Record::Entry{entry.live, entry.newHash, entry.oldHash});
        if (mirrors) {
            io->unlink(path(undoFile));
            for (const QByteArray &live : liveNames)
                io->unlink(path(keptName(undoFile, live)));
        }
        drop(QString());
        return;
    }
    bool failed = false;
    if (!recordPlaceable(&why, &failed)) {
        drop(why);
        return;
    }
    for (const QByteArray &live : liveNames) {
        const QByteArray kept = keptName(undoFile, live);
        bool keeps = false;
        for (const Record::Entry &entry : journal.entries)
            keeps = keeps || (entry.live == live && !entry.oldHash.isEmpty());
        // A second name gone already was moved by a retirement cut short,
        // or lost with a power cut: Undo checks what it finds.
        const int done = keeps ? io->rename(path(keptName(journalFile, live)), path(kept))
                               : io->unlink(path(kept));
        if (done != 0 && errno != ENOENT) {
            drop(failure(keeps ? keptName(journalFile, live) : kept, keeps ? "rename" : "remove",
                         errno));
            return;
        }
    }
    if (io->rename(path(journalFile), path(undoFile)) != 0)
        drop(failure(journalFile, "rename", errno));
}

// The record of an earlier change, taken away, and a planted folder under
// its names when empty. False when a record of a change stays.
bool Commit::dropUndoRecord()
{
    bool gone = true;
    for (const QByteArray &name : recordFiles()) {
        io->removePlanted(path(name));
        struct stat st;
        if (io->lstat(path(name), &st) == 0 && S_ISREG(st.st_mode) && io->unlink(path(name)) != 0
            && errno != ENOENT)
            gone = false;
    }
    return gone;
}
