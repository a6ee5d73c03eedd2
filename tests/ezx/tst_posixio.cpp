/*
 * Tests PosixIo on real files in temporary directories, with FaultyIo producing interrupts, short
 * writes and failing calls on request. For most functions a table names the faults and the
 * expected outcome, and the test sets them on a new FaultyIo, makes one call and compares the
 * result, the error, the reported step and what is on disk. Where errno is checked it is copied
 * straight after the call, before another call can change it. The /proc case uses
 * PosixIo::system() instead, as it needs no faults.
 */
#include "posixio.h"

#include "faultyio.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Setup = bool (*)(const QString &path);

// Ten bytes long: the limits of 10 and 9 in the readRegular table are chosen around this length.
bool regularFile(const QString &path)
{
    return writeFile(path, "0123456789");
}

// Nothing ever opens the other end, so a plain blocking open for reading would hang here.
bool fifo(const QString &path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0644) == 0;
}

bool directory(const QString &path)
{
    return QDir().mkdir(path);
}

// The path itself is the link and its target is a good regular file, so a refusal can only be due
// to the link.
bool linkToRegularFile(const QString &path)
{
    return regularFile(path + ".target") && QFile::link(path + ".target", path);
}

// Succeeds without making anything, so that the read meets a missing file.
bool nothing(const QString &)
{
    return true;
}

} // namespace

// Lets the function pointer be a table column and be read back with QFETCH.
Q_DECLARE_METATYPE(Setup)

class TestPosixIo : public QObject
{
    Q_OBJECT
private slots:
    void writeAll_data();
    void writeAll();
    void readRegular_data();
    void readRegular();
    void fileThatTellsNoSize();
    void syncDirectory_data();
    void syncDirectory();
    void replaceFile_data();
    void replaceFile();
};

void TestPosixIo::writeAll_data()
{
    QTest::addColumn<bool>("interrupt");
    // -1 sets no limit, 0 makes a write take nothing, and a larger number is the most bytes one
    // write takes.
    QTest::addColumn<int>("mostPerWrite");
    QTest::addColumn<int>("writeError");
    QTest::addColumn<int>("expectedError"); // 0: all written

    QTest::newRow("in one write") << false << -1 << 0 << 0;
    // The data is 33 bytes, so at 3 bytes a write it takes 11 writes; the next row, at 4, takes 9,
    // the last for a single byte.
    QTest::newRow("short writes go on") << false << 3 << 0 << 0;
    QTest::newRow("interrupted writes go on") << true << 4 << 0 << 0;
    // A write that returns 0 sets no errno and makes no progress, so a loop that merely tried
    // again would never end.
    QTest::newRow("a write of nothing ends it as EIO") << false << 0 << 0 << EIO;
    QTest::newRow("a failed write ends it") << false << -1 << ENOSPC << ENOSPC;
}

void TestPosixIo::writeAll()
{
    QFETCH(bool, interrupt);
    QFETCH(int, mostPerWrite);
    QFETCH(int, writeError);
    QFETCH(int, expectedError);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray path = QFile::encodeName(dir.filePath("out"));
    const QByteArray data = "one two three four five six seven";
    FaultyIo io;
    const int fd = io.open(path, O_WRONLY | O_CREAT | O_EXCL, 0644);
    QVERIFY(fd >= 0);
    // The faults are set only after the file is open, so that writeAll alone meets them.
    io.interrupt = interrupt;
    io.mostPerWrite = mostPerWrite;
    io.writeError = writeError;
    const int result = io.writeAll(fd, data);
    const int code = errno;
    // Turned off so that closing the file is not interrupted as well.
    io.interrupt = false;
    QCOMPARE(io.close(fd), 0);

    if (expectedError == 0) {
        QCOMPARE(result, 0);
        QCOMPARE(readFile(QFile::decodeName(path)), data);
    } else {
        QCOMPARE(result, -1);
        QCOMPARE(code, expectedError);
    }
    // Shows that the interrupts really happened; otherwise the row could pass without testing any
    // retry.
    if (interrupt)
        QVERIFY(io.interrupted > 1);
}

