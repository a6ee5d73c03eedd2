// Every call of Apply and of recovery failing, on a simulated disk: each
// kind of call at its Nth time (N raised until the commit no longer gets
// that far), with each error, once or from then on. A failure before the
// commit point must leave the live files as they were and be reported; one
// after it must never be reported as success unless recovery completed the
// pair. EINTR is retried and short writes are continued: those commit. A
// settings file's save meets the same faults: a failure is reported and
// leaves the old file.

#include "commit.h"
#include "mimetypes.h"
#include "record.h"
#include "scenarios.h"
#include "settingsfile.h"
#include "usermime.h"

#include <QTest>

#include <cerrno>
#include <cstring>
#include <functional>

namespace {

const QString directory = QStringLiteral("/am");

struct Fault
{
    const char *name;
    int error; // 0: short writes
};

const QList<Fault> faults{{"EIO", EIO},       {"ENOSPC", ENOSPC}, {"EDQUOT", EDQUOT},
                          {"EACCES", EACCES}, {"EROFS", EROFS},   {"EINTR", EINTR},
                          {"short write", 0}};

// Runs run() once for every fault at every call: each kind of call with
// each error (short writes for writes only), once and from then on (for
// EINTR: five in a row, as a burst of signals; without end no retry could
// ever finish), at the first call of that kind, the second, and so on until
// a run in which the fault no longer fires (run() says so in *goOn). Stops
// at the first failed check.
void forEveryFault(
        const std::function<void(SimDisk::Op, const Fault &, int times, int nth, bool *goOn)> &run)
{
    for (int op = 0; op < SimDisk::OpCount; ++op) {
        const auto kind = SimDisk::Op(op);
        for (const Fault &fault : faults) {
            if (fault.error == 0 && kind != SimDisk::Write)
                continue;
            for (const int times : {1, fault.error == EINTR ? 5 : -1}) {
                for (int nth = 1;; ++nth) {
                    bool goOn = false;
                    run(kind, fault, times, nth, &goOn);
                    if (QTest::currentTestFailed() || !goOn)
                        break;
                }
                if (QTest::currentTestFailed())
                    return;
            }
        }
    }
}

QString faultName(SimDisk::Op kind, const Fault &fault, int times, int nth)
{
    return QStringLiteral("%1 #%2 %3 %4")
            .arg(SimDisk::opName(kind))
            .arg(nth)
            .arg(fault.name)
            .arg(times == 1 ? "once" : "from then on");
}

// The calls that the commit retries on EINTR, or that cannot fail it.
bool retriedOnInterrupt(SimDisk::Op op)
{
    return op == SimDisk::Open || op == SimDisk::OpenDirectory || op == SimDisk::Read
            || op == SimDisk::Write || op == SimDisk::Close || op == SimDisk::Flock;
}

// A file of the commit in `state` that was not in `before` as it is.
QString leftOver(const SimDisk::State &state, const SimDisk::State &before = {})
{
    for (const char *name : {"tempmime", "tempuser", ".corvane.journal",
                             ".corvane.journal.mime.types", ".corvane.journal.UserMime"}) {
        if (state.contains(name) && !(before.contains(name) && before[name] == state[name]))
            return QString::fromLatin1(name);
    }
    return QString();
}

ino_t inodeOf(SimDisk &disk, const char *name)
{
    struct stat st;
    return disk.lstat(directory.toUtf8() + '/' + name, &st) == 0 ? st.st_ino : 0;
}

// A commit decided and then cut: the journal, the copies, the old files
// kept, and the renames up to `renamed` done.
SimDisk::State interrupted(const Scenario &s, int renamed)
{
    SimDisk::State state = s.initial;
    Record journal;
    journal.entries.append({"mime.types",
                            s.versions.oldMime ? Record::hash(*s.versions.oldMime) : QByteArray(),
                            Record::hash(*s.versions.newMime)});
    journal.entries.append({"UserMime",
                            s.versions.oldUser ? Record::hash(*s.versions.oldUser) : QByteArray(),
                            Record::hash(*s.versions.newUser)});
    state.insert(".corvane.journal", {SimDisk::File, journal.toBytes(), 0644});
    if (s.versions.oldMime)
        state.insert(".corvane.journal.mime.types", {SimDisk::File, *s.versions.oldMime, 0604});
    if (s.versions.oldUser)
        state.insert(".corvane.journal.UserMime", {SimDisk::File, *s.versions.oldUser, 0640});
    state.insert(renamed >= 1 ? "mime.types" : "tempmime",
                 {SimDisk::File, *s.versions.newMime, 0604});
    state.insert(renamed >= 2 ? "UserMime" : "tempuser",
                 {SimDisk::File, *s.versions.newUser, 0640});
    return state;
}

} // namespace

