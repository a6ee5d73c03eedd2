/*
 * Tests FileReplace::replace() and readLive() on real files in a temporary folder. Before each
 * test init() makes a new folder and points four shared paths into it: two live files and the
 * temporary copy of each. replace() gets a list of live path, copy path and new bytes; the tests
 * then look at the live files, the leftovers and the error text. Failures come from directories in
 * the way, a file size limit and removed permissions. A failed call must leave the live files as
 * they were, except for a rename that had already succeeded.
 */
#include "filereplace.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // QFile buffers what it is given, so a write that the disk refuses may show up only at
    // flush(); without it a fixture could count as written when it was not.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // The marker keeps a missing or unreadable file from comparing equal to an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

mode_t modeOf(const QString &path)
{
    struct stat st;
    // The mask drops the file type bits, so a regular file with mode 0640 gives 0640 rather than
    // 0100640.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

} // namespace

class TestFileReplace : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void replacesAndKeepsMode();
    void createsMissingLiveFile();
    void readsMissingAsEmpty();
    void refusesUnreadableDirectory();
    void refusesFileWithoutReadPermission();
    void failedCopyLeavesLiveFiles_data();
    void failedCopyLeavesLiveFiles();
    void failedWriteLeavesLiveFile();
    void renamesInOrder_data();
    void renamesInOrder();

private:
    QTemporaryDir *dir = nullptr;
    QString mime, user, tempMime, tempUser;
};

void TestFileReplace::init()
{
    delete dir;
    dir = new QTemporaryDir;
    QVERIFY(dir->isValid());
    mime = dir->filePath("mime.types");
    user = dir->filePath("UserMime");
    tempMime = dir->filePath("tempmime");
    tempUser = dir->filePath("tempuser");
}

void TestFileReplace::replacesAndKeepsMode()
{
    QVERIFY(writeFile(mime, "old mime\n"));
    QVERIFY(writeFile(user, "old user\n"));
    QVERIFY(::chmod(QFile::encodeName(mime).constData(), 0640) == 0);
    QVERIFY(::chmod(QFile::encodeName(user).constData(), 0604) == 0);

    QString error;
    QVERIFY2(FileReplace::replace({{mime, tempMime, "new mime\n"}, {user, tempUser, "new user\n"}},
                                  &error),
             qPrintable(error));
    QCOMPARE(readFile(mime), QByteArray("new mime\n"));
    QCOMPARE(readFile(user), QByteArray("new user\n"));
    QCOMPARE(modeOf(mime), mode_t(0640));
    QCOMPARE(modeOf(user), mode_t(0604));
    QVERIFY(!QFile::exists(tempMime));
    QVERIFY(!QFile::exists(tempUser));
}

void TestFileReplace::createsMissingLiveFile()
{
    QString error;
    QVERIFY2(FileReplace::replace({{user, tempUser, "section\n"}}, &error), qPrintable(error));
    QCOMPARE(readFile(user), QByteArray("section\n"));
    QVERIFY(!QFile::exists(tempUser));
}

void TestFileReplace::readsMissingAsEmpty()
{
    // The buffer starts with other content because readLive() has to clear it for a missing file.
    QByteArray content = "stale";
    QString error;
    QVERIFY(FileReplace::readLive(user, &content, &error));
    QVERIFY(content.isEmpty());

    QVERIFY(writeFile(user, "a\nb"));
    QVERIFY(FileReplace::readLive(user, &content, &error));
    QCOMPARE(content, QByteArray("a\nb"));
}

void TestFileReplace::refusesUnreadableDirectory()
{
    // A live name that exists but gives no content must not read as empty:
    // a copy made from "nothing" would wipe it.
    QVERIFY(QDir(dir->path()).mkdir("UserMime"));
    QByteArray content;
    QString error;
    QVERIFY(!FileReplace::readLive(user, &content, &error));
    QVERIFY2(error.contains(user), qPrintable(error));
}