void TestPosixIo::readRegular_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<int>("links");
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<bool>("interrupt");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<int>("error"); // for Failed

    const int follow = PosixIo::FollowLinks;
    const int noLinks = PosixIo::NoLinks;
    using F = PosixIo::RegularFile;
    QTest::newRow("regular file read whole")
            << Setup(regularFile) << noLinks << qint64(100) << false << int(F::Ok) << 0;
    QTest::newRow("interrupted open and reads go on")
            << Setup(regularFile) << noLinks << qint64(100) << true << int(F::Ok) << 0;
    // The limit is inclusive: 10 bytes pass a limit of 10, and the next row's limit of 9 refuses
    // the same file.
    QTest::newRow("file at the limit read")
            << Setup(regularFile) << noLinks << qint64(10) << false << int(F::Ok) << 0;
    QTest::newRow("one byte over the limit refused")
            << Setup(regularFile) << noLinks << qint64(9) << false << int(F::TooLarge) << 0;
    QTest::newRow("FIFO refused without waiting")
            << Setup(fifo) << follow << qint64(100) << false << int(F::NotRegular) << 0;
    QTest::newRow("directory refused")
            << Setup(directory) << follow << qint64(100) << false << int(F::NotRegular) << 0;
    QTest::newRow("link followed when asked")
            << Setup(linkToRegularFile) << follow << qint64(100) << false << int(F::Ok) << 0;
    // The same link is read in the row above; only the links argument differs.
    QTest::newRow("link refused otherwise") << Setup(linkToRegularFile) << noLinks << qint64(100)
                                            << false << int(F::Failed) << ELOOP;
    QTest::newRow("missing file") << Setup(nothing) << follow << qint64(100) << false
                                  << int(F::Failed) << ENOENT;
}

void TestPosixIo::readRegular()
{
    QFETCH(Setup, setup);
    QFETCH(int, links);
    QFETCH(qint64, limit);
    QFETCH(bool, interrupt);
    QFETCH(int, outcome);
    QFETCH(int, error);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("file");
    QVERIFY(setup(path));
    FaultyIo io;
    io.interrupt = interrupt;
    const PosixIo::RegularFile file =
            io.readRegular(QFile::encodeName(path), PosixIo::Links(links), limit);
    QCOMPARE(int(file.outcome), outcome);
    // No descriptor is handed back, whatever the outcome, so there is nothing for the caller to
    // close.
    QCOMPARE(file.fd, -1);
    if (outcome == PosixIo::RegularFile::Ok) {
        QCOMPARE(file.bytes, QByteArray("0123456789"));
        QCOMPARE(qint64(file.ended.st_size), qint64(10));
    } else {
        QVERIFY(file.bytes.isEmpty());
        // Refused before anything is read: a file far above the limit
        // never costs its size in memory.
        QCOMPARE(io.reads, 0);
    }
    if (outcome == PosixIo::RegularFile::Failed) {
        QCOMPARE(file.error, error);
        QCOMPARE(file.step, "open");
    }
    // One interrupt could be the open's alone; two or more mean that a later call was interrupted
    // too.
    if (interrupt)
        QVERIFY(io.interrupted >= 2);
}

// A file of /proc says it is empty and is not: it is read to its end, and
// held to the limit all the same.
void TestPosixIo::fileThatTellsNoSize()
{
    const QByteArray path = "/proc/self/status";
    const PosixIo::RegularFile whole = PosixIo::system()->readRegular(path, PosixIo::FollowLinks);
    QCOMPARE(int(whole.outcome), int(PosixIo::RegularFile::Ok));
    // A reported size of 0 here means that neither the end of the file nor the limit can be judged
    // from the size.
    QCOMPARE(qint64(whole.opened.st_size), qint64(0));
    QVERIFY(whole.bytes.contains("Name:"));

    // The file is longer than 16 bytes, which comes out only while reading; what was read by then
    // is not returned.
    const PosixIo::RegularFile cut = PosixIo::system()->readRegular(path, PosixIo::FollowLinks, 16);
    QCOMPARE(int(cut.outcome), int(PosixIo::RegularFile::TooLarge));
    QVERIFY(cut.bytes.isEmpty());
}

