// The commit of the association files on the real file system: reading a
// live file whole, replacing the pair, refusing what another process
// changed, the lock, and recovery from each kind of interrupted commit,
// set up by hand as a cut would leave it.

#include "commit.h"
#include "journal.h"
#include "testfiles.h"
#include "undorecord.h"
#include "unprivileged.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <memory>
#include <grp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct stat statOf(const QString &path)
{
    struct stat st = {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st;
}

const QByteArray oldMime = "text/plain txt\n";
const QByteArray newMime = "text/plain txt\napplication/x-abc xyz\n";
const QByteArray oldUser = "[application/x-gamma]\nAppList = {3333};\nAppID = {3333}\n\n";
const QByteArray newUser = oldUser + "[application/x-abc]\nAppList = {1111};\nAppID = {1111}\n\n";

const QStringList leftovers{"tempmime", "tempuser", ".corvane.journal", ".corvane.journal.new"};

} // namespace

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
    void journalRoundTrip();
    void journalRefuses_data();
    void journalRefuses();
    void undoRecordRoundTrip();
    void recovery_data();
    void recovery();
    void recoveryNeverOverwritesForeignChange();

private:
    QString am(const QString &name) const { return dir->filePath(name); }
    QList<Commit::Change> pairChanges(Commit &commit);

    std::unique_ptr<QTemporaryDir> dir;
};

void TestCommit::init()
{
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    QVERIFY(writeFile(am("mime.types"), oldMime));
    QVERIFY(writeFile(am("UserMime"), oldUser));
}

QList<Commit::Change> TestCommit::pairChanges(Commit &commit)
{
    QList<Commit::Change> changes{{"mime.types", "tempmime", {}, newMime},
                                  {"UserMime", "tempuser", {}, newUser}};
    QByteArray content;
    QString error;
    for (Commit::Change &change : changes) {
        if (!commit.readLive(change.live, &content, &change.base, &error))
            qWarning("%s", qPrintable(error));
    }
    return changes;
}

void TestCommit::replacesPairAndKeepsModes()
{
    QVERIFY(::chmod(QFile::encodeName(am("mime.types")).constData(), 0640) == 0);
    QVERIFY(::chmod(QFile::encodeName(am("UserMime")).constData(), 0604) == 0);
    const ino_t oldInode = statOf(am("mime.types")).st_ino;

    Commit commit(dir->path());
    QString error;
    QCOMPARE(commit.commit(pairChanges(commit), &error), Commit::Committed);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(readFile(am("mime.types")), newMime);
    QCOMPARE(readFile(am("UserMime")), newUser);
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
    QTest::newRow("directory") << "directory" << "not a regular file";
    QTest::newRow("symbolic link") << "link" << "symbolic link";
    QTest::newRow("FIFO, without waiting for a writer") << "fifo" << "not a regular file";
}

void TestCommit::readLiveRefuses()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    const QString live = am("UserMime");
    QVERIFY(QFile::remove(live));
    if (kind == "directory")
        QVERIFY(QDir(dir->path()).mkdir("UserMime"));
    else if (kind == "link")
        QVERIFY(QFile::link(am("mime.types"), live));
    else
        QVERIFY(::mkfifo(QFile::encodeName(live).constData(), 0644) == 0);

    Commit commit(dir->path());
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
    QVERIFY(::chmod(QFile::encodeName(dir->path()).constData(), 0777) == 0);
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
    if (how == "create")
        QVERIFY(QFile::remove(live));
    Commit commit(dir->path());
    const QList<Commit::Change> changes = pairChanges(commit);

    // The application manager's own change, made after the editor read.
    QByteArray theirs = oldUser;
    if (how == "rewrite") {
        theirs[1] = 'X';
        QVERIFY(writeFile(live, theirs));
    } else if (how == "rename") {
        QVERIFY(writeFile(am("am.new"), theirs));
        QVERIFY(::rename(QFile::encodeName(am("am.new")).constData(),
                         QFile::encodeName(live).constData()) == 0);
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
    QCOMPARE(readFile(am("mime.types")), oldMime);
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
    const int held = ::open(QFile::encodeName(am(Commit::lockName)).constData(),
                            O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    QVERIFY(held >= 0);
    QVERIFY(::flock(held, LOCK_EX) == 0);
    QString error;
    QCOMPARE(commit.commit(changes, &error), Commit::Refused);
    QVERIFY2(error.contains("another corvane is committing"), qPrintable(error));
    QCOMPARE(readFile(am("mime.types")), oldMime);
    ::close(held);
    QCOMPARE(commit.commit(changes, &error), Commit::Committed);
}

void TestCommit::refusesNamesThatAreNotCopies()
{
    Commit commit(dir->path());
    QList<Commit::Change> changes = pairChanges(commit);
    changes[0].copy = "../elsewhere";
    QString error;
    QCOMPARE(commit.commit(changes, &error), Commit::Refused);
    QCOMPARE(readFile(am("mime.types")), oldMime);
}

void TestCommit::journalRoundTrip()
{
    Journal journal;
    journal.pairs = {{"tempmime", "mime.types", Journal::hash(oldMime), Journal::hash(newMime)},
                     {"tempuser", "UserMime", QByteArray(), Journal::hash(newUser)}};
    const QByteArray bytes = journal.toBytes();
    Journal read;
    QString why;
    QVERIFY2(Journal::parse(bytes, &read, &why), qPrintable(why));
    QCOMPARE(read.pairs, journal.pairs);
    // Every cut of it, and every single damaged byte, is refused.
    for (qsizetype n = 0; n < bytes.size(); ++n)
        QVERIFY2(!Journal::parse(bytes.first(n), &read, &why), qPrintable(QString::number(n)));
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        QByteArray damaged = bytes;
        damaged[i] = char(damaged[i] ^ 0x20);
        QVERIFY2(!Journal::parse(damaged, &read, &why), qPrintable(QString::number(i)));
    }
}