class TestErrorMatrix : public QObject
{
    Q_OBJECT
private slots:
    void applyFailing_data();
    void applyFailing();
    void recoveryFailing_data();
    void recoveryFailing();
    void failingForGood_data();
    void failingForGood();
    void anotherProcessChangesAFile_data();
    void anotherProcessChangesAFile();
    void outsideChangeToTheHalfNotYetReplaced();
    void fileGrowsWhileItIsRead();
    void renameThatCanNeverBeDone_data();
    void renameThatCanNeverBeDone();
    void undoRecordThatCannotBePlaced();
    void undoRecordIsWhatWasSaid_data();
    void undoRecordIsWhatWasSaid();
    void undoUsesUpOnlyItsOwnRecord();
    void settingsSaveFailing_data();
    void settingsSaveFailing();
};

void TestErrorMatrix::applyFailing_data()
{
    QTest::addColumn<int>("scenario");
    const QList<Scenario> all = scenarios();
    for (int i = 0; i < all.size(); ++i)
        QTest::newRow(all.at(i).name) << i;
}

void TestErrorMatrix::applyFailing()
{
    QFETCH(int, scenario);
    const Scenario s = scenarios().at(scenario);
    int cases = 0;
    int refused = 0;
    int unconfirmed = 0;
    // Apply first recovers as the window does, before its lookup, and goes
    // on whatever that reports (the commit recovers again): a fault within
    // those calls need not refuse.
    int lookupRecovery;
    {
        SimDisk disk(directory.toUtf8(), s.initial);
        QString report;
        Commit(directory, &disk).recover(&report);
        lookupRecovery = disk.calls();
    }
    forEveryFault([&](SimDisk::Op kind, const Fault &fault, int times, int nth, bool *goOn) {
        const QString row = faultName(kind, fault, times, nth);
        SimDisk disk(directory.toUtf8(), s.initial);
        // Inode numbers are given in the same order on every
        // disk made from the same state; asked here, the calls
        // would shift the count.
        SimDisk probe(directory.toUtf8(), s.initial);
        const ino_t mimeInode = inodeOf(probe, "mime.types");
        const ino_t userInode = inodeOf(probe, "UserMime");
        disk.failAt(kind, nth, fault.error, times);
        QString error;
        const Commit::Result result = applyRequest(&disk, directory, s.request, &error);
        const int fired = disk.faultFiredAt();
        *goOn = fired != 0;
        if (!fired) {
            // The commit no longer gets that far: it must have
            // committed untouched.
            QVERIFY2(result == Commit::Committed, qPrintable(row + ": " + error));
            return;
        }
        ++cases;
        const bool written = disk.faultHitWrittenFile();
        disk.clearFaults();
        const SimDisk::State after = disk.current();
        // One file has no sync at its commit point: the rename
        // is, the call after the journal's sync and close.
        const bool oneFile = s.versions.oldUser == s.versions.newUser;
        const int journalSynced = disk.syncedAt(PosixIo::JournalWritten);
        const int decidedAt = !oneFile ? disk.syncedAt(PosixIo::CommitPoint)
                : journalSynced        ? journalSynced + 2
                                       : 0;
        const bool beforeCommitPoint = decidedAt == 0 || decidedAt > fired;
        const bool harmless = fault.error == 0 || (fault.error == EINTR && retriedOnInterrupt(kind))
                || (kind == SimDisk::Close && !written);

        if (harmless && beforeCommitPoint)
            QVERIFY2(result == Commit::Committed, qPrintable(row + ": " + error));
        if (!harmless && beforeCommitPoint && fired > lookupRecovery)
            QVERIFY2(result == Commit::Refused,
                     qPrintable(row
                                + QStringLiteral(" (call %1 of %2): ").arg(fired).arg(disk.calls())
                                + error));
        // Decided, a commit ends complete, or turned round when a
        // rename is refused for good.
        if (!beforeCommitPoint)
            QVERIFY2(result != Commit::Refused || error.contains("the files are back as they were"),
                     qPrintable(row + ": " + error));

        if (result == Commit::Committed) {
            const QString why = pairViolation(after, s.versions, true);
            QVERIFY2(why.isEmpty(), qPrintable(row + ": " + why));
            return;
        }
        // Not a success: the user is told why, with the file.
        QVERIFY2(error.contains(directory + '/') || error.contains(directory + ':'),
                 qPrintable(row + ": " + error));
        if (result == Commit::Refused) {
            ++refused;
            // Copies are removed, unless removing is what keeps
            // failing: then the recovery below removes them.
            if (!(kind == SimDisk::Unlink && times != 1))
                QVERIFY2(leftOver(after, s.initial).isEmpty(),
                         qPrintable(row + ": " + leftOver(after, s.initial)));
            QCOMPARE(after.value("mime.types"), s.initial.value("mime.types"));
            QCOMPARE(after.value("UserMime"), s.initial.value("UserMime"));
            QCOMPARE(after.contains("mime.types"), s.initial.contains("mime.types"));
            QCOMPARE(after.contains("UserMime"), s.initial.contains("UserMime"));
            QCOMPARE(inodeOf(disk, "mime.types"), mimeInode);
            QCOMPARE(inodeOf(disk, "UserMime"), userInode);
        } else {
            ++unconfirmed;
        }
        // Whatever happened, the next recovery ends in the pair
        // the outcome promised.
        QString report;
        QVERIFY2(Commit(directory, &disk).recover(&report), qPrintable(row + ": " + report));
        const QString why =
                pairViolation(disk.current(), s.versions, result == Commit::Unconfirmed);
        QVERIFY2(why.isEmpty(), qPrintable(row + ": " + why));
        if (result == Commit::Refused)
            QVERIFY2(pairViolation(disk.current(),
                                   {s.versions.oldMime, s.versions.oldMime, s.versions.oldUser,
                                    s.versions.oldUser},
                                   false)
                             .isEmpty(),
                     qPrintable(row));
    });
    if (QTest::currentTestFailed())
        return;
    qInfo("%s: %d error cases tried: %d refused, %d decided but unconfirmed, the rest committed",
          s.name, cases, refused, unconfirmed);
    QVERIFY(cases > 300);
}

