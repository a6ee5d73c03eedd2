// The commit of the association files on the real file system: reading a
// live file whole, replacing the pair, refusing what another process
// changed, the lock, and recovery from each kind of interrupted commit,
// set up by hand as a cut would leave it.

#include "association.h"
#include "commit.h"
#include "history.h"
#include "record.h"
#include "sanitizers.h"
#include "testfiles.h"
#include "unprivileged.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <memory>
#include <grp.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <QCryptographicHash>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Uses lstat, so a symbolic link is described itself and not its target. The result of the call is
// not checked: for a missing name the zeroed struct comes back, with inode 0 and mode 0.
struct stat statOf(const QString &path)
{
    struct stat st = {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st;
}

// Contents before and after the change. Each new content is the old one with something appended,
// so the two sides of a file differ in bytes and in digest, and one comparison tells which side a
// file is on.
const QByteArray oldMime = "text/plain txt\n";
const QByteArray newMime = "text/plain txt\napplication/x-abc xyz\n";
const QByteArray oldUser = "[application/x-gamma]\nAppList = {3333};\nAppID = {3333}\n\n";
const QByteArray newUser = oldUser + "[application/x-abc]\nAppList = {1111};\nAppID = {1111}\n\n";

// Names that must be gone once a commit or a recovery has ended: the two copies, the journal and
// the names built on it. The lock file, the undo record and the history are left out, as they may
// rightly stay.
const QStringList leftovers{"tempmime", "tempuser", ".corvane.journal",
                            ".corvane.journal.mime.types", ".corvane.journal.UserMime"};

// The record of replacing both files. The old hash of UserMime is a parameter so that a test can
// leave that side empty, as recordRoundTrip does, or name the real old content, as recovery needs.
Record pairRecord(const QByteArray &oldUserHash)
{
    Record record;
    record.entries = {{"mime.types", Record::hash(oldMime), Record::hash(newMime)},
                      {"UserMime", oldUserHash, Record::hash(newUser)}};
    return record;
}

// A record with the end line a writer would give it.
QByteArray withEnd(const QByteArray &body)
{
    // The checksum covers the body up to and including its last newline, but not the end line. The
    // body must therefore end in a newline; without it "end" would run into the last field.
    return body + "end " + Record::hash(body) + '\n';
}

} // namespace

// Qt Test runs the private slots as tests and takes the rows of a test from the slot of the same
// name with _data added, so the two must be renamed together. Q_OBJECT in a .cpp file is also why
// the .moc file is included at the end.
class TestCommit : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void replacesPairAndKeepsModes();
    void createsMissingLiveFiles();
    void readLiveRefuses_data();
    void readLiveRefuses();
    void refusesFileWithoutReadPermission();
    void refusesChangeByAnotherProcess_data();
    void refusesChangeByAnotherProcess();
    void refusesWhileAnotherCommits();
    void refusesNamesThatAreNotCopies();
    void recordRoundTrip();
    void recordParse_data();
    void recordParse();
    void recovery_data();
    void recovery();
    void recoveryNeverOverwritesForeignChange();
    void undoRecordThatCannotBePlaced_data();
    void undoRecordThatCannotBePlaced();
    void undoOfTheFirstChangeLeavesNoFiles();
    void historyKeepsTheLastChangesOnly();
    void recoveredUndoUsesUpOnlyItsRecord();
    void hugeRecordsUnderAnAddressSpaceLimit_data();
    void hugeRecordsUnderAnAddressSpaceLimit();
    void readingWhileAnotherCommitsSaysNothing();

private:
    // The path of a name in the folder of the running test; valid only after init has made that
    // folder.
    QString am(const QString &name) const { return dir->filePath(name); }
    QList<Commit::Change> pairChanges(Commit &commit);

    // Assigning a new folder destroys the previous QTemporaryDir, which removes its folder from
    // the disk.
    std::unique_ptr<QTemporaryDir> dir;
};

// Qt Test calls this before each test and before each data row, so no lock, journal or record left
// by one row can be seen by the next. Tests that need other starting content overwrite or remove
// these two files.
void TestCommit::init()
{
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    QVERIFY(writeFile(am("mime.types"), oldMime));
    QVERIFY(writeFile(am("UserMime"), oldUser));
}

// Fills in each base with what readLive sees at this moment, and the commit later compares the
// live files with it. Whatever a test does to a live file after this call thus counts as a change
// by another process; whatever it does before is part of the base.
QList<Commit::Change> TestCommit::pairChanges(Commit &commit)
{
    QList<Commit::Change> changes{{"mime.types", "tempmime", {}, newMime},
                                  {"UserMime", "tempuser", {}, newUser}};
    // The content read is thrown away, since the new contents are fixed; only the fingerprint is
    // wanted.
    QByteArray content;
    QString error;
    for (Commit::Change &change : changes) {
        // A warning and not QVERIFY: that macro returns without a value on failure, which a
        // function returning a list cannot do.
        if (!commit.readLive(change.live, &content, &change.base, &error))
            qWarning("%s", qPrintable(error));
    }
    return changes;
}

