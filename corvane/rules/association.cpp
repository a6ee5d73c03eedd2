#include "association.h"

#include "mimetypes.h"
#include "history.h"
#include "linesplitter.h"
#include "record.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

namespace {

// An extension of the table equal to extension but for the case of its
// ASCII letters, and not equal to it; empty when there is none. The
// application manager may tell the two apart or not: either way one of
// them is likely a slip.
QByteArray caseTwinOf(QByteArrayView mimeTypes, QByteArrayView extension)
{
    QByteArrayView line;
    LineSplitter lines(mimeTypes);
    while (lines.next(&line)) {
        if (MimeTypes::isComment(line))
            continue;
        const QList<QByteArrayView> parts = MimeTypes::fields(line);
        for (qsizetype i = 1; i < parts.size(); ++i) {
            if (parts.at(i) != extension
                && parts.at(i).compare(extension, Qt::CaseInsensitive) == 0)
                return parts.at(i).toByteArray();
        }
    }
    return QByteArray();
}

} // namespace

Association::Association(const QString &directory, PosixIo *io) : directory(directory), io(io) { }

bool Association::recover(QString *report)
{
    Commit commit(directory, io);
    commit.setLockWait(lockWait);
    return commit.recover(report);
}

UserMime::Claim Association::lookup(QByteArrayView appId)
{
    QByteArray userMime;
    QString unread;
    // The reason for a failure is dropped. The bytes go into a local, not into the reading, so a
    // lookup does not disturb a change that is under way.
    if (!Commit(directory, io).readLive("UserMime", &userMime, nullptr, &unread))
        return UserMime::Claim();
    return UserMime::findClaim(userMime, appId);
}

bool Association::read(QString *error, QString *recoveryReport)
{
    // Whatever recovery reports, the commit recovers again before it
    // decides, and refuses if it must. A lock held by another editor means
    // that editor is committing and recovers first itself: nothing to say.
    QString report;
    // A dry run writes nothing, a recovery included.
    if (!preview) {
        Commit commit(directory, io);
        // Not waited for: the editor that holds it recovers first itself.
        commit.setLockWait(0);
        if (!commit.recover(&report) && commit.lastCause() == Commit::Busy)
            report.clear();
    }
    if (recoveryReport)
        *recoveryReport = report;
    return readPair(true, error, nullptr);
}

bool Association::peek(QString *error, QString *unreadableFile)
{
    // A commit cut short is completed (or taken back) before the pair is
    // looked at, so that no reader sees half of it; with nothing left over
    // this writes nothing. Not in a dry run, which writes nothing at all.
    // Where recovery cannot run (a folder this user may not write), the
    // files are shown as they are: a view decides nothing.
    if (!preview) {
        QString report;
        Commit commit(directory, io);
        commit.setLockWait(0);
        commit.recoverIfInterrupted(&report);
    }
    const bool read = readPair(false, error, unreadableFile);
    // Not a reading a change may be decided on.
    reading.valid = false;
    reading.peeked = read;
    return read;
}

// Fills the reading with both files or leaves it empty. A caller never sees one file's bytes
// without the other's.
bool Association::readPair(bool withFingerprints, QString *error, QString *unreadableFile)
{
    discard();
    readError = 0;
    Commit commit(directory, io);
    for (const char *name : {"UserMime", "mime.types"}) {
        const bool claims = qstrcmp(name, "UserMime") == 0;
        Commit::Fingerprint *print = claims ? &reading.userPrint : &reading.mimePrint;
        if (!commit.readLive(name, claims ? &reading.userMime : &reading.mimeTypes,
                             withFingerprints ? print : nullptr, error)) {
            // If mime.types fails after UserMime was read, the bytes of UserMime go as well.
            discard();
            // The code is kept outside the reading so that it outlives discard(): refused()
            // discards first and copies it afterwards.
            readError = commit.lastErrorCode();
            if (unreadableFile)
                *unreadableFile = QString::fromLatin1(name);
            return false;
        }
    }
    reading.valid = true;
    return true;
}

void Association::discard()
{
    // The copies must go with the reading they were made from. One left ready could be committed
    // under the fingerprints of a later reading and overwrite what that reading had found.
    reading = Reading();
    userCopy = Copy();
    mimeCopy = Copy();
}