void TestErrorMatrix::failingForGood_data()
{
    QTest::addColumn<int>("scenario");
    QTest::addColumn<int>("error");
    const QList<Scenario> all = scenarios();
    for (int i = 0; i < all.size(); ++i) {
        for (const Fault &fault : faults) {
            if (fault.error == EIO || fault.error == ENOSPC || fault.error == EROFS)
                QTest::addRow("%s, %s", all.at(i).name, fault.name) << i << fault.error;
        }
    }
}

// A disk that fails for good from one call of Apply on, every call of every
// kind, and then works again: what Apply said must be what the next corvane
// finds once it has recovered. Refused: the old pair, whatever recovery
// then does; unconfirmed: a whole pair, old or new; written: the new pair,
// before any recovery.
void TestErrorMatrix::failingForGood()
{
    QFETCH(int, scenario);
    QFETCH(int, error);
    const Scenario s = scenarios().at(scenario);
    const PairVersions old{s.versions.oldMime, s.versions.oldMime, s.versions.oldUser,
                           s.versions.oldUser};
    int outcomes[3] = {};
    for (int at = 1;; ++at) {
        SimDisk disk(directory.toUtf8(), s.initial);
        disk.failEverythingFrom(at, error);
        QString why;
        const Commit::Result result = applyRequest(&disk, directory, s.request, &why);
        if (disk.faultFiredAt() == 0) {
            QCOMPARE(result, Commit::Committed);
            break;
        }
        const QString row = QStringLiteral("failing from call %1: ").arg(at);
        ++outcomes[result];
        disk.clearFaults();
        if (result == Commit::Committed) {
            const QString broken = pairViolation(disk.current(), s.versions, true);
            QVERIFY2(broken.isEmpty(), qPrintable(row + broken));
            continue;
        }
        QVERIFY2(!why.isEmpty(), qPrintable(row + "no reason given"));
        QString report;
        QVERIFY2(Commit(directory, &disk).recover(&report), qPrintable(row + report));
        const QString broken =
                pairViolation(disk.current(), result == Commit::Refused ? old : s.versions, false);
        QVERIFY2(broken.isEmpty(),
                 qPrintable(row + (result == Commit::Refused ? "refused (" : "unconfirmed (") + why
                            + "), then recovered: " + broken));
    }
    qInfo("%s: %d committed, %d refused, %d unconfirmed", s.name, outcomes[Commit::Committed],
          outcomes[Commit::Refused], outcomes[Commit::Unconfirmed]);
    QVERIFY(outcomes[Commit::Unconfirmed] > 0);
}