void TestCommit::replacesPairAndKeepsModes()
{
    // Two different modes, so that a mode taken from the other file would show as well as one that
    // was lost.
    QVERIFY(::chmod(QFile::encodeName(am("mime.types")).constData(), 0640) == 0);
    QVERIFY(::chmod(QFile::encodeName(am("UserMime")).constData(), 0604) == 0);
    // A file written beside the live one has an inode of its own, so a rename over the name shows
    // as a new number, while writing in place would keep the old one.
    const ino_t oldInode = statOf(am("mime.types")).st_ino;

    Commit commit(dir->path());
    QString error;
    QCOMPARE(commit.commit(pairChanges(commit), &error), Commit::Committed);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(readFile(am("mime.types")), newMime);
    QCOMPARE(readFile(am("UserMime")), newUser);
    // The mask drops the file type bits: 0100640 & 07777 is 0640.
    QCOMPARE(statOf(am("mime.types")).st_mode & 07777, mode_t(0640));
    QCOMPARE(statOf(am("UserMime")).st_mode & 07777, mode_t(0604));
    QVERIFY(statOf(am("mime.types")).st_ino != oldInode); // replaced, not edited
    for (const QString &name : leftovers)
        QVERIFY2(!QFileInfo::exists(am(name)), qPrintable(name));
}

void TestCommit::createsMissingLiveFiles()
{
    QVERIFY(QFile::remove(am("mime.types")));
    QVERIFY(QFile::remove(am("UserMime")));
    Commit commit(dir->path());
    const QList<Commit::Change> changes = pairChanges(commit);
    // Absence is part of the base, not an error. That lets a commit tell a file that was never
    // there from one that has appeared since, the "create" row of refusesChangeByAnotherProcess.
    QVERIFY(!changes.at(0).base.exists);
    QString error;
    QCOMPARE(commit.commit(changes, &error), Commit::Committed);
    QCOMPARE(readFile(am("mime.types")), newMime);
    QCOMPARE(readFile(am("UserMime")), newUser);
}

void TestCommit::readLiveRefuses_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    // A live name that exists but gives no content must never read as
    // empty: a copy made from "nothing" would wipe it.
    QTest::newRow("directory") << "directory"
                               << "not a regular file";
    QTest::newRow("symbolic link") << "link"
                                   << "symbolic link";
    // Opening a FIFO for reading normally blocks until some process opens it for writing. None
    // does here, so a reader that waited would hang the test instead of failing it.
    QTest::newRow("FIFO, without waiting for a writer") << "fifo"
                                                        << "not a regular file";
}

void TestCommit::readLiveRefuses()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    const QString live = am("UserMime");
    // The name must be free first: mkdir, symlink and mkfifo each fail on one that exists. The
    // link made below points to a readable regular file, so its refusal can only come from its
    // being a link.
    QVERIFY(QFile::remove(live));
    if (kind == "directory")
        QVERIFY(QDir(dir->path()).mkdir("UserMime"));
    else if (kind == "link")
        QVERIFY(QFile::link(am("mime.types"), live));
    else
        QVERIFY(::mkfifo(QFile::encodeName(live).constData(), 0644) == 0);

    Commit commit(dir->path());
    // Filled beforehand to show that a refusal empties the output, so a caller cannot take an
    // earlier file's content for this one's.
    QByteArray content = "stale";
    Commit::Fingerprint print;
    QString error;
    QVERIFY(!commit.readLive("UserMime", &content, &print, &error));
    QVERIFY(content.isEmpty());
    QVERIFY2(error.contains(live) && error.contains(reason), qPrintable(error));
}

void TestCommit::refusesFileWithoutReadPermission()
{
    QVERIFY(::chmod(QFile::encodeName(am("UserMime")).constData(), 0) == 0);
    // QTemporaryDir makes its folder for the owner alone. Without this the unprivileged attempt
    // would already fail at the folder, and the mode of the file itself would not be tested.
    QVERIFY(::chmod(QFile::encodeName(dir->path()).constData(), 0777) == 0);
    // Gives its verdict as one bool in place of QVERIFY, because it is handed to runUnprivileged.
    // Dropping privileges matters as root reads a file of mode 0 without any error.
    auto attempt = [this] {
        Commit commit(dir->path());
        QByteArray content;
        Commit::Fingerprint print;
        QString error;
        return !commit.readLive("UserMime", &content, &print, &error) && content.isEmpty()
                && error.contains(am("UserMime")) && error.contains("Permission denied");
    };
    const UnprivilegedRun run = runUnprivileged(attempt);
    if (run == UnprivilegedRun::CannotDropPrivileges)
        QSKIP("cannot drop privileges here");
    QVERIFY(run == UnprivilegedRun::Passed);
}