UserMime::Claim Association::claimOf(QByteArrayView appId) const
{
    // Without a reading the answer looks the same as for an application that claims nothing, so a
    // caller has to know that the reading succeeded before acting on it.
    return reading.valid || reading.peeked ? UserMime::findClaim(reading.userMime, appId)
                                           : UserMime::Claim();
}

bool Association::answersFit(const UserMime::Claim &claim, QByteArrayView description,
                             QByteArrayView extension)
{
    return !extension.isEmpty() && (claim.found || !description.isEmpty());
}

QByteArray Association::typeOf(const UserMime::Claim &claim, QByteArrayView description)
{
    return claim.found ? claim.type : MimeTypes::typeFor(description);
}

Association::Addition Association::planAddition(QByteArrayView appId, QByteArrayView description,
                                                QByteArrayView extension) const
{
    Addition plan;
    Result &verdict = plan.verdict;
    if (!reading.valid) {
        verdict.outcome = Refused;
        verdict.reason = QStringLiteral("%1: the association files were not read").arg(directory);
        return plan;
    }
    plan.claim = claimOf(appId);
    plan.type = typeOf(plan.claim, description);
    plan.extension = extension.toByteArray();
    if (appId.isEmpty() || !answersFit(plan.claim, description, extension)) {
        verdict.outcome = NothingToApply;
        return plan;
    }
    if (plan.claim.found && !plan.claim.hasUsableType()) {
        // Without a header above the claim there is no type to extend: the
        // key would be empty (matching every line) or another type's.
        verdict.outcome = NoUsableType;
        verdict.reason = noUsableType(plan.claim);
        return plan;
    }
    if (plan.claim.found
        && MimeTypes::extensionsOf(reading.mimeTypes, plan.type).contains(extension)) {
        verdict.outcome = AlreadyListed;
        verdict.type = plan.type;
        return plan;
    }
    if (!plan.claim.found && MimeTypes::hasLineOf(reading.mimeTypes, plan.type)) {
        verdict.outcome = TypeTaken;
        verdict.type = plan.type;
        return plan;
    }
    verdict.caseTwin = caseTwinOf(reading.mimeTypes, extension);
    const QByteArray other = MimeTypes::typeListing(reading.mimeTypes, extension, plan.type);
    verdict.outcome = other.isEmpty() ? Ready : ListedElsewhere;
    verdict.type = other.isEmpty() ? plan.type : other;
    if (plan.newType()) {
        plan.claimsCopy = UserMime::addClaim(reading.userMime, plan.type, appId);
        plan.typesCopy = MimeTypes::addType(reading.mimeTypes, plan.type, extension);
    } else {
        plan.typesCopy = MimeTypes::addExtension(reading.mimeTypes, plan.type, extension);
    }
    return plan;
}

Association::Result Association::commitAddition(const Addition &plan)
{
    if (!reading.valid || !plan.committable(true))
        return refused(
                QStringLiteral("%1: no copy of the association files was made").arg(directory));
    userCopy = {plan.newType(), plan.claimsCopy};
    mimeCopy = {true, plan.typesCopy};
    what = "add " + plan.extension + " to " + (plan.newType() ? "new " + plan.type : plan.type);
    undoes = 0;
    Result result = commitComposed(plan.newType());
    result.type = plan.type;
    result.caseTwin = plan.verdict.caseTwin;
    return result;
}

QString Association::filePath(const char *name) const
{
    QString path = directory;
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path + QLatin1String(name);
}

QString Association::noUsableType(const UserMime::Claim &claim) const
{
    return QStringLiteral("%1: the claim on line %2 names no usable type")
            .arg(filePath("UserMime"))
            .arg(claim.line + 1);
}

Association::Result Association::previewed(const QList<Commit::Change> &changes)
{
    preview->files.clear();
    for (const Commit::Change &change : changes) {
        const bool types = change.live == "mime.types";
        preview->files.append({change.live, types ? reading.mimeTypes : reading.userMime,
                               change.content, change.base.exists, change.removes});
    }
    discard();
    Result result;
    result.outcome = Ready;
    return result;
}