void TestErrorMatrix::recoveryFailing_data()
{
    QTest::addColumn<int>("renamed");
    QTest::newRow("decided, nothing renamed") << 0;
    QTest::newRow("decided, mime.types renamed") << 1;
    QTest::newRow("decided, both renamed") << 2;
}

void TestErrorMatrix::recoveryFailing()
{
    QFETCH(int, renamed);
    const Scenario s = scenarios().at(0);
    const SimDisk::State start = interrupted(s, renamed);
    int cases = 0;
    forEveryFault([&](SimDisk::Op kind, const Fault &fault, int times, int nth, bool *goOn) {
        const QString row =
                QStringLiteral("%1 #%2 %3").arg(SimDisk::opName(kind)).arg(nth).arg(fault.name);
        SimDisk disk(directory.toUtf8(), start);
        disk.failAt(kind, nth, fault.error, times);
        QString report;
        const bool recovered = Commit(directory, &disk).recover(&report);
        *goOn = disk.faultFiredAt() != 0;
        if (!*goOn)
            return;
        ++cases;
        disk.clearFaults();
        // A rename refused for permission is taken for one that
        // can never be done: the commit is turned round.
        bool turned = report.contains("the files are back as they were");
        const PairVersions old{s.versions.oldMime, s.versions.oldMime, s.versions.oldUser,
                               s.versions.oldUser};
        if (recovered) {
            const QString why = pairViolation(disk.current(), turned ? old : s.versions, true);
            QVERIFY2(why.isEmpty(), qPrintable(row + ": " + why));
        } else {
            QVERIFY2(!report.isEmpty(), qPrintable(row));
        }
        QVERIFY2(Commit(directory, &disk).recover(&report), qPrintable(row + ": " + report));
        turned = turned || report.contains("the files are back as they were");
        const QString why = pairViolation(disk.current(), turned ? old : s.versions, true);
        QVERIFY2(why.isEmpty(), qPrintable(row + ": " + why));
    });
    if (QTest::currentTestFailed())
        return;
    qInfo("recovery with %d renames done: %d error cases tried", renamed, cases);
    QVERIFY(cases > 100);
}

void TestErrorMatrix::anotherProcessChangesAFile_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("readsAgain"); // the command may wait: it reads and decides again
    for (const bool again : {false, true}) {
        QTest::addRow("the application manager rewrites UserMime%s", again ? ", read again" : "")
                << QByteArray("UserMime") << again;
        QTest::addRow("the application manager rewrites mime.types%s", again ? ", read again" : "")
                << QByteArray("mime.types") << again;
    }
}

