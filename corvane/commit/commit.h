#ifndef COMMIT_H
#define COMMIT_H

#include "commitlock.h"
#include "posixio.h"
#include "record.h"

#include <QByteArray>
#include <QList>
#include <QString>

// Replaces the association files together, so that the application
// manager, and a power cut, only ever see the old pair or the new pair once
// recovery has run, and keeps what a change replaced so that Undo can put it
// back.
//
// A commit takes the lock, recovers, checks the live files and the renames,
// writes and syncs each copy, keeps each old file under a second name (a
// hard link), writes and syncs the journal (see Record) under its own name,
// with two files syncs the directory (the commit point), renames each copy
// over its live file, syncs the directory, and renames the journal to the
// undo record. Five syncs for two files, three for one; commit() in the
// source lists the steps, and the function of each step says what a cut
// after it leaves and what recovery does with it.
//
// What a commit returns is what happened: Committed, the new pair is on
// disk; Refused, the old pair is, and nothing of the commit is left that
// recovery could complete; Unconfirmed, the journal could be on disk and
// could not be taken back, so the change may yet be completed. Between the
// two renames the pair on disk is mixed: a commit that is killed there, or
// whose disk fails there for good, leaves it mixed until the next recovery.
// Every corvane recovers before it reads the pair (the window at start,
// each command), so after Unconfirmed the pair is old/old or new/new once
// any corvane has run.
//
// Recovery, under the lock: anything but a regular file under the names of
// the journal, the copies and the records (a folder, a link, a FIFO) was
// not put there by a commit, and is removed, never followed or read, or
// said when it cannot be. A journal that does not check out, or one whose
// copies are not all there while no live file is new yet, was never
// decided: what it made is removed. A decided journal is completed, file by
// file: a live file already new is left, one still old gets its copy; one
// holding neither was changed by someone else and is never overwritten. A
// decided commit that can never be completed, because a rename is one this
// user may not do, is turned round: each file already replaced gets its old
// file back from its second name. Every step of recovery can be cut and run
// again. The undo record is a convenience and the pair is the data: a record
// that cannot be put in place is dropped, and said so, never a reason to
// stop; then the record of the change before goes too, as it no longer
// stands for the last change.
class Commit
{
public:
    // What a live file was when it was read: a later change by another
    // process shows in one of these.
    struct Fingerprint
    {
        bool exists = false;
        dev_t device = 0;
        ino_t inode = 0;
        qint64 size = 0;
        qint64 modified = 0; // nanoseconds
        mode_t mode = 0;
        uid_t owner = 0;
        gid_t group = 0;
        // The bytes as read (shared with the reader's copy, not copied):
        // compared whole with what is on disk later, which is cheaper than
        // any digest of them. Only the record, which cannot hold the
        // bytes, keeps a checksum (see Record).
        QByteArray content;

        // Whether the file holds the side of a record's entry given by hash
        // (empty: no file).
        bool holds(const QByteArray &hash) const;
        bool operator==(const Fingerprint &other) const;
        bool operator!=(const Fingerprint &other) const { return !(*this == other); }
    };

    // One live file and the content that replaces it; base is the live file
    // as its new content was made from it (readLive()). removes: the live
    // file goes, and content is not used (an Undo of the change that made
    // the file).
    struct Change
    {
        QByteArray live; // names in the association directory
        QByteArray copy;
        Fingerprint base;
        QByteArray content;
        bool removes = false;
    };

    // What the commit's record says of it (see Record), and, for an Undo,
    // the bytes of the undo record it takes back: that record, and only
    // that one, is used up with it.
    struct Intent
    {
        Record::Kind kind = Record::Change;
        QByteArray usedRecord;
    };

    enum Result {
        Committed, // every live file holds its new content, on disk
        Refused, // nothing changed, nothing left to complete; error says why
        Unconfirmed // may be decided, not known to be complete: recovery finishes it
    };

    static constexpr const char *lockName = ".corvane.lock";
    static constexpr const char *journalName = ".corvane.journal";
    static constexpr const char *undoName = ".corvane.undo";
    // Where a record keeps the old content of a live file: the journal's
    // (".corvane.journal.mime.types") while the commit is under way, the
    // undo record's once it is complete.
    static QByteArray keptName(QByteArrayView record, QByteArrayView live);

    explicit Commit(const QString &directory, PosixIo *io = PosixIo::system());

    // How long the lock is waited for while another editor holds it.
    void setLockWait(int milliseconds) { lockWait = milliseconds; }