Association::Result Association::changedSince(const QByteArray &file)
{
    discard();
    Result result;
    result.outcome = ChangedSince;
    result.reason = QStringLiteral("%1: changed since the last change; not undone")
                            .arg(filePath(file.constData()));
    return result;
}

Association::Result Association::refused(const QString &reason, Commit::Cause cause)
{
    discard();
    Result result;
    result.outcome = Refused;
    result.reason = reason;
    result.cause = cause;
    if (cause == Commit::Unreadable)
        result.error = readError;
    return result;
}

Association::Result Association::commitComposed(bool withClaims)
{
    // A peeked reading stops here as well: it has no fingerprints for the commit to check the live
    // files against.
    if (!reading.valid || !mimeCopy.ready || (withClaims && !userCopy.ready))
        return refused(
                QStringLiteral("%1: no copy of the association files was made").arg(directory));
    // The pair is replaced together (see Commit). mime.types still goes
    // first: should another process change the claims file while an
    // interrupted commit waits for recovery, the pair can only be half
    // completed, and a type line without a claim is the harmless half: the
    // application still has no association. A claim on a type without a
    // line would be the other half.
    QList<Commit::Change> changes;
    changes.append({"mime.types", "tempmime", reading.mimePrint, mimeCopy.content});
    if (withClaims)
        changes.append({"UserMime", "tempuser", reading.userPrint, userCopy.content});
    return commitChanges(changes, Commit::Intent());
}

Association::Result Association::commitChanges(const QList<Commit::Change> &changes,
                                               const Commit::Intent &intent)
{
    if (preview)
        return previewed(changes);
    QString error;
    Commit commit(directory, io);
    commit.setLockWait(lockWait);
    const Commit::Result committed = commit.commit(changes, &error, intent);
    Result result;
    result.droppedRecord = commit.droppedRecord();
    if (committed == Commit::Committed)
        keepInHistory(changes, intent, &result);
    what.clear();
    undoes = 0;
    discard();
    result.reason = error;
    result.error = commit.lastErrorCode();
    result.recovery = commit.recoveryReport();
    if (committed == Commit::Refused)
        result.cause =
                commit.lastCause() == Commit::NoCause ? Commit::OtherCause : commit.lastCause();
    result.outcome = committed == Commit::Committed ? Written
            : committed == Commit::Unconfirmed      ? Unconfirmed
                                                    : Refused;
    return result;
}

// A change that another editor made between this one's reading and its
// commit refuses the commit; add and remove, which decide on their own
// reading, then read and decide again, for as long as the lock would be
// waited for: as if the command had been given a moment later.
template<typename Once>
Association::Result Association::retriedWhileOthersCommit(Once once)
{
    const QDeadlineTimer deadline(lockWait);
    for (;;) {
        Result result = once();
        if (result.outcome != Refused || result.cause != Commit::ChangedByOther
            || deadline.hasExpired())
            return result;
        QThread::msleep(10);
    }
}

Association::Result Association::add(QByteArrayView appId, QByteArrayView description,
                                     QByteArrayView extension, bool force)
{
    return retriedWhileOthersCommit([&] { return addOnce(appId, description, extension, force); });
}

Association::Result Association::remove(QByteArrayView appId, QByteArrayView extension)
{
    return retriedWhileOthersCommit([&] { return removeOnce(appId, extension); });
}

Association::Result Association::addOnce(QByteArrayView appId, QByteArrayView description,
                                         QByteArrayView extension, bool force)
{
    QString error;
    if (!read(&error))
        return refused(error, Commit::Unreadable);
    const Addition plan = planAddition(appId, description, extension);
    if (!plan.committable(force)) {
        discard();
        return plan.verdict;
    }
    return commitAddition(plan);
}

bool Association::readTypedClaim(QByteArrayView appId, UserMime::Claim *claim, Result *result)
{
    QString error;
    if (!read(&error)) {
        *result = refused(error, Commit::Unreadable);
        return false;
    }
    *claim = claimOf(appId);
    if (claim->hasUsableType())
        return true;
    discard();
    result->outcome = claim->found ? NoUsableType : NoType;
    if (claim->found)
        result->reason = noUsableType(*claim);
    return false;
}