void TestErrorMatrix::anotherProcessChangesAFile()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, readsAgain);
    const Scenario s = scenarios().at(0);
    const QByteArray theirs = "written by the application manager\n";
    // Each call of Apply in turn is where the other process writes.
    int refused = 0;
    int readIn = 0;
    int lost = 0;
    for (int at = 1;; ++at) {
        SimDisk disk(directory.toUtf8(), s.initial);
        bool changed = false;
        disk.beforeCall = [&](int index, SimDisk::Op) {
            if (index == at) {
                disk.replaceFile(file, theirs);
                changed = true;
            }
        };
        QString error;
        const Commit::Result result =
                applyRequest(&disk, directory, s.request, &error, readsAgain ? 2000 : 0);
        disk.beforeCall = nullptr;
        if (!changed)
            break;
        const SimDisk::State after = disk.current();
        const QByteArray other = file == "UserMime" ? "mime.types" : "UserMime";
        if (result == Commit::Refused) {
            ++refused;
            QVERIFY2(error.contains("changed by another process"), qPrintable(error));
            QCOMPARE(after.value(file).data, theirs);
            QCOMPARE(after.value(other), s.initial.value(other));
            QVERIFY(leftOver(after).isEmpty());
            continue;
        }
        QCOMPARE(result, Commit::Committed);
        if (after.value(file).data.startsWith(theirs)) {
            // Changed before Apply read it: their file is what was extended.
            ++readIn;
        } else {
            // Changed after the last look at it, which comes after the
            // copies were made and just before the journal: lost.
            QVERIFY2(lost == 0 || at == readIn + refused + lost + 1, "not one window");
            ++lost;
        }
    }
    qInfo("%s changed before each call of Apply in turn: read in %d times, refused %d times, "
          "overwritten %d times (the window from the last check to the rename)",
          file.constData(), readIn, refused, lost);
    QVERIFY(readsAgain ? refused == 0 && readIn > 90 : refused > 20);
    QVERIFY(lost < 25);
}

// A decided commit stopped between its two renames (every later rename
// failing, so that its own recovery cannot finish it), then another program
// changes the file that still holds its old version, then recovery, which
// leaves that file alone. Whatever half stays must be the harmless one: no
// claim in UserMime on a type that mime.types has no line for (Apply would
// then only ever extend lines that do not exist). This is why the types
// table is replaced first.
void TestErrorMatrix::outsideChangeToTheHalfNotYetReplaced()
{
    const Scenario s = scenarios().at(0); // a new type: both files
    int halfCommits = 0;
    for (int nth = 1; nth <= 4; ++nth) {
        SimDisk disk(directory.toUtf8(), s.initial);
        disk.failAt(SimDisk::Rename, nth, EIO, -1);
        QString error;
        if (applyRequest(&disk, directory, s.request, &error) != Commit::Unconfirmed)
            continue;
        disk.clearFaults();
        SimDisk::State state = disk.current();
        const bool mimeNew = state.value("mime.types").data == *s.versions.newMime;
        const bool userNew = state.value("UserMime").data == *s.versions.newUser;
        if (mimeNew == userNew)
            continue;
        ++halfCommits;
        const QByteArray old = mimeNew ? "UserMime" : "mime.types";
        state[old].data += "# changed by another program\n";
        SimDisk after(directory.toUtf8(), state);
        QString report;
        Commit(directory, &after).recover(&report);
        const SimDisk::State end = after.current();
        const QByteArray types = end.value("mime.types").data;
        for (const UserMime::ClaimLine &claim : UserMime::claims(end.value("UserMime").data)) {
            QVERIFY2(MimeTypes::hasLineOf(types, claim.claim.type),
                     qPrintable(
                             QStringLiteral("rename #%1 failed: the claim of %2 on %3 has no line")
                                     .arg(nth)
                                     .arg(QString::fromUtf8(claim.appId),
                                          QString::fromUtf8(claim.claim.type))));
        }
    }
    QVERIFY2(halfCommits > 0, "no commit was stopped between its two renames");
}

