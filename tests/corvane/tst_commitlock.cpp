// The lock of an association directory, taken for real on a file in a
// temporary folder: free, left behind, held by another editor (waited for
// or not), and with something else planted under its name.

#include "commitlock.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

class TestCommitLock : public QObject
{
    Q_OBJECT
private slots:
    void take_data();
    void take();
    void releasedWithTheObject();
};

namespace {
// Put in place before the lock is taken. Nothing and NoFolder plant no entry: NoFolder moves the
// lock's path into a directory that does not exist, so even a call that creates files fails there.
enum Planted { Nothing, LeftBehind, EmptyFolder, FullFolder, Link, Fifo, NoFolder };
// Holds keeps the file locked until the constructor under test has returned; LetsGo gives it up
// from a second thread after 100 ms. Both open the file without creating it, so they go with
// LeftBehind rows.
enum Holder { Nobody, Holds, LetsGo };
} // namespace

// QFETCH and addColumn carry values in a QVariant, which needs the enums declared as metatypes, at
// global scope and before their first use.
Q_DECLARE_METATYPE(Planted)
Q_DECLARE_METATYPE(Holder)

void TestCommitLock::take_data()
{
    QTest::addColumn<Planted>("planted");
    QTest::addColumn<Holder>("holder");
    QTest::addColumn<int>("waitMs");
    QTest::addColumn<bool>("held");
    QTest::addColumn<QByteArray>("step"); // of a lock not held
    QTest::addColumn<QByteArray>("kind"); // what stood in the way
    QTest::addColumn<int>("atLeastMs"); // waited before the answer

    QTest::newRow("free: made") << Nothing << Nobody << 0 << true << QByteArray() << QByteArray()
                                << 0;
    QTest::newRow("left by an editor that ended: taken")
            << LeftBehind << Nobody << 0 << true << QByteArray() << QByteArray() << 0;
    QTest::newRow("held, no wait: busy at once")
            << LeftBehind << Holds << 0 << false << QByteArray("lock") << QByteArray() << 0;
    QTest::newRow("held all the wait: busy after it")
            << LeftBehind << Holds << 200 << false << QByteArray("lock") << QByteArray() << 200;
    // The limit of 5000 ms lies far above the 100 ms the holder sleeps, so a slow machine still
    // ends with the lock taken and not with busy.
    QTest::newRow("let go within the wait: taken")
            << LeftBehind << LetsGo << 5000 << true << QByteArray() << QByteArray() << 100;
    QTest::newRow("an empty folder under the name: removed")
            << EmptyFolder << Nobody << 0 << true << QByteArray() << QByteArray() << 0;
    QTest::newRow("a folder with a file: refused")
            << FullFolder << Nobody << 0 << false << QByteArray("remove") << QByteArray("a folder")
            << 0;
    QTest::newRow("a symbolic link: removed, its target kept")
            << Link << Nobody << 0 << true << QByteArray() << QByteArray() << 0;
    QTest::newRow("a FIFO: removed, never waited on")
            << Fifo << Nobody << 0 << true << QByteArray() << QByteArray() << 0;
    QTest::newRow("no folder: cannot be opened")
            << NoFolder << Nobody << 0 << false << QByteArray("open") << QByteArray() << 0;
}

void TestCommitLock::take()
{
    QFETCH(Planted, planted);
    QFETCH(Holder, holder);
    QFETCH(int, waitMs);
    QFETCH(bool, held);
    QFETCH(QByteArray, step);
    QFETCH(QByteArray, kind);
    QFETCH(int, atLeastMs);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray path = QFile::encodeName(
            dir.filePath(planted == NoFolder ? "none/.corvane.lock" : ".corvane.lock"));
    const QByteArray target = QFile::encodeName(dir.filePath("target"));
    switch (planted) {
    case LeftBehind:
        // The temporary QFile closes at the end of the statement, which leaves an empty file that
        // nobody has locked.
        QVERIFY(QFile(QFile::decodeName(path)).open(QIODevice::WriteOnly));
        break;
    case EmptyFolder:
        QCOMPARE(::mkdir(path, 0755), 0);
        break;
    case FullFolder:
        QCOMPARE(::mkdir(path, 0755), 0);
        QVERIFY(QFile(QFile::decodeName(path + "/file")).open(QIODevice::WriteOnly));
        break;
    case Link:
        QVERIFY(QFile(QFile::decodeName(target)).open(QIODevice::WriteOnly));
        QCOMPARE(::symlink(target, path), 0);
        break;
    case Fifo:
        QCOMPARE(::mkfifo(path, 0644), 0);
        break;
    default:
        break;
    }
    // Another editor: a descriptor of its own, which flock() tells apart
    // from the lock's even in one process.
    int other = -1;
    std::thread lettingGo;
    if (holder != Nobody) {
        other = ::open(path, O_RDONLY);
        QVERIFY(other >= 0);
        QCOMPARE(::flock(other, LOCK_EX | LOCK_NB), 0);
    }
    if (holder == LetsGo) {
        // Closing the one descriptor of this open file gives up its flock(). The number is copied
        // into the lambda, and from here on the thread is the one to close it.
        lettingGo = std::thread([other] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            ::close(other);
        });
    }

    QElapsedTimer clock;
    clock.start();
    {
        CommitLock lock(PosixIo::system(), path, waitMs);
        // Read before the join below, so that time spent joining the thread does not count as
        // waiting for the lock.
        const qint64 waited = clock.elapsed();
        // Joined before the first check: a failed QCOMPARE returns from the function, and
        // destroying a std::thread that is still joinable ends the process. The else branch closes
        // the descriptor where no thread does, so it is closed once.
        if (lettingGo.joinable())
            lettingGo.join();
        else if (other >= 0)
            ::close(other);
        QCOMPARE(lock.held(), held);
        QCOMPARE(QByteArray(lock.failedStep()), step);
        QCOMPARE(QByteArray(lock.planted() ? lock.planted() : ""), kind);
        QCOMPARE(lock.busy(), !held && step == "lock");
        if (!held)
            QVERIFY(lock.errorCode() != 0);
        QVERIFY2(waited >= atLeastMs, qPrintable(QString::number(waited)));
        // No wait asked, none made: the lock answers well within a second.
        if (waitMs == 0)
            QVERIFY2(waited < 1000, qPrintable(QString::number(waited)));
        if (held) {
            struct stat st;
            // lstat() does not follow links, so in the Link row this shows that the name itself is
            // now a regular file and no longer the link.
            QCOMPARE(::lstat(path, &st), 0);
            QVERIFY(S_ISREG(st.st_mode));
        }
    }
    if (planted == Link)
        QVERIFY(QFile::exists(QFile::decodeName(target)));
}

// The lock goes with the object: the next editor takes it at once.
void TestCommitLock::releasedWithTheObject()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray path = QFile::encodeName(dir.filePath(".corvane.lock"));
    {
        CommitLock first(PosixIo::system(), path);
        QVERIFY(first.held());
        // Both objects open the path on their own, so the second meets the first's lock although
        // they share a process. Both go at the closing brace.
        CommitLock second(PosixIo::system(), path);
        QVERIFY(second.busy());
    }
    CommitLock next(PosixIo::system(), path);
    QVERIFY(next.held());
}

QTEST_GUILESS_MAIN(TestCommitLock)
#include "tst_commitlock.moc"