Association::Result Association::makeDefault(QByteArrayView appId, QByteArrayView extension)
{
    UserMime::Claim claim;
    Result result;
    // With no extension there is nothing to open: as with no type.
    if (!readTypedClaim(extension.isEmpty() ? QByteArrayView() : appId, &claim, &result))
        return result;
    // Every other type that lists it loses it; the first line to list it
    // is then the type's own.
    QByteArray table = reading.mimeTypes;
    QList<QByteArray> others;
    for (QByteArray other = MimeTypes::typeListing(table, extension, claim.type); !other.isEmpty();
         other = MimeTypes::typeListing(table, extension, claim.type)) {
        table = MimeTypes::removeExtension(table, other, extension);
        others.append(other);
    }
    if (!MimeTypes::extensionsOf(table, claim.type).contains(extension))
        table = MimeTypes::addExtension(table, claim.type, extension);
    else if (others.isEmpty()) {
        discard();
        result.outcome = AlreadyDefault;
        result.type = claim.type;
        return result;
    }
    mimeCopy.content = table;
    mimeCopy.ready = true;
    what = "make " + claim.type + " open " + extension.toByteArray();
    undoes = 0;
    result = commitComposed(false);
    result.type = claim.type;
    result.takenFrom = others;
    return result;
}

Association::Opener Association::openerOf(QByteArrayView extension)
{
    Opener opener;
    // A reading under way (Apply asking its question) is the one looked at
    // and is kept; otherwise the files are looked at as they are now.
    const bool ownReading = !reading.valid && !reading.peeked;
    QString error;
    if (!ownReading || peek(&error)) {
        opener.type = MimeTypes::typeListing(reading.mimeTypes, extension);
        if (!opener.type.isEmpty())
            opener.appIds = UserMime::claimantsOf(reading.userMime, opener.type);
    }
    if (ownReading)
        discard();
    return opener;
}

Association::Result Association::removeOnce(QByteArrayView appId, QByteArrayView extension)
{
    UserMime::Claim claim;
    Result result;
    if (!readTypedClaim(appId, &claim, &result))
        return result;
    int removed = 0;
    const QByteArray table =
            MimeTypes::removeExtension(reading.mimeTypes, claim.type, extension, &removed);
    if (removed == 0) {
        discard();
        result.outcome = NotListed;
        result.type = claim.type;
        return result;
    }
    mimeCopy.content = table;
    mimeCopy.ready = true;
    what = "remove " + extension.toByteArray() + " from " + claim.type;
    undoes = 0;
    result = commitComposed(false);
    result.type = claim.type;
    return result;
}

Association::View Association::view(QByteArrayView appId)
{
    View view;
    // Replaces any reading in progress, and the discard below drops the copies too, so a view must
    // not be taken between read() and commitComposed().
    view.readable = peek(&view.reason, &view.unreadableFile);
    if (view.readable) {
        view.claim = claimOf(appId);
        if (view.claim.hasUsableType())
            view.extensions = MimeTypes::extensionsOf(reading.mimeTypes, view.claim.type);
    }
    discard();
    return view;
}

void Association::keepInHistory(const QList<Commit::Change> &changes, const Commit::Intent &intent,
                                Result *result)
{
    Record record;
    record.kind = intent.kind;
    QList<History::OldFile> before;
    for (const Commit::Change &change : changes) {
        record.entries.append(
                {change.live, change.base.exists ? Record::hash(change.base.content) : QByteArray(),
                 change.removes ? QByteArray() : Record::hash(change.content)});
        const bool types = change.live == "mime.types";
        before.append({change.live, change.base.exists,
                       types ? reading.mimeTypes : reading.userMime, change.base.device,
                       change.base.inode});
    }
    History history(directory, io);
    if (undoes < 0) {
        // The Undo of the undo record: of the history's newest change, when
        // that is the change the record stands for.
        const QList<History::Entry> entries = history.entries();
        const int last = History::lastUndoable(entries);
        undoes = 0;
        for (const History::Entry &entry : entries) {
            if (entry.number == last && entry.usable) {
                QList<Record::Entry> undone;
                for (const Record::Entry &side : record.entries)
                    undone.append({side.live, side.newHash, side.oldHash});
                if (entry.record.entries == undone)
                    undoes = last;
            }
        }
        if (undoes > 0)
            what = "undo to before " + QByteArray::number(undoes);
    }
    QString why;
    if (!history.keep(record, before, undoes, what.isEmpty() ? QByteArray("change") : what,
                      QDateTime::currentSecsSinceEpoch(), &why))
        result->droppedHistory = why;
    else if (intent.kind == Record::Change)
        // Undo takes the change back from the history: no undo record lost.
        result->droppedRecord.clear();
}

