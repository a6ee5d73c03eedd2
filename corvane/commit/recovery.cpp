#include "commit.h"

#include "commitfiles.h"
#include "commitlock.h"

#include <QFile>

#include <cerrno>

// Recovery: what a commit cut short left is completed, turned round or
// taken back (see Commit).

using namespace CommitFiles;

namespace {

void append(QString *text, const QString &line)
{
    if (line.isEmpty())
        return;
    if (!text->isEmpty())
        *text += QLatin1String("; ");
    *text += line;
}

// A rename or removal that no retry gets past: only turning round does.
bool isPermanent(int code)
{
    return code == EPERM || code == EACCES || code == EXDEV || code == EROFS || code == EISDIR;
}

// Whatever a commit cut short may have left, its journal first.
QList<QByteArray> leftovers()
{
    return QList<QByteArray>{journalFile} + madeFiles();
}

} // namespace

// A commit puts only regular files under its names: anything else there
// (see PosixIo::removePlanted) goes before recovery looks. What cannot go
// stops recovery, and every commit, with the name and the reason; under a
// record's names it stops nothing: the record is then dropped, and said.
bool Commit::clearPlanted(QString *report)
{
    bool clear = true;
    for (const QByteArray &name : leftovers() + recordFiles()) {
        const char *kind = nullptr;
        if (io->removePlanted(path(name), &kind) == 0 || (kind && name.startsWith(undoFile)))
            continue;
        append(report,
               kind ? plantedFailure(name, kind, "remove", errno) : failure(name, "stat", errno));
        clear = false;
    }
    return clear;
}

// Recovery goes on only from what it could read and what is on disk: a
// read or a sync that fails stops it, and says so in the report.
bool Commit::readOrReport(const QByteArray &name, QByteArray *content, Fingerprint *fingerprint,
                          QString *report)
{
    QString error;
    if (readLive(name, content, fingerprint, &error))
        return true;
    append(report, error);
    return false;
}

bool Commit::syncOrReport(PosixIo::SyncPoint point, QString *report)
{
    QString error;
    if (syncDirectory(point, &error))
        return true;
    append(report, error);
    return false;
}

bool Commit::recoverIfInterrupted(QString *report)
{
    report->clear();
    cause = NoCause;
    return !hasLeftovers() || recover(report);
}

bool Commit::hasLeftovers()
{
    for (const QByteArray &name : leftovers()) {
        struct stat st;
        if (io->lstat(path(name), &st) == 0 || errno != ENOENT)
            return true;
    }
    return false;
}

bool Commit::recover(QString *report)
{
    report->clear();
    cause = NoCause;
    CommitLock lock(io, path(lockFile), lockWait);
    if (!lock.held()) {
        const QString error = lockFailure(lock);
        // A directory that cannot be locked (read-only, not ours, missing)
        // with nothing in it to recover is no problem.
        if (!hasLeftovers())
            return true;
        *report = error;
        return false;
    }
    return recoverLocked(report);
}

// Removes what a commit that is not going on left: the copies, the
// journal's second names, and with journalToo the journal; the removals are
// synced, so that what recovery reports done stays done.
bool Commit::cleanUp(bool journalToo, bool *removed, QString *report)
{
    QString error;
    QList<QByteArray> names = madeFiles();
    if (journalToo)
        names.append(journalFile);
    for (const QByteArray &name : std::as_const(names)) {
        if (!removeIfThere(name, removed, &error)) {
            append(report, error);
            return false;
        }
    }
    return !*removed || syncOrReport(PosixIo::RecoveryCleaned, report);
}

// Brings each live file of a decided journal to its new content. False when
// recovery cannot go on now (the report says why); ok turns false for a
// file that is left as it is. undecided: no live file is new yet and a copy
// is missing, so the commit never reached its commit point. blocked: a
// rename that this user can never do, which only turning round gets past.
bool Commit::completeJournal(const Record &journal, QString *report, bool *ok, bool *renamed,
                             bool *blocked, bool *undone)
{
    QString error;
    struct Side
    {
        bool isNew = false;
        bool isOld = false;
        bool copyReady = true;
    };
    QList<Side> sides;
    bool anyNew = false;
    bool copyMissing = false;
    for (const Record::Entry &entry : journal.entries) {
        QByteArray content;
        Fingerprint live;
        if (!readOrReport(entry.live, &content, &live, report))
            return false;
        Side side;
        side.isNew = live.holds(entry.newHash);
        side.isOld = live.holds(entry.oldHash);
        if (!side.isNew && !entry.newHash.isEmpty()) {
            Fingerprint copy;
            if (!readLive(Record::copyOf(entry.live), &content, &copy, &error)) {
                append(report, error);
                return false;
            }
            side.copyReady = copy.holds(entry.newHash);
        }
        anyNew = anyNew || side.isNew;
        copyMissing = copyMissing || (side.isOld && !side.copyReady);
        sides.append(side);
    }
    if (!anyNew && copyMissing) {
        append(report,
               QStringLiteral("%1: a commit cut short before it was decided; undone")
                       .arg(directory));
        bool removed = false;
        *undone = true;
        return cleanUp(true, &removed, report);
    }
    // Each old file still to be replaced is kept first, as in the commit,
    // and with two files its new name is on disk before any rename: a disk
    // that kept a rename and lost the link would leave a pair that can
    // neither be completed nor turned round.
    bool keptNow = false;
    for (qsizetype i = 0; i < journal.entries.size(); ++i) {
        const Record::Entry &entry = journal.entries.at(i);
        if (sides.at(i).isNew || !sides.at(i).isOld || !sides.at(i).copyReady
            || entry.oldHash.isEmpty())
            continue;
        QByteArray content;
        Fingerprint kept;
        if (!readOrReport(keptName(journalFile, entry.live), &content, &kept, report))
            return false;
        if (kept.holds(entry.oldHash))
            continue;
        if (!keepOld(entry.live, entry.oldHash, &error)) {
            append(report, error);
            return false;
        }
        keptNow = true;
    }
    if (keptNow && journal.entries.size() > 1 && !syncOrReport(PosixIo::CommitPoint, report))
        return false;
    for (qsizetype i = 0; i < journal.entries.size(); ++i) {
        const Record::Entry &entry = journal.entries.at(i);
        const Side &side = sides.at(i);
        if (side.isNew)
            continue;
        if (!side.isOld) {
            append(report,
                   QStringLiteral("%1: changed by another process during an "
                                  "interrupted commit; left as it is")
                           .arg(QFile::decodeName(path(entry.live))));
            *ok = false;
            continue;
        }
        if (!side.copyReady) {
            append(report,
                   QStringLiteral("%1: the copy of an interrupted commit is missing "
                                  "or damaged; %2 left as it is")
                           .arg(QFile::decodeName(path(Record::copyOf(entry.live))),
                                QFile::decodeName(path(entry.live))));
            *ok = false;
            continue;
        }
        int code = 0;
        if (!replace(entry, &code, &error)) {
            append(report, error);
            *blocked = isPermanent(code);
            return false;
        }
        *renamed = true;
    }
    // The renames must be on disk before the journal that vouches for them
    // goes.
    return !*renamed || syncOrReport(PosixIo::RecoveryReplaced, report);
}