void TestErrorMatrix::renameThatCanNeverBeDone_data()
{
    QTest::addColumn<int>("scenario");
    QTest::addColumn<int>("error");
    const QList<Scenario> all = blockedScenarios();
    for (int i = 0; i < all.size(); ++i) {
        QTest::addRow("%s, EPERM", all.at(i).name) << i << EPERM;
        QTest::addRow("%s, EACCES", all.at(i).name) << i << EACCES;
    }
}

// A decided commit whose rename this user may never do is turned round:
// the old pair, refused with the reason, and nothing that blocks the next
// commit.
void TestErrorMatrix::renameThatCanNeverBeDone()
{
    QFETCH(int, scenario);
    QFETCH(int, error);
    const Scenario s = blockedScenarios().at(scenario);
    // The record of the change before, which the commit turned round keeps.
    SimDisk::State initial = s.initial;
    const SimDisk::Node record{SimDisk::File, "the record of the change before", 0644};
    initial.insert(".corvane.undo", record);
    initial.insert(".corvane.undo.mime.types", record);
    SimDisk disk(directory.toUtf8(), initial);
    disk.forbidRenameOnto(s.forbiddenRename, error);
    QString why;
    QCOMPARE(applyRequest(&disk, directory, s.request, &why), Commit::Refused);
    QVERIFY2(why.contains("the files are back as they were"), qPrintable(why));
    const SimDisk::State after = disk.current();
    QCOMPARE(after.value("mime.types"), s.initial.value("mime.types"));
    QCOMPARE(after.value("UserMime"), s.initial.value("UserMime"));
    QCOMPARE(after.value(".corvane.undo"), record);
    QCOMPARE(after.value(".corvane.undo.mime.types"), record);
    QVERIFY2(leftOver(after).isEmpty(), qPrintable(leftOver(after)));

    QString report;
    QVERIFY2(Commit(directory, &disk).recover(&report), qPrintable(report));
    // A change that needs no forbidden rename goes through at once.
    if (s.forbiddenRename == "UserMime")
        QCOMPARE(applyRequest(&disk, directory, {"3333", "", "g2"}, &why), Commit::Committed);
}

// Another program writes on at the end of mime.types while Apply reads it:
// what was read is no longer the file, and nothing is decided on it.
void TestErrorMatrix::fileGrowsWhileItIsRead()
{
    const Scenario s = scenarios().at(0);
    SimDisk disk(directory.toUtf8(), s.initial);
    int reads = 0;
    bool grown = false;
    disk.beforeCall = [&](int, SimDisk::Op op) {
        // The reads of UserMime come first, each file read to its end.
        if (op == SimDisk::Read && ++reads == 3 && !grown) {
            grown = true;
            disk.appendToFile("mime.types", "image/png png\n");
        }
    };
    QString error;
    QCOMPARE(applyRequest(&disk, directory, s.request, &error), Commit::Refused);
    QVERIFY(grown);
    QVERIFY2(error.contains("mime.types: changed while it was being read"), qPrintable(error));
    QCOMPARE(disk.current().value("UserMime"), s.initial.value("UserMime"));
    QCOMPARE(disk.current().value("mime.types").data, typesTable() + "image/png png\n");
}

// After the commit point, an undo record that cannot take its place (in a
// sticky folder, another user's) stops nothing: the pair is completed, and
// the change is kept in the history, from which Undo takes it back (so no
// record is said to be lost); later commits go through.
void TestErrorMatrix::undoRecordThatCannotBePlaced()
{
    const Scenario s = scenarios().at(0);
    SimDisk disk(directory.toUtf8(), s.initial);
    disk.forbidRenameOnto(".corvane.undo", EPERM);
    Association association(directory, &disk);
    const Association::Result result = association.add("1111", "abc", "xyz");
    QCOMPARE(result.outcome, Association::Written);
    QVERIFY2(result.droppedRecord.isEmpty(), qPrintable(result.droppedRecord));
    QVERIFY2(pairViolation(disk.current(), s.versions, true).isEmpty(),
             qPrintable(SimDisk::describe(disk.current())));
    QVERIFY(leftOver(disk.current()).isEmpty());
    QString report;
    QVERIFY2(Commit(directory, &disk).recover(&report), qPrintable(report));
    QCOMPARE(association.undo().outcome, Association::Written);
    for (const char *live : {"mime.types", "UserMime"})
        QCOMPARE(disk.current().value(live).data, s.initial.value(live).data);
    QCOMPARE(association.add("3333", "", "g2").outcome, Association::Written);
}

