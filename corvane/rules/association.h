#ifndef ASSOCIATION_H
#define ASSOCIATION_H

#include "commit.h"
#include "history.h"
#include "posixio.h"
#include "usermime.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

class Record;

// The association work on one association directory: what an application
// claims, and adding or removing an extension, each change committed through
// Commit. The window, the command line and the crash tests all go through
// this class, so that the code they exercise is the code that ships.
//
// A change is decided on one reading of the pair: the bytes of UserMime and
// mime.types that say whether the application has a type are the bytes its
// copies are made from, and the ones the commit checks the live files
// against. Apply runs in three steps (read, planAddition, commitAddition)
// so that the window can ask the user between plan and commit; add() runs
// the same steps in a row and asks nothing.
class Association
{
public:
    enum Outcome {
        Ready, // planAddition: nothing stands in the way
        Written, // committed, on disk
        Unconfirmed, // decided, not known to be on disk: recovery completes it
        NothingToApply, // the answers do not fit the application's case
        AlreadyListed, // the application's type lists the extension already
        TypeTaken, // a new type would take a name mime.types already has
        ListedElsewhere, // another type lists the extension (type names it)
        NotListed, // remove: the application's type does not list it
        NoType, // remove: the application claims no type
        NoUsableType, // the claim has no header to take its type from
        NothingToUndo, // undo: no record of a last change
        ChangedSince, // undo: the files are no longer the pair it wrote
        AlreadyDefault, // makeDefault: no other type lists the extension
        Refused // a file cannot be read, or the commit refused
    };

    struct Result
    {
        Outcome outcome = Refused;
        // The type written to; for TypeTaken and ListedElsewhere the type
        // that stands in the way.
        QByteArray type;
        // For Refused, Unconfirmed and NoUsableType: the file and why.
        QString reason;
        // For Refused: what stood in the way, for the user's message.
        Commit::Cause cause = Commit::NoCause;
        // For Refused and Unconfirmed: the errno of the call that failed
        // (EFBIG: a file above the size limit), 0 when none is known.
        int error = 0;
        // What the recovery that the commit ran first did (empty: nothing);
        // and why no undo record was kept for the change (empty: one was).
        QString recovery;
        QString droppedRecord;
        // planAddition, add: an extension already listed that differs from
        // the new one only in case (the first found).
        QByteArray caseTwin;
        // makeDefault: the types the extension was taken off.
        QList<QByteArray> takenFrom;
        // Why the change could not be kept in the history (empty: it was).
        QString droppedHistory;
    };

    explicit Association(const QString &directory, PosixIo *io = PosixIo::system());

    // A dry run: with a preview set, add(), remove() and undo() write
    // nothing (no recovery either) and, where they would commit, leave the
    // files' contents before and after in the preview and give Ready.
    struct Preview
    {
        struct File
        {
            QByteArray name;
            QByteArray before;
            QByteArray after;
            bool existed = true; // before: there was a file
            bool removed = false; // after: there is none
        };
        QList<File> files;
    };
    void setPreview(Preview *preview) { this->preview = preview; }

    // How long the commit lock is waited for while another editor holds it
    // (0: refused at once).
    void setLockWait(int milliseconds) { lockWait = milliseconds; }

    // Finishes or undoes a commit that was cut short (see Commit::recover).
    bool recover(QString *report);

    // The claim of appId in UserMime as it is now; an unreadable file finds
    // none (the questions asked at Edit depend on nothing more).
    UserMime::Claim lookup(QByteArrayView appId);

    // Recovery, then one reading of both files. False, with the file and the
    // reason, when either cannot be read: nothing may then be decided.
    bool read(QString *error, QString *recoveryReport = nullptr);
    // The same reading for views and check-ups of the files: it writes
    // nothing unless a commit was cut short, which it first completes (or
    // takes back) where it can, so that no reader sees half a change. Nothing can be
    // committed on it: it has no fingerprints, whose hashes a view need not
    // pay for.
    bool peek(QString *error, QString *unreadableFile = nullptr);
    // The errno of the last read or peek that failed (see Result::error).
    int lastReadError() const { return readError; }
    // Lets the reading go without committing anything.
    void discard();
    // The application's claim in that reading.
    UserMime::Claim claimOf(QByteArrayView appId) const;
    // Whether the answers of an Edit fit the application's case: an
    // extension, and for an application that claims no type a description
    // to name the new one.
    static bool answersFit(const UserMime::Claim &claim, QByteArrayView description,
                           QByteArrayView extension);
    // The type an addition goes to: the claim's, or for an application that
    // claims none, the new type named after description.
    static QByteArray typeOf(const UserMime::Claim &claim, QByteArrayView description);

    // What adding extension for appId would write, decided on the reading
    // under way (see read()).
    struct Addition
    {
        // Ready: nothing stands in the way. ListedElsewhere: another type
        // lists the extension; the copies are made all the same, for a
        // user who wants it added here too. Anything else: no copies.
        Result verdict;
        UserMime::Claim claim; // appId's claim in the reading
        QByteArray type; // typeOf(claim, description)
        QByteArray extension;
        QByteArray claimsCopy; // the new UserMime, for a new type only
        QByteArray typesCopy; // the new mime.types
        bool newType() const { return !claim.found; }
        // Whether it may be committed; force: though another type lists it.
        bool committable(bool force = false) const
        {
            return verdict.outcome == Ready || (force && verdict.outcome == ListedElsewhere);
        }
    };
    Addition planAddition(QByteArrayView appId, QByteArrayView description,
                          QByteArrayView extension) const;
    // Commits a committable plan made on the reading under way: mime.types
    // first (see commitComposed in the source), UserMime too for a new
    // type, keeping what it replaces for Undo. The reading is spent either
    // way.
    Result commitAddition(const Addition &plan);

