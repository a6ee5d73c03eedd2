// Apply's commit on the real file system, one row per way the disk or the
// directory can stand in the way: a full disk, a read-only mount, no
// permission, odd things under the live names or the copies' names. Each
// row runs in a child process, so that it can have a mount namespace of its
// own or another user; a row the machine cannot set up is skipped, with
// the reason, never passed.

#include "scenarios.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QByteArray oldUser = "[application/x-gamma]\nAppList = {3333};\nAppID = {3333}\n\n";
const QByteArray oldMime = "text/plain txt\napplication/x-gamma gam\n";
const QByteArray section = "[application/x-abc]\nAppList = {1111};\nAppID = {1111}\n\n";
const QByteArray newMimeLine = "application/x-abc xyz\n";
const QByteArray victimBytes = "someone else's file\n";



struct stat statOf(const QString &path)
{
    struct stat st = {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        st.st_ino = 0;
    return st;
}

// A child's own mount namespace, so that what it mounts goes with it.
QString privateMounts()
{
    if (::unshare(CLONE_NEWNS) != 0)
        return QStringLiteral("SKIP: no mount namespace here (%1)").arg(qt_error_string(errno));
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return QStringLiteral("SKIP: cannot make mounts private (%1)").arg(qt_error_string(errno));
    return QString();
}

QString mountTmpfs(const QString &dir, const char *options)
{
    const QString why = privateMounts();
    if (!why.isEmpty())
        return why;
    if (::mount("tmpfs", QFile::encodeName(dir).constData(), "tmpfs", 0, options) != 0)
        return QStringLiteral("SKIP: cannot mount a tmpfs (%1)").arg(qt_error_string(errno));
    return QString();
}

// Root ignores file modes: the editor then runs as another user. Anyone
// else is held back by the modes already.
QString becomeNobody()
{
    if (::geteuid() != 0)
        return QString();
    if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
        return QStringLiteral("SKIP: cannot become another user (%1)").arg(qt_error_string(errno));
    return QString();
}

} // namespace

class TestRealFs : public QObject
{
    Q_OBJECT
private slots:
    void apply_data();
    void apply();
};

void TestRealFs::apply_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<bool>("commits");
    QTest::addColumn<QString>("reason"); // in the error of a refused commit

    QTest::newRow("full disk (tmpfs)") << "full" << false << "No space left on device";
    QTest::newRow("no free inode (tmpfs)") << "inodes" << false << "No space left on device";
    QTest::newRow("file size limit, SIGXFSZ ignored") << "fsize" << false << "File too large";
    QTest::newRow("read-only bind mount") << "readonly" << false << "Read-only file system";
    QTest::newRow("directory not writable for the editor") << "dirperm" << false
                                                          << "Permission denied";
    QTest::newRow("live file not readable for the editor") << "fileperm" << false
                                                          << "Permission denied";
    QTest::newRow("live file missing") << "missing" << true << "";
    QTest::newRow("directory in place of a live file") << "livedir" << false
                                                      << "not a regular file";
    QTest::newRow("live file is a symbolic link") << "livelink" << false << "symbolic link";
    QTest::newRow("live file is a FIFO") << "livefifo" << false << "not a regular file";
    QTest::newRow("stale copies and journal from a crash") << "stale" << true << "";
    QTest::newRow("symbolic links planted at the copies' names") << "copylinks" << true << "";
    QTest::newRow("symbolic link planted at the journal's name") << "journallink" << false
                                                                << "symbolic link";
    QTest::newRow("symbolic link planted at the lock's name") << "locklink" << false
                                                             << "symbolic link";
    QTest::newRow("modes kept") << "modes" << true << "";
    QTest::newRow("owner kept, editing as root") << "owner" << true << "";
    // As uid 65534 in a directory with the sticky bit (chmod 1777): a file of
    // another user's cannot be renamed over, which is found out before the
    // commit is decided.
    QTest::newRow("sticky directory, UserMime another user's")
            << "sticky" << false << "Operation not permitted (the directory is sticky";
    QTest::newRow("sticky directory, both files the editor's") << "stickyown" << true << "";
    // The record is a convenience: one that cannot take its place is
    // dropped, and the pair committed all the same.
    QTest::newRow("sticky directory, the undo record another user's") << "stickyundo" << true << "";
    QTest::newRow("a directory planted at the undo record's name") << "undodir" << true << "";
    // As uid 65534 in a directory open to all, over files of root's: a
    // rename is allowed, a hard link is not (protected_hardlinks), and the
    // old files are kept as copies.
    QTest::newRow("old files another user's, no link allowed") << "nolink" << true << "";
}