void TestErrorMatrix::undoRecordIsWhatWasSaid_data()
{
    QTest::addColumn<int>("scenario");
    const QList<Scenario> all = scenarios();
    for (int i = 0; i < all.size(); ++i) {
        if (all.at(i).request.kind != Request::Undo)
            QTest::newRow(all.at(i).name) << i;
    }
}

// A change written while the disk fails for good from some call on, then
// recovered on a working disk: what it said of its undo record is what
// Undo then finds. "No undo record is kept": Undo has nothing (not the
// record of a change before, not this one's); otherwise Undo takes the
// change back.
void TestErrorMatrix::undoRecordIsWhatWasSaid()
{
    QFETCH(int, scenario);
    const Scenario s = scenarios().at(scenario);
    int dropped = 0;
    int kept = 0;
    // Every call failing from call `at` on, or every rename from rename
    // `at` on (the removals then work).
    for (const bool renamesOnly : {false, true})
        for (int at = 1;; ++at) {
            SimDisk disk(directory.toUtf8(), s.initial);
            if (renamesOnly)
                disk.failAt(SimDisk::Rename, at, EIO, -1);
            else
                disk.failEverythingFrom(at, EIO);
            Association association(directory, &disk);
            association.setLockWait(0);
            const Request &r = s.request;
            const Association::Result result = r.kind == Request::Remove
                    ? association.remove(r.appId, r.extension)
                    : association.add(r.appId, r.description, r.extension);
            const bool fired = disk.faultFiredAt() != 0;
            disk.clearFaults();
            if (result.outcome == Association::Written) {
                QString report;
                QVERIFY2(Commit(directory, &disk).recover(&report), qPrintable(report));
                const bool saidDropped = result.droppedRecord.contains("no undo record is kept");
                const Association::Outcome undone = Association(directory, &disk).undo().outcome;
                const QString row = QStringLiteral("failing from %1 %2 (%3)")
                                            .arg(renamesOnly ? "rename" : "call")
                                            .arg(at)
                                            .arg(result.droppedRecord);
                if (saidDropped) {
                    ++dropped;
                    QVERIFY2(undone == Association::NothingToUndo, qPrintable(row));
                } else {
                    ++kept;
                    QVERIFY2(undone == Association::Written, qPrintable(row));
                }
            }
            if (!fired)
                break;
        }
    qInfo("%s: %d written with the record kept, %d written without one", s.name, kept, dropped);
    QVERIFY(kept > 1 && dropped > 0);
}