    // Edit then Apply for appId, in one call. force: add an extension that
    // another type already lists. A file changed by another process between
    // the reading and the commit is read again and the change decided anew,
    // for as long as the lock is waited for (see setLockWait).
    Result add(QByteArrayView appId, QByteArrayView description, QByteArrayView extension,
               bool force = false);
    // Takes extension off the line of appId's type; the line and the claim
    // stay.
    Result remove(QByteArrayView appId, QByteArrayView extension);
    // Moves extension, in one commit of mime.types, from every other type's
    // line to the line of appId's type (which gains it if it lacks it), so
    // that the application opens those files. NoType when the application
    // claims none; AlreadyDefault when no other type lists it and the type
    // does.
    Result makeDefault(QByteArrayView appId, QByteArrayView extension);

    // Who opens files ending in extension now: the type of the first line
    // of mime.types that lists it (the line the application manager goes
    // by), and the AppIDs that claim that type, in the reading under way if
    // there is one, else read without writing; an empty type when no line
    // lists it or a file cannot be read.
    struct Opener
    {
        QByteArray type;
        QList<QByteArray> appIds;
    };
    Opener openerOf(QByteArrayView extension);

    // Puts back the pair as it stood before the last change that kept an
    // undo record, provided the files are still the pair that change wrote;
    // the record is used up. Without one, steps back through the history:
    // undoTo() the newest change not yet taken back.
    Result undo();
    // Puts back the pair as it stood before change `number` of the history
    // (and every change after it), provided the files are still what the
    // history's newest change left.
    Result undoTo(int number);
    // Whether the pair is no longer the one that the last change (by the
    // window, the command line or an Undo) wrote, as its undo record knows
    // it: then another program changed it since, and undo() refuses. False
    // without a record, or when a file cannot be read. file: the first file
    // found changed.
    bool changedSinceLastChange(QString *file = nullptr);

    // What appId is associated with now, read without writing.
    struct View
    {
        bool readable = false;
        QString reason; // when not readable: the file and why
        QString unreadableFile; // its name (UserMime or mime.types)
        UserMime::Claim claim;
        QList<QByteArray> extensions;
    };
    View view(QByteArrayView appId);

    const QByteArray &claimsBytes() const { return reading.userMime; }
    const QByteArray &typesBytes() const { return reading.mimeTypes; }

private:
    struct Copy
    {
        bool ready = false;
        QByteArray content;
    };
    struct Reading
    {
        bool valid = false; // read for a change: fingerprints taken
        bool peeked = false; // read to look at only
        QByteArray userMime;
        Commit::Fingerprint userPrint;
        QByteArray mimeTypes;
        Commit::Fingerprint mimePrint;
    };

    Result refused(const QString &reason, Commit::Cause cause = Commit::OtherCause);
    // Commits the copies made, mime.types's alone or with UserMime's.
    Result commitComposed(bool withClaims);
    template<typename Once>
    Result retriedWhileOthersCommit(Once once);
    Result addOnce(QByteArrayView appId, QByteArrayView description, QByteArrayView extension,
                   bool force);
    Result removeOnce(QByteArrayView appId, QByteArrayView extension);
    // A reading and appId's claim in it, when the claim has a type to work
    // on; otherwise the reading is let go and *result says why (NoType,
    // NoUsableType, Refused).
    bool readTypedClaim(QByteArrayView appId, UserMime::Claim *claim, Result *result);
    // Undo refused: file was changed by another program since.
    Result changedSince(const QByteArray &file);
    Result commitChanges(const QList<Commit::Change> &changes, const Commit::Intent &intent);
    void keepInHistory(const QList<Commit::Change> &changes, const Commit::Intent &intent,
                       Result *result);
    Result undoRecord(const QByteArray &bytes, const Record &record);
    bool readPair(bool withFingerprints, QString *error, QString *unreadableFile);
    QString filePath(const char *name) const;
    QString noUsableType(const UserMime::Claim &claim) const;
    // The first file of the record that the reading no longer matches, or
    // empty when both still are what the record's change wrote.
    QByteArray changedFile(const Record &record) const;
    // The first file that the reading no longer holds as the history's
    // newest change of it left it; empty when both are as they were left.
    QByteArray changedSinceHistory(const QList<History::Entry> &entries) const;

    QString directory;
    PosixIo *io;
    Reading reading;
    Copy userCopy;
    Copy mimeCopy;
    int readError = 0;
    Preview *preview = nullptr;
    int lockWait = CommitLock::defaultWaitMs;
    // What the change being committed is, for the history; and for an
    // Undo, the change it goes back to before.
    QByteArray what;
    int undoes = 0;
    Result previewed(const QList<Commit::Change> &changes);
};

#endif