// Whole, checksummed journals that still name what recovery must never
// act on.
void TestCommit::journalRefuses_data()
{
    QTest::addColumn<QList<Journal::Pair>>("pairs");
    QTest::addColumn<QString>("reason");
    const Journal::Pair mime{"tempmime", "mime.types", Journal::hash(oldMime), Journal::hash(newMime)};
    const Journal::Pair user{"tempuser", "UserMime", QByteArray(), Journal::hash(newUser)};
    QTest::newRow("the same file twice") << QList<Journal::Pair>{mime, mime} << "repeats a file";
    QTest::newRow("three pairs") << QList<Journal::Pair>{mime, user, user} << "too many files";
    QTest::newRow("a file that is not ours")
            << QList<Journal::Pair>{{"tempmime", "passwd", QByteArray(), Journal::hash(newMime)}}
            << "not ours";
    QTest::newRow("a copy for the other file")
            << QList<Journal::Pair>{{"tempuser", "mime.types", QByteArray(), Journal::hash(newMime)}}
            << "not ours";
    QTest::newRow("no pair at all") << QList<Journal::Pair>{} << "not a journal";
}

void TestCommit::journalRefuses()
{
    QFETCH(QList<Journal::Pair>, pairs);
    QFETCH(QString, reason);
    Journal journal;
    journal.pairs = pairs;
    Journal read;
    QString why;
    QVERIFY(!Journal::parse(journal.toBytes(), &read, &why));
    QVERIFY2(why.contains(reason), qPrintable(why));
    QVERIFY(read.pairs.isEmpty());
}

void TestCommit::undoRecordRoundTrip()
{
    UndoRecord record;
    record.files = {{"mime.types", Journal::hash(oldMime), Journal::hash(newMime), oldMime},
                    {"UserMime", QByteArray(), Journal::hash(newUser), QByteArray()}};
    const QByteArray bytes = record.toBytes();
    UndoRecord read;
    QString why;
    QVERIFY2(UndoRecord::parse(bytes, &read, &why), qPrintable(why));
    QCOMPARE(read.files, record.files);
    // Every cut of it, and every single damaged byte, is refused.
    for (qsizetype n = 0; n < bytes.size(); ++n)
        QVERIFY2(!UndoRecord::parse(bytes.first(n), &read, &why), qPrintable(QString::number(n)));
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        QByteArray damaged = bytes;
        damaged[i] = char(damaged[i] ^ 0x20);
        QVERIFY2(!UndoRecord::parse(damaged, &read, &why), qPrintable(QString::number(i)));
    }
    // An old content that is not what its hash says is never put back.
    UndoRecord lying = record;
    lying.files[0].oldContent = "something else\n";
    QVERIFY(!UndoRecord::parse(lying.toBytes(), &read, &why));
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
    QTest::addColumn<bool>("expectNew");

    QTest::newRow("decided, nothing renamed yet") << false << false << true << "valid" << true;
    QTest::newRow("decided, mime.types renamed") << true << false << true << "valid" << true;
    QTest::newRow("decided, both renamed") << true << true << false << "valid" << true;
    QTest::newRow("journal cut short") << false << false << true << "cut" << false;
    QTest::newRow("journal damaged") << false << false << true << "damaged" << false;
    QTest::newRow("journal naming other files") << false << false << true << "foreign" << false;
    QTest::newRow("journal only under its temporary name") << false << false << true << "temp"
                                                           << false;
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

    const QByteArray victim = "not ours\n";
    QVERIFY(writeFile(am("victim"), victim));
    if (mimeIsNew)
        QVERIFY(writeFile(am("mime.types"), newMime));
    if (userIsNew)
        QVERIFY(writeFile(am("UserMime"), newUser));
    if (copies) {
        if (!mimeIsNew)
            QVERIFY(writeFile(am("tempmime"), newMime));
        if (!userIsNew)
            QVERIFY(writeFile(am("tempuser"), newUser));
    }
    Journal record;
    record.pairs = {{"tempmime", "mime.types", Journal::hash(oldMime), Journal::hash(newMime)},
                    {"tempuser", "UserMime", Journal::hash(oldUser), Journal::hash(newUser)}};
    QByteArray bytes = record.toBytes();
    if (journal == "cut")
        bytes.chop(10);
    else if (journal == "damaged")
        bytes[30] = 'X';
    else if (journal == "foreign") {
        // Well formed and checked, but naming a file that is not ours.
        const QByteArray body = "corvane journal 1\ntempmime victim " + Journal::hash(victim) + ' '
                + Journal::hash(newMime) + '\n';
        bytes = body + "end " + Journal::hash(body) + '\n';
    }
    if (journal == "temp")
        QVERIFY(writeFile(am(Commit::journalTempName), bytes));
    else if (journal != "none")
        QVERIFY(writeFile(am(Commit::journalName), bytes));

    for (int run = 0; run < 2; ++run) { // and once more: nothing left to do
        QString report;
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
    QVERIFY(writeFile(am("tempuser"), newUser));
    Journal record;
    record.pairs = {{"tempmime", "mime.types", Journal::hash(oldMime), Journal::hash(newMime)},
                    {"tempuser", "UserMime", Journal::hash(oldUser), Journal::hash(newUser)}};
    QVERIFY(writeFile(am(Commit::journalName), record.toBytes()));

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

QTEST_GUILESS_MAIN(TestCommit)
#include "tst_commit.moc"