void TestPosixIo::syncDirectory_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<int>("syncError");
    QTest::addColumn<QByteArray>("failedStep"); // empty: synced

    QTest::newRow("synced") << true << 0 << QByteArray();
    // EINVAL from the sync counts as success, while EIO in the next row is a real failure.
    QTest::newRow("file system that cannot sync a directory") << true << EINVAL << QByteArray();
    QTest::newRow("sync fails") << true << EIO << QByteArray("sync");
    QTest::newRow("no such directory") << false << 0 << QByteArray("open");
}

void TestPosixIo::syncDirectory()
{
    QFETCH(bool, exists);
    QFETCH(int, syncError);
    QFETCH(QByteArray, failedStep);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    FaultyIo io;
    // On in every row, so an interrupted call must never surface as the result.
    io.interrupt = true;
    io.directorySyncError = syncError;
    const QByteArray path = QFile::encodeName(exists ? dir.path() : dir.filePath("gone"));
    const char *step = nullptr;
    const int result = io.syncDirectory(path, PosixIo::ReplacementRenamed, &step);
    const int code = errno;
    if (failedStep.isEmpty()) {
        QCOMPARE(result, 0);
    } else {
        QCOMPARE(result, -1);
        QCOMPARE(QByteArray(step), failedStep);
        // With the directory there, the error is the one given to the sync; without it, the open
        // fails first.
        QCOMPARE(code, exists ? syncError : ENOENT);
    }
}

namespace {
// The fault replaceFile meets in each row.
enum ReplaceFault {
    None,
    Interrupts,
    // This fault is EINVAL and is tolerated; FileSync is EIO and stops the replacement.
    FileSyncUnsupported,
    FileSync,
    Write,
    Check,
    FolderSync,
    // Owner and OwnerRequired both make chown fail with EPERM and differ only in
    // like.ownerRequired, which decides whether that is an error.
    Owner,
    OwnerRequired
};
} // namespace

void TestPosixIo::replaceFile_data()
{
    QTest::addColumn<int>("oldMode"); // 0: no old file
    QTest::addColumn<bool>("linkUnderTemp");
    QTest::addColumn<int>("fault");
    QTest::addColumn<QByteArray>("failedStep"); // empty: replaced
    // Kept apart from failedStep because a call can fail with the new file already in place.
    QTest::addColumn<bool>("newInPlace");

    QTest::newRow("new file") << 0 << false << int(None) << QByteArray() << true;
    QTest::newRow("old file's mode kept") << 0604 << false << int(None) << QByteArray() << true;
    QTest::newRow("interrupts and short writes")
            << 0640 << false << int(Interrupts) << QByteArray() << true;
    QTest::newRow("file system that cannot sync")
            << 0640 << false << int(FileSyncUnsupported) << QByteArray() << true;
    // The link must be removed, not written through, or the new bytes would land in the file it
    // points to.
    QTest::newRow("link planted under the new file's name")
            << 0640 << true << int(None) << QByteArray() << true;
    QTest::newRow("write fails") << 0640 << false << int(Write) << QByteArray("write") << false;
    QTest::newRow("sync fails") << 0640 << false << int(FileSync) << QByteArray("sync") << false;
    QTest::newRow("check refuses") << 0640 << false << int(Check) << QByteArray("check") << false;
    // The folder is synced after the new file has taken the name, so this failure is reported
    // although the old contents are gone.
    QTest::newRow("folder sync fails")
            << 0640 << false << int(FolderSync) << QByteArray("sync folder") << true;
    // Another user's file, written by one who may not give it away.
    QTest::newRow("owner not kept: the writer's file")
            << 0640 << false << int(Owner) << QByteArray() << true;
    QTest::newRow("owner not kept but required")
            << 0640 << false << int(OwnerRequired) << QByteArray("chown") << false;
}