// A decided commit that can never be completed (a rename this user may not
// do) is turned round: each live file already new gets its old file back
// from the journal's second name for it (or, made by the commit, goes), the
// directory is synced, and only then does the journal go. Cut before that,
// recovery runs forward into the same block and turns round again. The undo
// record of the change before stays as it was.
bool Commit::turnRound(const Record &journal, QString *report)
{
    QString error;
    bool restored = false;
    for (const Record::Entry &entry : journal.entries) {
        QByteArray content;
        Fingerprint live;
        if (!readOrReport(entry.live, &content, &live, report))
            return false;
        if (!live.holds(entry.newHash) || live.holds(entry.oldHash))
            continue;
        int done;
        if (entry.oldHash.isEmpty()) {
            done = io->unlink(path(entry.live));
        } else {
            const QByteArray kept = keptName(journalFile, entry.live);
            Fingerprint old;
            if (!readLive(kept, &content, &old, &error) || !old.holds(entry.oldHash)) {
                append(report,
                       QStringLiteral("%1: its old content is not kept; cannot go back")
                               .arg(QFile::decodeName(path(entry.live))));
                return false;
            }
            done = io->rename(path(kept), path(entry.live));
        }
        if (done != 0) {
            append(report, failure(entry.live, "restore", errno));
            return false;
        }
        restored = true;
    }
    if (restored && !syncOrReport(PosixIo::RecoveryReplaced, report))
        return false;
    bool removed = false;
    return cleanUp(true, &removed, report);
}

bool Commit::recoverLocked(QString *report, bool *rolledBack)
{
    if (rolledBack)
        *rolledBack = false;
    if (!clearPlanted(report))
        return false;
    bool removed = false;
    // A journal above the size of any of ours is not read: it is no commit
    // of ours, and the one it began (if any) is undone.
    struct stat st;
    if (io->lstat(path(journalFile), &st) != 0) {
        if (errno != ENOENT) {
            append(report, failure(journalFile, "stat", errno));
            return false;
        }
    } else if (S_ISREG(st.st_mode) && st.st_size > Record::maxSize) {
        append(report,
               QStringLiteral("%1: larger than %2 bytes, not a journal; the commit it "
                              "began is undone")
                       .arg(QFile::decodeName(path(journalFile)))
                       .arg(Record::maxSize));
        return cleanUp(true, &removed, report);
    }
    QString error;
    QByteArray bytes;
    Fingerprint journalPrint;
    if (!readOrReport(journalFile, &bytes, &journalPrint, report))
        return false;
    if (!journalPrint.exists)
        return cleanUp(false, &removed, report);
    Record journal;
    QString why;
    if (!Record::parse(bytes, &journal, &why)) {
        append(report,
               QStringLiteral("%1: not a complete journal (%2); the commit it began is "
                              "undone")
                       .arg(QFile::decodeName(path(journalFile)), why));
        return cleanUp(true, &removed, report);
    }

    bool ok = true;
    bool renamed = false;
    bool blocked = false;
    bool undone = false;
    if (!completeJournal(journal, report, &ok, &renamed, &blocked, &undone)) {
        if (!blocked || !turnRound(journal, report))
            return false;
        append(report,
               QStringLiteral("%1: an interrupted commit could not be completed; "
                              "the files are back as they were")
                       .arg(directory));
        if (rolledBack)
            *rolledBack = true;
        return true;
    }
    if (undone)
        return true;
    QString note;
    retireJournal(journal, &note);
    append(report, note);
    if (!cleanUp(false, &removed, report))
        return false;
    if (renamed)
        append(report, QStringLiteral("%1: completed an interrupted commit").arg(directory));
    return ok;
}