Association::Result Association::undo()
{
    QString error;
    if (!read(&error))
        return refused(error, Commit::Unreadable);
    Result result;
    QByteArray bytes;
    Commit::Fingerprint seen;
    Commit commit(directory, io);
    if (!commit.readLive(Commit::undoName, &bytes, &seen, &error))
        return refused(error, Commit::Unreadable);
    Record record;
    QString why;
    const bool hasRecord =
            seen.exists && Record::parse(bytes, &record, &why) && record.kind != Record::Undo;
    // The undo record stands for the last change while the files are what
    // it wrote; once they are not (an undo further back left it, or the
    // change is taken back), the history decides.
    if (!hasRecord || !changedFile(record).isEmpty()) {
        const QList<History::Entry> entries = History(directory, io).entries();
        const int last = History::lastUndoable(entries);
        if (last > 0) {
            discard();
            return undoTo(last);
        }
        // Every change of the history taken back, with the files as its
        // newest Undo left them: a record left from before is outdated.
        if (hasRecord && !entries.isEmpty() && changedSinceHistory(entries).isEmpty()) {
            discard();
            result.outcome = NothingToUndo;
            return result;
        }
    }
    if (!hasRecord) {
        discard();
        result.outcome = NothingToUndo;
        if (seen.exists && why.size())
            result.reason = QStringLiteral("%1: %2").arg(filePath(Commit::undoName), why);
        return result;
    }
    return undoRecord(bytes, record);
}

Association::Result Association::undoRecord(const QByteArray &bytes, const Record &record)
{
    Result result;
    QString error;
    Commit commit(directory, io);
    // Only the pair that the last change wrote is put back: a file changed
    // since by another program keeps that program's change.
    const QByteArray changed = changedFile(record);
    if (!changed.isEmpty())
        return changedSince(changed);
    QList<Commit::Change> changes;
    // mime.types first, as in every commit.
    for (const char *live : {"mime.types", "UserMime"}) {
        for (const Record::Entry &entry : std::as_const(record.entries)) {
            if (entry.live != live)
                continue;
            const bool types = entry.live == "mime.types";
            const Commit::Fingerprint &now = types ? reading.mimePrint : reading.userPrint;
            Commit::Change change{entry.live, types ? "tempmime" : "tempuser", now, {}};
            change.removes = entry.oldHash.isEmpty();
            if (!change.removes) {
                // The old file, kept beside the record under its own name.
                const QByteArray kept = Commit::keptName(Commit::undoName, entry.live);
                Commit::Fingerprint old;
                if (!commit.readLive(kept, &change.content, &old, &error))
                    return refused(error, Commit::Unreadable);
                if (!old.exists || !Record::matches(old.content, entry.oldHash)) {
                    discard();
                    result.outcome = NothingToUndo;
                    result.reason =
                            QStringLiteral("%1: the old content of %2 is not kept")
                                    .arg(filePath(kept.constData()), QString::fromUtf8(live));
                    return result;
                }
            }
            changes.append(change);
        }
    }
    Commit::Intent intent;
    intent.kind = Record::Undo;
    intent.usedRecord = bytes;
    // Which change of the history this is the Undo of is found once the
    // Undo is committed: nothing but the commit is read before then.
    undoes = -1;
    what = "undo";
    return commitChanges(changes, intent);
}