void TestCommit::refusesChangeByAnotherProcess_data()
{
    QTest::addColumn<QString>("how");
    // Each row changes something else while leaving other signs alone: here the size stays, in the
    // next row the content stays but the inode does not, and after that only the mode is touched.
    QTest::newRow("content rewritten in place, same size") << "rewrite";
    QTest::newRow("replaced by rename, same content") << "rename";
    QTest::newRow("mode changed") << "chmod";
    QTest::newRow("removed") << "remove";
    QTest::newRow("created where there was none") << "create";
}

void TestCommit::refusesChangeByAnotherProcess()
{
    QFETCH(QString, how);
    const QString live = am("UserMime");
    // Removed before pairChanges, so that the base says there was no file; the one written further
    // down then appears after the reading.
    if (how == "create")
        QVERIFY(QFile::remove(live));
    Commit commit(dir->path());
    const QList<Commit::Change> changes = pairChanges(commit);

    // The application manager's own change, made after the editor read.
    QByteArray theirs = oldUser;
    if (how == "rewrite") {
        // "[application/x-gamma]" becomes "[Xpplication/x-gamma]": one byte differs and the length
        // is the same, so comparing sizes would miss it.
        theirs[1] = 'X';
        QVERIFY(writeFile(live, theirs));
    } else if (how == "rename") {
        QVERIFY(writeFile(am("am.new"), theirs));
        QVERIFY(::rename(QFile::encodeName(am("am.new")).constData(),
                         QFile::encodeName(live).constData())
                == 0);
    } else if (how == "chmod") {
        QVERIFY(::chmod(QFile::encodeName(live).constData(), 0600) == 0);
    } else if (how == "remove") {
        QVERIFY(QFile::remove(live));
    } else {
        QVERIFY(writeFile(live, theirs));
    }

    QString error;
    QCOMPARE(commit.commit(changes, &error), Commit::Refused);
    QVERIFY2(error.contains(live) && error.contains("changed by another process"),
             qPrintable(error));
    // The change is in UserMime, the second file of the list, yet mime.types must be untouched
    // too: the whole pair is refused before either file is replaced.
    QCOMPARE(readFile(am("mime.types")), oldMime);
    // The other process's result must survive as it was made, which for the "remove" row means
    // that the file is not brought back.
    if (how != "remove")
        QCOMPARE(readFile(live), theirs);
    else
        QVERIFY(!QFileInfo::exists(live));
    for (const QString &name : leftovers)
        QVERIFY2(!QFileInfo::exists(am(name)), qPrintable(name));
}

void TestCommit::refusesWhileAnotherCommits()
{
    Commit commit(dir->path());
    const QList<Commit::Change> changes = pairChanges(commit);
    // flock belongs to the open file description, so a second open of the same file conflicts with
    // this one even inside one process. The test can play the other editor without a fork.
    const int held = ::open(QFile::encodeName(am(Commit::lockName)).constData(),
                            O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    QVERIFY(held >= 0);
    QVERIFY(::flock(held, LOCK_EX) == 0);
    QString error;
    QCOMPARE(commit.commit(changes, &error), Commit::Refused);
    QVERIFY2(error.contains("another corvane is committing"), qPrintable(error));
    QCOMPARE(readFile(am("mime.types")), oldMime);
    ::close(held);
    // Closing the only descriptor released the lock. The same list of changes is now accepted,
    // which shows that the refusal left the live files as their bases describe them.
    QCOMPARE(commit.commit(changes, &error), Commit::Committed);
}

void TestCommit::refusesNamesThatAreNotCopies()
{
    Commit commit(dir->path());
    QList<Commit::Change> changes = pairChanges(commit);
    // Only the copy's name is altered and the bases stay right, so nothing but the name can cause
    // the refusal. Followed, it would lead out of the folder.
    changes[0].copy = "../elsewhere";
    QString error;
    QCOMPARE(commit.commit(changes, &error), Commit::Refused);
    QCOMPARE(readFile(am("mime.types")), oldMime);
}

void TestCommit::recordRoundTrip()
{
    for (const Record::Kind kind : {Record::Change, Record::Undo}) {
        // The empty old hash puts an entry with one side missing through the round trip, beside
        // one with both sides.
        Record record = pairRecord(QByteArray());
        record.kind = kind;
        const QByteArray bytes = record.toBytes();
        Record read;
        QString why;
        QVERIFY2(Record::parse(bytes, &read, &why), qPrintable(why));
        QCOMPARE(read.entries, record.entries);
        QCOMPARE(read.kind, kind);
        // Every cut of it, and every single damaged byte, is refused.
        for (qsizetype n = 0; n < bytes.size(); ++n)
            QVERIFY2(!Record::parse(bytes.first(n), &read, &why), qPrintable(QString::number(n)));
        // Flipping one bit changes the byte whatever it is: 'c' (0x63) becomes 'C' (0x43), a
        // newline (0x0A) becomes '*' (0x2A). The loop runs over the end line as well, so damage to
        // the checksum itself has to be noticed too.
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            QByteArray damaged = bytes;
            damaged[i] = char(damaged[i] ^ 0x20);
            QVERIFY2(!Record::parse(damaged, &read, &why), qPrintable(QString::number(i)));
        }
    }
}