void TestFileReplace::refusesFileWithoutReadPermission()
{
    QVERIFY(writeFile(user, "claims\n"));
    QVERIFY(::chmod(QFile::encodeName(user).constData(), 0) == 0);
    if (::geteuid() != 0) {
        QByteArray content;
        QString error;
        QVERIFY(!FileReplace::readLive(user, &content, &error));
        QVERIFY(error.contains(user));
        return;
    }
    // Root reads any file: try as an unprivileged user in a child process.
    QVERIFY(::chmod(QFile::encodeName(dir->path()).constData(), 0755) == 0);
    // The folder was opened to 0755 because QTemporaryDir makes it for its owner alone; without
    // that the child would fail at the folder and not at the file's own mode.
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    // The child reports through its exit status: 0 for the expected refusal, 1 for another result,
    // 2 when the privileges could not be dropped. It leaves with _exit(), so that buffers and
    // objects copied by fork() are not flushed or torn down twice.
    if (child == 0) {
        // The group goes first: after setuid() the process would no longer be allowed to change
        // it.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(2);
        QByteArray content;
        QString error;
        const bool read = FileReplace::readLive(user, &content, &error);
        ::_exit(!read && content.isEmpty() && error.contains(user) ? 0 : 1);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    if (WEXITSTATUS(status) == 2)
        QSKIP("cannot drop privileges here");
    QCOMPARE(WEXITSTATUS(status), 0);
}

void TestFileReplace::failedCopyLeavesLiveFiles_data()
{
    QTest::addColumn<bool>("firstFails");
    QTest::newRow("first copy cannot be made") << true;
    QTest::newRow("second copy cannot be made") << false;
}

void TestFileReplace::failedCopyLeavesLiveFiles()
{
    QFETCH(bool, firstFails);
    QVERIFY(writeFile(mime, "old mime\n"));
    QVERIFY(writeFile(user, "old user\n"));
    // A directory where the copy should go: its open fails.
    const QString blocked = firstFails ? tempMime : tempUser;
    QVERIFY(QDir(dir->path()).mkdir(QFileInfo(blocked).fileName()));

    QString error;
    QVERIFY(!FileReplace::replace({{mime, tempMime, "new mime\n"}, {user, tempUser, "new user\n"}},
                                  &error));
    QVERIFY2(error.contains(blocked), qPrintable(error));
    QCOMPARE(readFile(mime), QByteArray("old mime\n"));
    QCOMPARE(readFile(user), QByteArray("old user\n"));
    // With the second copy blocked, the first may already be on disk and has to be removed again.
    const QString other = firstFails ? tempUser : tempMime;
    QVERIFY(!QFile::exists(other));
    QVERIFY(QFileInfo(blocked).isDir()); // not ours: left alone
}

void TestFileReplace::failedWriteLeavesLiveFile()
{
    // A file size limit makes the write of the copy fail part way, as a
    // full disk would.
    QVERIFY(writeFile(mime, "old mime\n"));
    const QByteArray big(64 * 1024, 'x');
    struct rlimit saved;
    QVERIFY(::getrlimit(RLIMIT_FSIZE, &saved) == 0);
    struct rlimit small = saved;
    small.rlim_cur = 4096;
    // At the limit SIGXFSZ would end the test process; ignored, it lets write() return an error
    // instead. The copy's 65536 bytes are well over the 4096 allowed.
    auto previous = ::signal(SIGXFSZ, SIG_IGN);
    QVERIFY(::setrlimit(RLIMIT_FSIZE, &small) == 0);
    QString error;
    const bool replaced = FileReplace::replace({{mime, tempMime, big}}, &error);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, previous);

    // The limit and the signal handling are restored before the first check, since a failed
    // QVERIFY returns at once and would leave the limit on the tests that follow.
    QVERIFY(!replaced);
    QVERIFY2(error.contains(tempMime) && error.contains("write"), qPrintable(error));
    QCOMPARE(readFile(mime), QByteArray("old mime\n"));
    QVERIFY(!QFile::exists(tempMime));
}

void TestFileReplace::renamesInOrder_data()
{
    QTest::addColumn<bool>("mimeFirst");
    QTest::newRow("types table first, claims file fails") << true;
    QTest::newRow("claims file first and fails") << false;
}

void TestFileReplace::renamesInOrder()
{
    // The claims file's live name is a non-empty directory, so its rename
    // fails after both copies are on disk.
    QFETCH(bool, mimeFirst);
    QVERIFY(writeFile(mime, "old mime\n"));
    QVERIFY(QDir(dir->path()).mkpath("UserMime/inside"));
    const FileReplace::Copy mimeCopy{mime, tempMime, "new mime\n"};
    const FileReplace::Copy userCopy{user, tempUser, "new user\n"};

    QString error;
    QVERIFY(!FileReplace::replace(mimeFirst ? QList<FileReplace::Copy>{mimeCopy, userCopy}
                                            : QList<FileReplace::Copy>{userCopy, mimeCopy},
                                  &error));
    QVERIFY2(error.contains("rename"), qPrintable(error));
    // Renames are not rolled back: with the types table first its new text stays although the call
    // fails; with the claims file first the failure ends the call before the table is touched.
    QCOMPARE(readFile(mime), mimeFirst ? QByteArray("new mime\n") : QByteArray("old mime\n"));
    QVERIFY(QFileInfo(user).isDir());
    QVERIFY(!QFile::exists(tempMime));
    QVERIFY(!QFile::exists(tempUser));
}

QTEST_GUILESS_MAIN(TestFileReplace)
#include "tst_filereplace.moc"