    // Reads a file of the directory whole; fingerprint may be null for a
    // read that decides nothing (a view). A
    // missing file reads as empty and does not exist; anything that is not
    // a regular file read to its end (a directory, a link, a FIFO, a read
    // error, a file growing meanwhile, a file above its limit: PosixIo::maxFileSize,
    // Record::maxSize for the journal and the undo record) fails with the
    // file and the reason, before anything is read.
    bool readLive(const QByteArray &name, QByteArray *content, Fingerprint *fingerprint,
                  QString *error);

    // Puts the changes in place, in their order (mime.types first).
    Result commit(const QList<Change> &changes, QString *error, const Intent &intent);
    Result commit(const QList<Change> &changes, QString *error)
    {
        return commit(changes, error, Intent());
    }

    // What stood in the way of the last refused commit or read, for the
    // user's message; the error text says it in full.
    enum Cause { NoCause, Unreadable, Busy, ChangedByOther, OtherCause };
    Cause lastCause() const { return cause; }
    // The errno of the last failed call (EFBIG for a file above the size
    // limit), 0 when none is known: the user's message names its cause.
    int lastErrorCode() const { return errorCode; }
    // After commit(): what the recovery it ran first did (empty: nothing),
    // and why no undo record was kept for it (empty: one was, or none was
    // asked for).
    const QString &recoveryReport() const { return recovered; }
    const QString &droppedRecord() const { return dropped; }

    // Recovery, taking the lock. True when nothing stands in the way of the
    // next commit; report receives what was done and what could not be
    // (empty when there was nothing to do). lastCause() is Busy when
    // another editor holds the lock: it is committing, and recovers itself.
    bool recover(QString *report);
    // The same, only when a journal (or anything) stands under its name:
    // for readers, which then see a whole pair.
    bool recoverIfInterrupted(QString *report);

private:
    class Made;

    QByteArray path(const QByteArray &name) const;
    QString failure(const QByteArray &name, const char *step, int error) const;
    QString lockFailure(const CommitLock &lock);
    QString plantedFailure(const QByteArray &name, const char *kind, const char *step,
                           int error) const;
    bool removeIfThere(const QByteArray &name, bool *removed, QString *error);
    bool dropUndoRecord();
    bool writeNew(const QByteArray &name, const QByteArray &content, const Fingerprint &like,
                  PosixIo::SyncPoint point, QString *error, bool *created = nullptr);
    bool keepOld(const QByteArray &live, const QByteArray &oldHash, QString *error);
    bool replace(const Record::Entry &entry, int *code, QString *error);
    bool syncDirectory(PosixIo::SyncPoint point, QString *error);
    bool stillAsRead(const Change &change, QString *error);
    bool stillAsRead(const QList<Change> &changes, QString *error);
    bool mayReplace(const QByteArray &name, const struct stat &dir, bool fileOnly, QString *error,
                    bool *failed = nullptr);
    bool renamesAllowed(const QList<Change> &changes, QString *error);
    bool stillTheRecord(const QByteArray &used, QString *error);
    bool recordPlaceable(QString *why, bool *failed);

    // The steps of commit(), in their order.
    bool wellFormed(const QList<Change> &changes, QString *error) const;
    bool checkBeforeWriting(const QList<Change> &changes, const Intent &intent, QString *error);
    bool planJournal(const QList<Change> &changes, const Intent &intent, Record *journal,
                     QString *error) const;
    bool writeCopies(const QList<Change> &changes, Made *made, QString *error);
    bool keepOldFiles(const Record &journal, Made *made, QString *error);
    bool writeJournal(const Record &journal, Made *made, QString *error);
    bool reachCommitPoint(const QList<Change> &changes, QString *error);
    Result takeBack(Made *made, QString *error);
    bool replaceLiveFiles(const Record &journal, QString *why);
    Result completeOrLeave(const QString &reason, QString *error);
    bool syncRenames(QString *error);
    void retireJournal(const Record &journal, QString *note); // and recovery's last step

    // Recovery (recovery.cpp).
    bool clearPlanted(QString *report);
    bool readOrReport(const QByteArray &name, QByteArray *content, Fingerprint *fingerprint,
                      QString *report);
    bool syncOrReport(PosixIo::SyncPoint point, QString *report);
    bool hasLeftovers();
    bool recoverLocked(QString *report, bool *rolledBack = nullptr);
    bool completeJournal(const Record &journal, QString *report, bool *ok, bool *renamed,
                         bool *blocked, bool *undone);
    bool turnRound(const Record &journal, QString *report);
    bool cleanUp(bool journalToo, bool *removed, QString *report);

    QString directory;
    QByteArray encodedDirectory;
    PosixIo *io;
    Cause cause = NoCause;
    mutable int errorCode = 0;
    QString recovered;
    QString dropped;
    int lockWait = CommitLock::defaultWaitMs;
};

#endif