// The journal and the undo record are one format read by one parser:
// whole, checksummed records that still name what recovery or Undo must
// never act on, and hostile ones, refused with the reason.
void TestCommit::recordParse_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    // Lines have the form name, old hash, new hash. The "-" in the UserMime line below stands for
    // no file on that side, here before the change.
    const QByteArray mime =
            "mime.types " + Record::hash(oldMime) + ' ' + Record::hash(newMime) + '\n';
    const QByteArray user = "UserMime - " + Record::hash(newUser) + '\n';
    // An empty reason marks a record that must be accepted; otherwise it is a part of the message
    // expected.
    QTest::newRow("a change of both files") << withEnd("corvane change 1\n" + mime + user) << "";
    QTest::newRow("an Undo that removes a file")
            << withEnd("corvane undo 1\nUserMime " + Record::hash(newUser) + " -\n") << "";
    QTest::newRow("the same file twice")
            << withEnd("corvane change 1\n" + mime + mime) << "repeats a file";
    // UserMime is repeated here as well, but the reason expected is the number of files, not the
    // repeat.
    QTest::newRow("three files") << withEnd("corvane change 1\n" + mime + user + user)
                                 << "more files than there are";
    QTest::newRow("a file that is not ours")
            << withEnd("corvane change 1\npasswd - " + Record::hash(newMime) + '\n') << "not ours";
    QTest::newRow("a copy's name")
            << withEnd("corvane change 1\ntempmime - " + Record::hash(newMime) + '\n')
            << "not ours";
    QTest::newRow("no file on either side")
            << withEnd("corvane change 1\nUserMime - -\n") << "no valid hash";
    QTest::newRow("an upper-case hash")
            << withEnd("corvane change 1\nUserMime - " + Record::hash(newUser).toUpper() + '\n')
            << "no valid hash";
    QTest::newRow("a fourth field")
            << withEnd("corvane change 1\nUserMime - " + Record::hash(newUser) + " 12\n")
            << "malformed";
    QTest::newRow("no file at all") << withEnd("corvane change 1\n") << "names no file";
    QTest::newRow("an older version") << withEnd("corvane journal 1\n" + mime) << "not a record";
    // The extra bytes are added outside withEnd, so the checksum is still right for the body and
    // the refusal has to come from what follows the end line.
    QTest::newRow("bytes after the end line") << withEnd("corvane change 1\n" + mime) + "x\n"
                                              << "after the end line";
    QTest::newRow("no end line") << QByteArray("corvane change 1\n" + mime) << "no end line";
    // Damage that keeps the form: one hash digit for another.
    QByteArray digit = withEnd("corvane change 1\n" + mime);
    // "mime.types " is 11 characters long, so this is the first digit of the old hash. A '0'
    // becomes '1' and anything else '0', so the digit really changes and is still a valid one; the
    // form stays good and only the checksum can tell.
    const qsizetype at = digit.indexOf("mime.types ") + 11;
    digit[at] = digit[at] == '0' ? '1' : '0';
    QTest::newRow("a digit changed, the check not") << digit << "checksum does not match";
    // Hostile: the size is refused before a line is looked at.
    QTest::newRow("blank lines with a right checksum")
            << withEnd("corvane change 1\n" + QByteArray(Record::maxSize, '\n') + mime)
            << "larger than 4096 bytes";
    // About 2000 bytes, below the size limit, so this one gets past the check on size and must be
    // refused for the form of its line.
    QTest::newRow("one line of many fields")
            << withEnd("corvane change 1\nmime.types" + QByteArray(2000, ' ') + "\n")
            << "malformed";
}

void TestCommit::recordParse()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    Record read;
    QString why;
    const bool parsed = Record::parse(bytes, &read, &why);
    if (reason.isEmpty()) {
        QVERIFY2(parsed, qPrintable(why));
        // An accepted record must be written back byte for byte, so the parser may not let pass a
        // second spelling of the same record.
        QCOMPARE(read.toBytes(), bytes);
        return;
    }
    QVERIFY(!parsed);
    QVERIFY2(why.contains(reason), qPrintable(why));
    // A refused record hands out no entries, not even those of lines that were good, so nothing
    // can be acted on by half.
    QVERIFY(read.entries.isEmpty());
}