void TestPosixIo::replaceFile()
{
    QFETCH(int, oldMode);
    QFETCH(bool, linkUnderTemp);
    QFETCH(int, fault);
    QFETCH(QByteArray, failedStep);
    QFETCH(bool, newInPlace);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("settings.cfg");
    const QByteArray name = QFile::encodeName(path);
    const QByteArray temp = name + ".new";
    const QByteArray old = "old\n";
    if (oldMode) {
        QVERIFY(writeFile(path, old));
        QCOMPARE(::chmod(name.constData(), mode_t(oldMode)), 0);
    }
    if (linkUnderTemp) {
        QVERIFY(writeFile(dir.filePath("victim"), "victim\n"));
        QVERIFY(QFile::link(dir.filePath("victim"), QFile::decodeName(temp)));
    }
    FaultyIo io;
    io.interrupt = fault == Interrupts;
    io.mostPerWrite = fault == Interrupts ? 3 : -1;
    io.fileSyncError = fault == FileSyncUnsupported ? EINVAL : fault == FileSync ? EIO : 0;
    io.writeError = fault == Write ? ENOSPC : 0;
    io.directorySyncError = fault == FolderSync ? EIO : 0;
    io.chownError = fault == Owner || fault == OwnerRequired ? EPERM : 0;
    PosixIo::Like like;
    struct stat st;
    // The old file's mode and owner are what the new one should get; with no old file, like keeps
    // its defaults.
    if (oldMode && ::lstat(name.constData(), &st) == 0) {
        like.exists = true;
        like.mode = st.st_mode;
        like.owner = st.st_uid;
        like.group = st.st_gid;
    }
    // An owner other than the file's present one, so that there is a change of owner to refuse. st
    // is filled here, as both owner rows have an old file.
    if (fault == Owner || fault == OwnerRequired)
        like.owner = st.st_uid + 1;
    like.ownerRequired = fault == OwnerRequired;
    const QByteArray bytes = "a new file, written in more than one piece\n";
    // Fixed for the call so that a new file's mode does not depend on who runs the test: 0644
    // stays 0644 under 022, but would become 0600 under 077. The old value is put back right
    // after.
    const mode_t umask = ::umask(022);
    const char *step = nullptr;
    // The last argument is the caller's check, and returning false from it must leave the old file
    // in place.
    const int result =
            io.replaceFile(name, temp, bytes, like, &step, [&] { return fault != Check; });
    ::umask(umask);

    QCOMPARE(result, failedStep.isEmpty() ? 0 : -1);
    if (!failedStep.isEmpty())
        QCOMPARE(QByteArray(step), failedStep);
    QCOMPARE(readFile(path), newInPlace ? bytes : old);
    // The temporary name must be gone after failures too. exists() follows links, but the planted
    // link's target is still there, so a link left behind would be noticed.
    QVERIFY(!QFileInfo::exists(QFile::decodeName(temp)));
    if (newInPlace) {
        QCOMPARE(::lstat(name.constData(), &st), 0);
        // The mask drops the file type bits, leaving the permissions to compare with the old mode,
        // or with 0644 for a new file.
        QCOMPARE(int(st.st_mode & 07777), oldMode ? oldMode : 0644);
    }
    if (linkUnderTemp)
        QCOMPARE(readFile(dir.filePath("victim")), QByteArray("victim\n"));
}

// Makes a QCoreApplication only, so these tests need no display.
QTEST_GUILESS_MAIN(TestPosixIo)
#include "tst_posixio.moc"