void TestRealFs::apply()
{
    QFETCH(QString, setup);
    QFETCH(bool, commits);
    QFETCH(QString, reason);

    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    QVERIFY(::chmod(QFile::encodeName(tmp.path()).constData(), 0755) == 0);
    const QString am = tmp.filePath("am");
    QVERIFY(QDir().mkpath(am));
    auto at = [&](const char *name) { return am + '/' + QLatin1String(name); };

    int pipeFds[2];
    QVERIFY(::pipe(pipeFds) == 0);
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        ::close(pipeFds[0]);
        // Everything below runs in the child; the answer is one text: empty
        // when the row holds, "SKIP: why", or what went wrong.
        auto row = [&]() -> QString {
            QString why;
            if (setup == "full" || setup == "inodes") {
                why = mountTmpfs(am, setup == "full" ? "size=64k,mode=755" : "nr_inodes=4,mode=755");
                if (!why.isEmpty())
                    return why;
            }
            QByteArray user = oldUser;
            if (setup == "full")
                user += QByteArray(24 * 1024, '#') + '\n'; // its copy does not fit
            if (!writeFile(at("UserMime"), user) || !writeFile(at("mime.types"), oldMime))
                return QStringLiteral("cannot make the files: %1").arg(qt_error_string(errno));
            const QString victim = tmp.filePath("victim");
            if (!writeFile(victim, victimBytes))
                return QStringLiteral("cannot make the victim");
            if (setup == "full") {
                // Fill the disk up to a few KiB, more than the small copy
                // needs, less than the large one.
                QFile filler(at("filler"));
                filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
                const QByteArray block(4096, 'f');
                while (filler.write(block) == block.size()) {
                }
                filler.close();
                filler.resize(filler.size() - 8192);
            }
            if (setup == "fsize") {
                user += QByteArray(64 * 1024, '#') + '\n';
                writeFile(at("UserMime"), user);
                ::signal(SIGXFSZ, SIG_IGN);
                struct rlimit limit = {48 * 1024, 48 * 1024};
                if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                    return QStringLiteral("SKIP: cannot limit the file size");
            }
            if (setup == "readonly") {
                why = privateMounts();
                if (!why.isEmpty())
                    return why;
                const QByteArray dir = QFile::encodeName(am);
                if (::mount(dir.constData(), dir.constData(), nullptr, MS_BIND, nullptr) != 0
                    || ::mount(nullptr, dir.constData(), nullptr,
                               MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0)
                    return QStringLiteral("SKIP: cannot bind mount read-only (%1)")
                            .arg(qt_error_string(errno));
            }
            if (setup == "fileperm") {
                ::chmod(QFile::encodeName(am).constData(), 0777);
                ::chmod(QFile::encodeName(at("UserMime")).constData(), 0);
            }
            if (setup == "dirperm")
                ::chmod(QFile::encodeName(am).constData(), 0555);
            if (setup == "missing")
                QFile::remove(at("UserMime"));
            if (setup == "livedir") {
                QFile::remove(at("UserMime"));
                QDir().mkpath(at("UserMime") + "/inside");
            }
            if (setup == "livelink") {
                QFile::remove(at("UserMime"));
                QFile::link(victim, at("UserMime"));
            }
            if (setup == "livefifo") {
                QFile::remove(at("UserMime"));
                ::mkfifo(QFile::encodeName(at("UserMime")).constData(), 0644);
            }
            if (setup == "stale") {
                writeFile(at("tempmime"), "half a cop");
                writeFile(at("tempuser"), "");
                writeFile(at(".corvane.journal.mime.types"), "half a cop");
            }
            if (setup == "copylinks") {
                QFile::link(victim, at("tempmime"));
                QFile::link(victim, at("tempuser"));
                QFile::link(victim, at(".corvane.journal.mime.types"));
            }
            if (setup == "journallink")
                QFile::link(victim, at(".corvane.journal"));
            if (setup == "locklink")
                QFile::link(victim, at(".corvane.lock"));
            if (setup == "modes") {
                ::chmod(QFile::encodeName(at("UserMime")).constData(), 0640);
                ::chmod(QFile::encodeName(at("mime.types")).constData(), 0604);
            }
            if (setup == "owner") {
                if (::geteuid() != 0)
                    return QStringLiteral("SKIP: only root can give files to another user");
                ::chown(QFile::encodeName(at("UserMime")).constData(), 65534, 65534);
                ::chown(QFile::encodeName(at("mime.types")).constData(), 65534, 65534);
            }

            if (setup == "undodir")
                QDir().mkpath(at(".corvane.undo") + "/inside");
            if (setup == "nolink") {
                if (::geteuid() != 0)
                    return QStringLiteral("SKIP: only root can give files to another user");
                if (readFile(QStringLiteral("/proc/sys/fs/protected_hardlinks")) != "1\n")
                    return QStringLiteral("SKIP: hard links are not protected here");
                ::chmod(QFile::encodeName(am).constData(), 0777);
            }
            if (setup == "sticky" || setup == "stickyown" || setup == "stickyundo") {
                if (::geteuid() != 0)
                    return QStringLiteral("SKIP: only root can give files to another user");
                ::chmod(QFile::encodeName(am).constData(), 01777);
                ::chown(QFile::encodeName(at("mime.types")).constData(), 65534, 65534);
                if (setup == "stickyundo")
                    writeFile(at(".corvane.undo"), "root's record\n");
                if (setup == "stickyown" || setup == "stickyundo")
                    ::chown(QFile::encodeName(at("UserMime")).constData(), 65534, 65534);
                else
                    ::chmod(QFile::encodeName(at("UserMime")).constData(), 0666);
            }

            // Only a regular file is read here: opening a FIFO would wait.
            const QByteArray userBefore =
                    QFileInfo(at("UserMime")).isFile() ? readFile(at("UserMime")) : QByteArray();
            const struct stat mimeBefore = statOf(at("mime.types"));
            const struct stat userStatBefore = statOf(at("UserMime"));
            if (setup == "dirperm" || setup == "fileperm" || setup == "sticky"
                || setup == "stickyown" || setup == "stickyundo" || setup == "nolink") {
                why = becomeNobody();
                if (!why.isEmpty())
                    return why;
            }

            QString error;
            const Commit::Result result = applyRequest(PosixIo::system(), am,
                                                           {"1111", "abc", "xyz"}, &error);
            if (commits != (result == Commit::Committed))
                return QStringLiteral("result %1: %2").arg(int(result)).arg(error);
            if (readFile(victim) != victimBytes)
                return QStringLiteral("the victim file was changed");
            const struct stat mimeAfter = statOf(at("mime.types"));
            const struct stat userAfter = statOf(at("UserMime"));
            if (!commits) {
                if (!error.contains(am) || !error.contains(reason))
                    return QStringLiteral("error without the file or the reason: ") + error;
                if (mimeAfter.st_ino != mimeBefore.st_ino || readFile(at("mime.types")) != oldMime
                    || mimeAfter.st_mtim.tv_sec != mimeBefore.st_mtim.tv_sec
                    || mimeAfter.st_mtim.tv_nsec != mimeBefore.st_mtim.tv_nsec
                    || (mimeAfter.st_mode & 07777) != (mimeBefore.st_mode & 07777))
                    return QStringLiteral("mime.types changed");
                const bool readable =
                        ::access(QFile::encodeName(at("UserMime")).constData(), R_OK) == 0;
                if (userAfter.st_ino != userStatBefore.st_ino
                    || userAfter.st_size != userStatBefore.st_size
                    || userAfter.st_mtim.tv_nsec != userStatBefore.st_mtim.tv_nsec
                    || (S_ISREG(userAfter.st_mode) && readable
                        && readFile(at("UserMime")) != userBefore))
                    return QStringLiteral("UserMime changed");
                for (const char *name : {"tempmime", "tempuser", ".corvane.journal.mime.types",
                                         ".corvane.journal.UserMime"}) {
                    if (QFileInfo::exists(at(name)) || QFileInfo(at(name)).isSymLink())
                        return QStringLiteral("%1 left over").arg(name);
                }
                return QString();
            }
            const QByteArray expectUser = (setup == "missing" ? QByteArray() : oldUser) + section;
            if (readFile(at("UserMime")) != expectUser)
                return QStringLiteral("UserMime: ") + QString::fromUtf8(readFile(at("UserMime")));
            if (readFile(at("mime.types")) != oldMime + newMimeLine)
                return QStringLiteral("mime.types: ") + QString::fromUtf8(readFile(at("mime.types")));
            if (!S_ISREG(userAfter.st_mode) || !S_ISREG(mimeAfter.st_mode))
                return QStringLiteral("a live file is not a regular file");
            if ((mimeAfter.st_mode & 07777) != (mimeBefore.st_mode & 07777)
                || (setup != "missing"
                    && (userAfter.st_mode & 07777) != (userStatBefore.st_mode & 07777)))
                return QStringLiteral("modes not kept: %1 %2")
                        .arg(mimeAfter.st_mode & 07777, 0, 8).arg(userAfter.st_mode & 07777, 0, 8);
            if (setup == "owner"
                && (userAfter.st_uid != 65534 || mimeAfter.st_gid != 65534))
                return QStringLiteral("owner not kept");
            // What the change replaced is kept for Undo, unless the record
            // cannot take its place.
            const bool recordKept = setup != "stickyundo" && setup != "undodir";
            if (recordKept
                && (readFile(at(".corvane.undo.mime.types")) != oldMime
                    || !readFile(at(".corvane.undo")).startsWith("corvane change 1\n")))
                return QStringLiteral("no undo record kept");
            for (const char *name : {"tempmime", "tempuser", ".corvane.journal",
                                     ".corvane.journal.mime.types", ".corvane.journal.UserMime"}) {
                if (QFileInfo::exists(at(name)) || QFileInfo(at(name)).isSymLink())
                    return QStringLiteral("%1 left over").arg(name);
            }
            return QString();
        };
        const QByteArray answer = row().toUtf8();
        const ssize_t written = ::write(pipeFds[1], answer.constData(), size_t(answer.size()));
        ::_exit(written == answer.size() ? 0 : 1);
    }
    ::close(pipeFds[1]);
    QByteArray answer;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0)
        answer.append(buffer, n);
    ::close(pipeFds[0]);
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    ::chmod(QFile::encodeName(am).constData(), 0755); // so that it can be removed
    QVERIFY2(WIFEXITED(status) && WEXITSTATUS(status) == 0, "the child did not finish");
    if (answer.startsWith("SKIP: "))
        QSKIP(answer.mid(6).constData());
    QVERIFY2(answer.isEmpty(), answer.constData());
}

QTEST_GUILESS_MAIN(TestRealFs)
#include "tst_realfs.moc"