void TestCommit::recovery_data()
{
    // What a cut leaves: which live files already hold their new content,
    // which copies are there, and the journal under its own name (valid or
    // damaged), under its temporary name, or none.
    QTest::addColumn<bool>("mimeIsNew");
    QTest::addColumn<bool>("userIsNew");
    QTest::addColumn<bool>("copies");
    QTest::addColumn<QString>("journal");
    // One flag for both files: recovery must end with both new or both old, never with one of
    // each.
    QTest::addColumn<bool>("expectNew");

    QTest::newRow("decided, nothing renamed yet") << false << false << true << "valid" << true;
    QTest::newRow("decided, mime.types renamed") << true << false << true << "valid" << true;
    // No copies in this row, because renaming a copy onto its live name uses it up. Recovery must
    // see from the content of the live files that the work is done.
    QTest::newRow("decided, both renamed") << true << true << false << "valid" << true;
    QTest::newRow("decided by an earlier version, its digests SHA-256")
            << true << false << true << "sha256" << true;
    QTest::newRow("journal cut short") << false << false << true << "cut" << false;
    QTest::newRow("journal damaged") << false << false << true << "damaged" << false;
    QTest::newRow("journal naming other files") << false << false << true << "foreign" << false;
    // The journal is good, but the new contents exist nowhere. Both live files still hold the old
    // ones, so going back to the old pair is the only whole outcome.
    QTest::newRow("journal on disk, a copy never reached it")
            << false << false << false << "valid" << false;
    // Without a journal the commit was not decided, so complete copies are dropped, not put in
    // place.
    QTest::newRow("copies alone") << false << false << true << "none" << false;
    QTest::newRow("nothing to do") << false << false << false << "none" << false;
}

void TestCommit::recovery()
{
    QFETCH(bool, mimeIsNew);
    QFETCH(bool, userIsNew);
    QFETCH(bool, copies);
    QFETCH(QString, journal);
    QFETCH(bool, expectNew);

    // The file that the "foreign" journal names. It is written and compared in every row, and the
    // journal gives its true present hash, so only its name speaks against acting on it.
    const QByteArray victim = "not ours\n";
    QVERIFY(writeFile(am("victim"), victim));
    if (mimeIsNew)
        QVERIFY(writeFile(am("mime.types"), newMime));
    if (userIsNew)
        QVERIFY(writeFile(am("UserMime"), newUser));
    // A copy is there only for a file not yet renamed. With mime.types renamed, for example,
    // tempuser exists and tempmime does not.
    if (copies) {
        if (!mimeIsNew)
            QVERIFY(writeFile(am("tempmime"), newMime));
        if (!userIsNew)
            QVERIFY(writeFile(am("tempuser"), newUser));
    }
    QByteArray bytes = pairRecord(Record::hash(oldUser)).toBytes();
    // Ten bytes off the end are the final newline and the last nine characters of the checksum;
    // the lines naming the files stay whole.
    if (journal == "cut")
        bytes.chop(10);
    else if (journal == "damaged")
        bytes[30] = 'X';
    else if (journal == "sha256") {
        // Spelled out with Qt's own function and not Record::hash, as this row needs SHA-256 in
        // all the fields and in the end line. Recovery must know the live files and the remaining
        // copy by these digests.
        const auto sha256 = [](const QByteArray &bytes) {
            return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
        };
        const QByteArray body = "corvane change 1\nmime.types " + sha256(oldMime) + ' '
                + sha256(newMime) + "\nUserMime " + sha256(oldUser) + ' ' + sha256(newUser) + '\n';
        bytes = body + "end " + sha256(body) + '\n';
    } else if (journal == "foreign") {
        // Well formed and checked, but naming a file that is not ours.
        bytes = withEnd("corvane change 1\nvictim " + Record::hash(victim) + ' '
                        + Record::hash(newMime) + '\n');
    }
    if (journal != "none")
        QVERIFY(writeFile(am(Commit::journalName), bytes));

    // Each run uses a new Commit, so the second one knows only what is on the disk.
    for (int run = 0; run < 2; ++run) { // and once more: nothing left to do
        QString report;
        // True is expected in all rows, the cut, damaged and foreign journals included: a journal
        // that cannot be used is cleared away and is not a failed recovery.
        QVERIFY2(Commit(dir->path()).recover(&report), qPrintable(report));
        QCOMPARE(readFile(am("mime.types")), expectNew ? newMime : oldMime);
        QCOMPARE(readFile(am("UserMime")), expectNew ? newUser : oldUser);
        QCOMPARE(readFile(am("victim")), victim);
        for (const QString &name : leftovers)
            QVERIFY2(!QFileInfo::exists(am(name)), qPrintable(name));
        if (run == 1)
            QVERIFY2(report.isEmpty(), qPrintable(report));
    }
}