// Undo uses up its record inside its own commit's lock: a change that
// commits right after it keeps its own record, which a second Undo uses.
void TestErrorMatrix::undoUsesUpOnlyItsOwnRecord()
{
    const Scenario s = scenarios().at(0);
    SimDisk disk(directory.toUtf8(), s.initial);
    Association association(directory, &disk);
    QCOMPARE(association.add("1111", "abc", "xyz").outcome, Association::Written);
    // Another editor's change, made the moment the Undo's files are back
    // and the lock is taken again (or, with no second lock, right after).
    bool added = false;
    auto addElsewhere = [&] {
        added = true;
        disk.beforeCall = nullptr;
        Association other(directory, &disk);
        QCOMPARE(other.add("3333", "", "g2").outcome, Association::Written);
    };
    disk.beforeCall = [&](int, SimDisk::Op op) {
        if (op == SimDisk::Flock && disk.current().value("mime.types").data == typesTable())
            addElsewhere();
    };
    QCOMPARE(association.undo().outcome, Association::Written);
    disk.beforeCall = nullptr;
    if (!added)
        addElsewhere();
    QCOMPARE(disk.current().value("mime.types").data,
             QByteArray("text/plain txt\napplication/x-gamma gam g2\n"));
    const Association::Result undone = association.undo();
    QVERIFY2(undone.outcome == Association::Written, qPrintable(undone.reason));
    QCOMPARE(disk.current().value("mime.types").data, typesTable());

    // A record put in place of the one an Undo read, before its commit
    // takes the lock, is not the Undo's to use up: refused, and left.
    QCOMPARE(association.add("1111", "abc", "xyz").outcome, Association::Written);
    int locks = 0;
    disk.beforeCall = [&](int, SimDisk::Op op) {
        // The first lock is the recovery before the reading; the second,
        // the commit's.
        if (op == SimDisk::Flock && ++locks == 2)
            disk.replaceFile(".corvane.undo", "someone else's record");
    };
    const Association::Result refused = association.undo();
    disk.beforeCall = nullptr;
    QCOMPARE(refused.outcome, Association::Refused);
    QVERIFY2(refused.reason.contains("/am/.corvane.undo: replaced"), qPrintable(refused.reason));
    QCOMPARE(disk.current().value(".corvane.undo").data, QByteArray("someone else's record"));
    QCOMPARE(disk.current().value("mime.types").data, typesTable() + "application/x-abc xyz\n");
}

void TestErrorMatrix::settingsSaveFailing_data()
{
    addSettingsSaveRows();
}

// Every call of a settings file's save failing: a save said done is on disk
// whole; one that failed says why, with the file, and leaves the file as it
// was, unless the new one was in place and only its folder's sync failed,
// which it then says.
void TestErrorMatrix::settingsSaveFailing()
{
    QFETCH(int, save);
    const SettingsSave s = settingsSaves().at(save);
    const QByteArray dir = directory.toUtf8();
    QString error;
    const QByteArray after = savedBytes(dir, s, &error);
    QVERIFY2(!after.isNull(), qPrintable(error));
    int cases = 0;
    int failed = 0;
    forEveryFault([&](SimDisk::Op kind, const Fault &fault, int times, int nth, bool *goOn) {
        const QString row = faultName(kind, fault, times, nth);
        SimDisk disk(dir, s.initial);
        disk.failAt(kind, nth, fault.error, times);
        const bool saved = saveSetting(&disk, dir, s, &error);
        *goOn = disk.faultFiredAt() != 0;
        const bool harmless = fault.error == 0 || (fault.error == EINTR && retriedOnInterrupt(kind))
                || (kind == SimDisk::Close && !disk.faultHitWrittenFile());
        disk.clearFaults();
        if (*goOn)
            ++cases;
        if (harmless || !*goOn)
            QVERIFY2(saved, qPrintable(row + ": " + error));
        if (saved) {
            for (const SimDisk::State &state : disk.survivors(64, 1)) {
                const QString why = settingsViolation(state, s, after, true);
                QVERIFY2(why.isEmpty(), qPrintable(row + ", saved: " + why));
            }
            return;
        }
        ++failed;
        QVERIFY2(error.contains(directory + '/' + s.file), qPrintable(row + ": " + error));
        const bool replaced = error.contains("the file was replaced");
        const QString why = settingsViolation(disk.current(), s, after, false);
        QVERIFY2(why.isEmpty(), qPrintable(row + ": " + why));
        QVERIFY2(replaced == (disk.current().value(s.file).data == after),
                 qPrintable(row + ": " + error));
        // The new file is taken back, unless removing is what fails.
        if (kind != SimDisk::Unlink) {
            for (const QByteArray &name : disk.current().keys())
                QVERIFY2(name == s.file || s.initial.contains(name),
                         qPrintable(row + ": " + name + " is left"));
        }
    });
    if (QTest::currentTestFailed())
        return;
    qInfo("%s: %d error cases tried, %d reported as failed", s.name, cases, failed);
    QVERIFY(failed > 20);
}

QTEST_GUILESS_MAIN(TestErrorMatrix)
#include "tst_errormatrix.moc"