Association::Result Association::undoTo(int number)
{
    QString error;
    if (!read(&error))
        return refused(error, Commit::Unreadable);
    Result result;
    History history(directory, io);
    QString damaged;
    const QList<History::Entry> entries = history.entries(&damaged);
    qsizetype from = -1;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (entries.at(i).number == number)
            from = i;
    }
    if (from < 0) {
        discard();
        result.outcome = NothingToUndo;
        result.reason = damaged.isEmpty() ? QStringLiteral("%1: no change %2 in the history")
                                                    .arg(filePath(History::indexName))
                                                    .arg(number)
                                          : damaged;
        return result;
    }
    const QByteArray changed = changedSinceHistory(entries);
    if (!changed.isEmpty())
        return changedSince(changed);
    QList<Commit::Change> changes;
    // mime.types first, as in every commit.
    for (const char *live : {"mime.types", "UserMime"}) {
        const bool types = qstrcmp(live, "mime.types") == 0;
        const Commit::Fingerprint &now = types ? reading.mimePrint : reading.userPrint;
        // The state before `number`: the old side of the first change from
        // there on that touched the file.
        const Record::Entry *first = nullptr;
        int firstNumber = 0;
        for (qsizetype i = from; i < entries.size(); ++i) {
            const History::Entry &entry = entries.at(i);
            if (!entry.usable) {
                discard();
                result.outcome = NothingToUndo;
                result.reason = entry.why;
                return result;
            }
            for (const Record::Entry &side : entry.record.entries) {
                if (side.live != live)
                    continue;
                if (!first) {
                    first = &side;
                    firstNumber = entry.number;
                }
            }
        }
        if (!first)
            continue;
        Commit::Change change{live, types ? "tempmime" : "tempuser", now, {}};
        change.removes = first->oldHash.isEmpty();
        if (change.removes ? !now.exists : Record::matches(now.content, first->oldHash))
            continue; // already as it was
        if (!change.removes
            && !history.oldContent(firstNumber, live, first->oldHash, &change.content, &error)) {
            discard();
            result.outcome = NothingToUndo;
            result.reason = error;
            return result;
        }
        changes.append(change);
    }
    if (changes.isEmpty()) {
        discard();
        result.outcome = NothingToUndo;
        result.reason = QStringLiteral("%1: the files are as they were before change %2")
                                .arg(directory)
                                .arg(number);
        return result;
    }
    Commit::Intent intent;
    intent.kind = Record::Undo;
    what = "undo to before " + QByteArray::number(number);
    undoes = number;
    return commitChanges(changes, intent);
}

QByteArray Association::changedSinceHistory(const QList<History::Entry> &entries) const
{
    for (const char *live : {"mime.types", "UserMime"}) {
        const Commit::Fingerprint &now =
                qstrcmp(live, "mime.types") == 0 ? reading.mimePrint : reading.userPrint;
        for (qsizetype i = entries.size() - 1; i >= 0; --i) {
            const Record::Entry *newest = nullptr;
            for (const Record::Entry &side : entries.at(i).record.entries) {
                if (side.live == live)
                    newest = &side;
            }
            if (!newest)
                continue;
            if (newest->newHash.isEmpty()
                        ? now.exists
                        : !now.exists || !Record::matches(now.content, newest->newHash))
                return live;
            break;
        }
    }
    return QByteArray();
}

QByteArray Association::changedFile(const Record &record) const
{
    for (const char *live : {"mime.types", "UserMime"}) {
        for (const Record::Entry &entry : record.entries) {
            if (entry.live != live)
                continue;
            const Commit::Fingerprint &now =
                    entry.live == "mime.types" ? reading.mimePrint : reading.userPrint;
            // A change that removed the file left none.
            if (entry.newHash.isEmpty()
                        ? now.exists
                        : !now.exists || !Record::matches(now.content, entry.newHash))
                return entry.live;
        }
    }
    return QByteArray();
}

bool Association::changedSinceLastChange(QString *file)
{
    // The record first: without one the pair is not read, nor hashed.
    QString error;
    QByteArray bytes;
    Commit::Fingerprint seen;
    Record record;
    QString why;
    if (!Commit(directory, io).readLive(Commit::undoName, &bytes, &seen, &error) || !seen.exists
        || !Record::parse(bytes, &record, &why) || !read(&error))
        return false;
    QByteArray changed = changedFile(record);
    // A record left from before the history's Undos: the files are as the
    // history's newest change left them.
    if (!changed.isEmpty()) {
        const QList<History::Entry> entries = History(directory, io).entries();
        if (!entries.isEmpty() && changedSinceHistory(entries).isEmpty())
            changed.clear();
    }
    discard();
    if (file && !changed.isEmpty())
        *file = filePath(changed.constData());
    return !changed.isEmpty();
}