void TestCommit::recoveryNeverOverwritesForeignChange()
{
    // Decided, mime.types renamed; then, before recovery, the application
    // manager rewrote UserMime.
    const QByteArray theirs = oldUser + "[text/x-theirs]\nAppID = {9}\n";
    QVERIFY(writeFile(am("mime.types"), newMime));
    QVERIFY(writeFile(am("UserMime"), theirs));
    // The copy is there and whole, so recovery could finish the rename; only the foreign content
    // in the live file holds it back.
    QVERIFY(writeFile(am("tempuser"), newUser));
    QVERIFY(writeFile(am(Commit::journalName), pairRecord(Record::hash(oldUser)).toBytes()));

    QString report;
    QVERIFY(!Commit(dir->path()).recover(&report));
    QVERIFY2(report.contains(am("UserMime")) && report.contains("changed by another process"),
             qPrintable(report));
    QCOMPARE(readFile(am("UserMime")), theirs);
    // The unfinished commit is given up: it does not stand in the way again.
    QVERIFY2(Commit(dir->path()).recover(&report), qPrintable(report));
    QCOMPARE(readFile(am("UserMime")), theirs);
    for (const QString &name : leftovers)
        QVERIFY2(!QFileInfo::exists(am(name)), qPrintable(name));
}

void TestCommit::undoRecordThatCannotBePlaced_data()
{
    QTest::addColumn<QString>("name");
    // The two rows block the two parts of a record in turn: the record file itself, and the old
    // mime.types kept beside it for Undo.
    QTest::newRow("the undo record is a directory") << ".corvane.undo";
    QTest::newRow("the record's old mime.types is a directory") << ".corvane.undo.mime.types";
}

// The record is a convenience and the pair is the data: a record that
// cannot take its place never stops a commit or a recovery; it is dropped,
// and said so, and the record of the change before goes with it, as it no
// longer stands for the last change. An empty folder planted there is
// taken away, and the record kept.
void TestCommit::undoRecordThatCannotBePlaced()
{
    QFETCH(QString, name);
    // First round: the folder is empty and can be removed without losing anything, so the commit
    // must clear it and keep its record as usual.
    QVERIFY(QDir(dir->path()).mkdir(name));
    {
        Commit commit(dir->path());
        QString error;
        QCOMPARE(commit.commit(pairChanges(commit), &error), Commit::Committed);
        QCOMPARE(commit.droppedRecord(), QString());
        QVERIFY(QFileInfo(am(Commit::undoName)).isFile());
        QVERIFY(QFileInfo(am(name)).isFile() || !QFileInfo::exists(am(name)));
    }
    // Back to the old contents, as pairChanges offers the same new ones each time and the second
    // round would otherwise change nothing.
    QVERIFY(writeFile(am("mime.types"), oldMime));
    QVERIFY(writeFile(am("UserMime"), oldUser));
    // Makes room for a folder under the name. In the second row just the saved mime.types goes and
    // the record of the first commit stays, so that the check further down can see the next commit
    // remove it.
    if (name != Commit::undoName)
        QVERIFY(QFile::remove(am(name)));
    else
        QVERIFY(QFile::remove(am(".corvane.undo.mime.types")) && QFile::remove(am(name)));
    // Second round: a folder with something in it can be neither replaced by a rename nor removed
    // by rmdir, so this record cannot be placed.
    QVERIFY(QDir(dir->path()).mkpath(name + "/inside"));
    Commit commit(dir->path());
    QString error;
    QCOMPARE(commit.commit(pairChanges(commit), &error), Commit::Committed);
    // The loss of the record is not an error of the commit: error stays empty and droppedRecord
    // carries the message.
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY2(commit.droppedRecord().contains(am(name)), qPrintable(commit.droppedRecord()));
    QVERIFY2(commit.droppedRecord().endsWith("no undo record is kept for this change"),
             qPrintable(commit.droppedRecord()));
    // In the other row this name is the planted folder itself, which stays, so there is no earlier
    // record to look for.
    if (name != Commit::undoName)
        QVERIFY(!QFileInfo::exists(am(Commit::undoName)));
    QCOMPARE(readFile(am("mime.types")), newMime);
    QCOMPARE(readFile(am("UserMime")), newUser);
    for (const QString &left : leftovers)
        QVERIFY2(!QFileInfo::exists(am(left)), qPrintable(left));

    // The same after a cut: a complete journal whose record cannot be placed
    // is finished, and blocks nothing.
    QVERIFY(writeFile(am("tempmime"), oldMime));
    // Runs the other way, from the new mime.types back to the old, and names that file alone. The
    // folder from the second round still stands in the way of the record.
    QVERIFY(writeFile(am(Commit::journalName),
                      withEnd("corvane change 1\nmime.types " + Record::hash(newMime) + ' '
                              + Record::hash(oldMime) + '\n')));
    QString report;
    QVERIFY2(Commit(dir->path()).recover(&report), qPrintable(report));
    QVERIFY2(report.contains("no undo record is kept"), qPrintable(report));
    QCOMPARE(readFile(am("mime.types")), oldMime);
    for (const QString &left : leftovers)
        QVERIFY2(!QFileInfo::exists(am(left)), qPrintable(left));
    Commit again(dir->path());
    // UserMime already holds its new content here, so mime.types is the one file whose content
    // this commit changes.
    QCOMPARE(again.commit(pairChanges(again), &error), Commit::Committed);
}

