#ifndef COMMIT_H
#define COMMIT_H

#include "posixio.h"

#include <QByteArray>
#include <QList>
#include <QString>

class Journal;

// Replaces the association files together, so that the application
// manager, and a power cut, only ever see the old pair or the new pair.
//
// Order of a commit (each step checked; any failure before step 5 leaves
// the live files as they were and removes what was made):
//   1. take the lock `.corvane.lock` (flock), so one editor commits at once;
//   2. recover from an earlier, interrupted commit;
//   3. check that each live file is still the file its copy was made from
//      (device, inode, size, modification time, mode, owner, SHA-256), and
//      that this user may rename over each (see renamesAllowed);
//   4. write each copy under its own name, created exclusively, with its
//      live file's mode and owner, and sync it;
//   5. write the journal (see Journal) under `.corvane.journal.new`, sync
//      it and the directory (so that the copies' names are on disk too),
//      check the live files again, rename the journal to `.corvane.journal`
//      and sync the directory: from here on the commit is decided, and
//      recovery completes it;
//   6. rename each copy over its live file, sync the directory, remove the
//      journal and sync the directory once more.
// Success is reported only after step 6.
//
// Recovery, under the lock: a journal under its temporary name, or one that
// does not check out, means the commit was never decided: the copies are
// removed. A valid journal is completed, file by file: a live file already
// holding its new content is left, one still holding its old content gets
// its copy, provided the copy holds the new content; a live file holding
// neither was changed by someone else and is never overwritten. Without a
// journal, copies left over are removed and the live files left alone.
// Every step of recovery can be cut and run again. A decided commit that can
// never be completed, because a rename is one this user may not do, is
// turned round instead: the old contents, kept in the undo record, become
// the copies of a journal going back, which replaces the first journal and
// is completed the same way. No one is left with a mixed pair, or with an
// editor that refuses every later commit.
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
        QByteArray hash; // SHA-256, hex

        bool operator==(const Fingerprint &other) const;
        bool operator!=(const Fingerprint &other) const { return !(*this == other); }
    };

    // One live file and the content that replaces it; base is the live file
    // as its new content was made from it (readLive()).
    struct Change
    {
        QByteArray live; // names in the association directory
        QByteArray copy;
        Fingerprint base;
        QByteArray content;
    };

    enum Result {
        Committed,  // every live file holds its new content, on disk
        Refused,    // nothing changed; error says why
        Unconfirmed // decided, but not known to be complete: recovery finishes it
    };

    static constexpr const char *lockName = ".corvane.lock";
    static constexpr const char *journalName = ".corvane.journal";
    static constexpr const char *journalTempName = ".corvane.journal.new";
    static constexpr const char *undoName = ".corvane.undo";
    static constexpr const char *undoTempName = ".corvane.undo.new";
    // The largest file read (the association files, the journal, the undo
    // record): far above any phone's, and small enough that a commit's
    // copies of it fit in memory.
    static constexpr qint64 maxFileSize = 64 * 1024 * 1024;

    explicit Commit(const QString &directory, PosixIo *io = PosixIo::system());

    // Reads a live file whole; fingerprint may be null for a read that
    // decides nothing (a view), which then skips the hash. A missing file
    // reads as empty and does not exist; anything that is not a regular file read to its end (a
    // directory, a link, a FIFO, a read error, a file growing meanwhile, a
    // file above maxFileSize) fails with the file and the reason.
    bool readLive(const QByteArray &name, QByteArray *content, Fingerprint *fingerprint,
                  QString *error);

    // Puts the changes in place, in their order (mime.types first). undo,
    // when given, is written beside the copies before the commit point and
    // takes the name `.corvane.undo` once the commit is decided, so that a
    // cut or a refusal leaves the old record or the new one (see
    // UndoRecord), never neither.
    Result commit(const QList<Change> &changes, QString *error,
                  const QByteArray *undo = nullptr);

    // What stood in the way of the last refused commit or read, for the
    // user's message; the error text says it in full.
    enum Cause { NoCause, Unreadable, Busy, ChangedByOther, OtherCause };
    Cause lastCause() const { return cause; }
    // The errno of the last failed call (EFBIG for a file above the size
    // limit), 0 when none is known: the user's message names its cause.
    int lastErrorCode() const { return errorCode; }

    // Removes the undo record once it has been used.
    bool removeUndoRecord(QString *error);

    // Recovery, taking the lock. True when nothing stands in the way of the
    // next commit; report receives what was done and what could not be
    // (empty when there was nothing to do).
    bool recover(QString *report);

private:
    QByteArray path(const QByteArray &name) const;
    QString failure(const QByteArray &name, const char *step, int error) const;
    bool lock(int *fd, QString *error);
    void unlock(int fd);
    bool removeIfThere(const QByteArray &name, bool *removed, QString *error);
    bool writeNew(const QByteArray &name, const QByteArray &content, const Fingerprint &like,
                  PosixIo::SyncPoint point, QString *error);
    bool syncDirectory(PosixIo::SyncPoint point, QString *error);
    bool stillAsRead(const Change &change, QString *error);
    bool renamesAllowed(const QList<Change> &changes, QString *error);
    bool hasLeftovers();
    bool recoverLocked(QString *report, bool *rolledBack = nullptr);
    bool completeJournal(const Journal &journal, QString *report, bool *ok, bool *renamed,
                         bool *blocked);
    bool turnRound(const Journal &journal, Journal *back, QString *report);
    bool placeUndoRecord(const Journal &journal, QString *report);
    void rollBack(const QList<QByteArray> &made);

    QString directory;
    QByteArray encodedDirectory;
    PosixIo *io;
    Cause cause = NoCause;
    mutable int errorCode = 0;
};

#endif