// Undo of the change that made both files takes both away, rather than
// leaving two empty files; its record goes with it.
void TestCommit::undoOfTheFirstChangeLeavesNoFiles()
{
    QVERIFY(QFile::remove(am("mime.types")));
    QVERIFY(QFile::remove(am("UserMime")));
    Association association(dir->path());
    QCOMPARE(association.add("1111", "abc", "xyz").outcome, Association::Written);
    QVERIFY(QFileInfo::exists(am("mime.types")) && QFileInfo::exists(am(Commit::undoName)));
    const Association::Result undone = association.undo();
    QVERIFY2(undone.outcome == Association::Written, qPrintable(undone.reason));
    // QDir::Hidden is needed because the program's own names begin with a dot; without it a
    // leftover record would go unseen.
    QStringList left =
            QDir(dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    // The history keeps both changes, beside the pair.
    left.removeIf([](const QString &name) { return name.startsWith(History::indexName); });
    // The lock file is all that may stay beside the history; the undo record has to be gone.
    QCOMPARE(left, QStringList{Commit::lockName});
    // A second undo finds no record, so it does not bring the first change back.
    QCOMPARE(association.undo().outcome, Association::NothingToUndo);
}

// The history keeps the last `bound` changes: the oldest go, with the files
// kept for them, and --undo N can go back no further than the oldest kept.
void TestCommit::historyKeepsTheLastChangesOnly()
{
    // Gives 3333 a type with one extension, so that each add below lengthens the same mime.types
    // line: "gam", then "gam e1", then "gam e1 e2".
    QVERIFY(writeFile(am("UserMime"),
                      "[application/x-gamma]\nAppList = {3333};\nAppID = {3333}\n"));
    QVERIFY(writeFile(am("mime.types"), "application/x-gamma gam\n"));
    Association association(dir->path());
    // Two more than are kept, so changes 1 and 2 fall out and the oldest left is number 3,
    // whatever the bound is. Numbers are not reused or shifted, hence the last entry is number
    // made.
    const int made = History::bound + 2;
    for (int i = 1; i <= made; ++i)
        QCOMPARE(association.add("3333", "", "e" + QByteArray::number(i)).outcome,
                 Association::Written);
    const QList<History::Entry> entries = History(dir->path()).entries();
    QCOMPARE(entries.size(), History::bound);
    QCOMPARE(entries.first().number, 3);
    QCOMPARE(entries.last().number, made);
    for (const char *gone : {".corvane.history.1", ".corvane.history.1.mime.types",
                             ".corvane.history.2", ".corvane.history.2.mime.types"})
        QVERIFY2(!QFileInfo::exists(am(gone)), gone);
    QVERIFY(QFileInfo::exists(am(".corvane.history.3.mime.types")));
    QCOMPARE(association.undoTo(2).outcome, Association::NothingToUndo);
    // Takes back change 3 and all after it, so what remains is the state after change 2, with e1
    // and e2 on the line.
    QCOMPARE(association.undoTo(3).outcome, Association::Written);
    QCOMPARE(readFile(am("mime.types")), QByteArray("application/x-gamma gam e1 e2\n"));
}

// An Undo decided and cut short is completed by recovery, which uses up the
// undo record only if it is the one the Undo took back: a record of another
// change found there stays.
void TestCommit::recoveredUndoUsesUpOnlyItsRecord()
{
    // The state of an Undo cut before its rename: the live file still has the new content, and the
    // copy holds the old one that is to come back.
    QVERIFY(writeFile(am("mime.types"), newMime));
    QVERIFY(writeFile(am("tempmime"), oldMime));
    Record undo;
    undo.kind = Record::Undo;
    undo.entries = {{"mime.types", Record::hash(newMime), Record::hash(oldMime)}};
    QVERIFY(writeFile(am(Commit::journalName), undo.toBytes()));
    Record other;
    // About UserMime, which the Undo in the journal does not touch, so it cannot be the record
    // being taken back.
    other.entries = {{"UserMime", Record::hash(oldUser), Record::hash(newUser)}};
    QVERIFY(writeFile(am(Commit::undoName), other.toBytes()));
    QString report;
    QVERIFY2(Commit(dir->path()).recover(&report), qPrintable(report));
    QCOMPARE(readFile(am("mime.types")), oldMime);
    QCOMPARE(readFile(am(Commit::undoName)), other.toBytes());

    // The record it did take back goes with it.
    QVERIFY(writeFile(am("mime.types"), newMime));
    QVERIFY(writeFile(am("tempmime"), oldMime));
    QVERIFY(writeFile(am(Commit::journalName), undo.toBytes()));
    Record used;
    // The mirror image of the journal's entry: same file, old and new hash exchanged. That is how
    // the record of a change matches the Undo of it.
    used.entries = {{"mime.types", Record::hash(oldMime), Record::hash(newMime)}};
    QVERIFY(writeFile(am(Commit::undoName), used.toBytes()));
    QVERIFY2(Commit(dir->path()).recover(&report), qPrintable(report));
    QCOMPARE(readFile(am("mime.types")), oldMime);
    QVERIFY(!QFileInfo::exists(am(Commit::undoName)));
}

void TestCommit::hugeRecordsUnderAnAddressSpaceLimit_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<qint64>("mib");
    // Both rows come to 62,914,560 pieces: 60 MiB of one-byte lines, and 120 MiB of two-byte
    // fields. Split into a list of QByteArray, at 24 bytes each on 64-bit Qt 6, that would take
    // about 1.5 GB, more than the limit of 1 GiB set below.
    QTest::newRow("journal of blank lines")
            << Commit::journalName << QByteArray("corvane journal 1\n") << QByteArray("\n")
            << qint64(60);
    QTest::newRow("undo record of one line of fields")
            << Commit::undoName << QByteArray("corvane undo 1\nmime.types") << QByteArray(" a")
            << qint64(120);
}

// Records are small by nature: one far larger, however it is made, is
// refused with its name, and never takes the memory of the editor.
void TestCommit::hugeRecordsUnderAnAddressSpaceLimit()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, line);
    QFETCH(qint64, mib);
#ifdef ADDRESS_SPACE_RESERVED
    QSKIP("the sanitizers' address space cannot be limited");
#endif
    {
        // Whole and checksummed, as a hostile record would be.
        QFile out(am(name));
        QVERIFY(out.open(QIODevice::WriteOnly));
        QCryptographicHash check(QCryptographicHash::Sha256);
        // Exactly 1 MiB in both rows, 1,048,576 times one byte or 524,288 times two, so mib counts
        // the blocks.
        const QByteArray block = line.repeated(1024 * 1024 / line.size());
        QVERIFY(out.write(head) == head.size());
        check.addData(head);
        for (qint64 n = 0; n < mib; ++n) {
            QVERIFY(out.write(block) == block.size());
            check.addData(block);
        }
        QVERIFY(out.write("\nend " + check.result().toHex() + '\n') > 0);
    }
    // The limit is set in a child, so the test program keeps its own address space and outlives a
    // child that dies of a failed allocation.
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    // The child reports by its exit status and not through QVERIFY, whose return would let it go
    // on as a second test run. Leaving with _exit skips destructors, so the child does not delete
    // the folder the parent still uses.
    if (child == 0) {
        const struct rlimit limit = {1024L * 1024 * 1024, 1024L * 1024 * 1024};
        ::setrlimit(RLIMIT_AS, &limit);
        Association association(dir->path());
        QString report;
        // The return value is not used: the row for the journal is judged by the report, the row
        // for the undo record by the reason undo gives.
        association.recover(&report);
        const Association::Result undone = association.undo();
        // Refused on its size, before a byte of it is read.
        const bool refused = name == Commit::journalName
                ? report.contains(am(name) + ": larger than 4096 bytes, not a journal")
                : undone.reason.contains(am(name) + ": larger than 4096 bytes")
                        && undone.reason.contains("not read");
        // The refused file must not stand in the way either: a normal change still has to succeed,
        // under the same limit.
        const bool added = association.add("3333", "", "g2").outcome == Association::Written;
        ::_exit(refused && added ? 0 : 1);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    // Tells death by a signal, such as the abort after an uncaught std::bad_alloc, from a child
    // that ended by itself with a failed check.
    QVERIFY2(WIFEXITED(status), "the editor was killed under the limit");
    QCOMPARE(WEXITSTATUS(status), 0);
}

// While another editor holds the lock, the recovery before a reading has
// nothing to say: the other editor is committing, and the commit that
// follows recovers under the lock itself.
void TestCommit::readingWhileAnotherCommitsSaysNothing()
{
    // To a recovery that ignored the lock this would look like the "copies alone" case, a leftover
    // to clear away.
    QVERIFY(writeFile(am("tempmime"), newMime)); // the other editor's copy
    const int held = ::open(QFile::encodeName(am(Commit::lockName)).constData(),
                            O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    QVERIFY(held >= 0);
    QVERIFY(::flock(held, LOCK_EX) == 0);
    Association association(dir->path());
    QString error;
    QString report;
    // Reading has to succeed while the lock is held elsewhere; neither the lock nor the copy may
    // turn into an error or a message.
    QVERIFY2(association.read(&error, &report), qPrintable(error));
    QVERIFY2(report.isEmpty(), qPrintable(report));
    ::close(held);
}

// Runs the tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestCommit)
#include "tst_commit.moc"
