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
#include <functional>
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

// Runs row() in a child process and gives back its answer: empty when the
// row holds, "SKIP: why", or what went wrong; null when the child did not
// finish.
QByteArray inChild(const std::function<QString()> &row)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return QByteArray();
    const pid_t child = ::fork();
    if (child < 0)
        return QByteArray();
    if (child == 0) {
        ::close(pipeFds[0]);
        const QByteArray answer = row().toUtf8();
        const ssize_t written = ::write(pipeFds[1], answer.constData(), size_t(answer.size()));
        ::_exit(written == answer.size() ? 0 : 1);
    }
    ::close(pipeFds[1]);
    QByteArray answer("");
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0)
        answer.append(buffer, n);
    ::close(pipeFds[0]);
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return QByteArray();
    return answer;
}

// The phone's association folder of one row, and the file that no commit
// may write, outside it.
struct Fixture
{
    QString am;
    QString victim;
    QString at(const char *name) const { return am + '/' + QLatin1String(name); }
    QByteArray encoded(const char *name) const { return QFile::encodeName(at(name)); }
};

bool writeLiveFiles(const Fixture &f, const QByteArray &user)
{
    return writeFile(f.at("UserMime"), user) && writeFile(f.at("mime.types"), oldMime);
}

QString onlyRoot()
{
    return ::geteuid() == 0 ? QString()
                            : QStringLiteral("SKIP: only root can give files to another user");
}

// The folder sticky and open to all (chmod 1777), mime.types the editor's
// (uid 65534): only root can set it up.
QString stickyFolder(const Fixture &f)
{
    const QString why = onlyRoot();
    if (why.isEmpty()) {
        ::chmod(QFile::encodeName(f.am).constData(), 01777);
        ::chown(f.encoded("mime.types").constData(), 65534, 65534);
    }
    return why;
}

// What a row does to the folder once the live files and the victim are
// there, in the child: empty, "SKIP: why" or what went wrong.
using Setup = QString (*)(const Fixture &);

// What is checked of a committed row beyond the new pair.
enum Afterwards {
    Plain = 0,
    UserMimeWasMissing = 1, // the new UserMime holds the new section alone
    OwnerKept = 2, // both files are still uid and gid 65534's
    NoUndoRecord = 4, // the record could not take its place
};

// The live files as they were before the commit.
struct Before
{
    QByteArray user; // UserMime's bytes, where it is a regular file
    struct stat mime;
    struct stat userStat;
};

// A refused commit names the folder and the reason and leaves the pair and
// the folder as they were.
QString refusedLeftAlone(const Fixture &f, const Before &before, const QString &error,
                         const QString &reason)
{
    auto at = [&](const char *name) { return f.at(name); };
    const struct stat mimeAfter = statOf(at("mime.types"));
    const struct stat userAfter = statOf(at("UserMime"));
    const struct stat &mimeBefore = before.mime;
    const struct stat &userStatBefore = before.userStat;
    const QByteArray &userBefore = before.user;
    const QString &am = f.am;
    if (!error.contains(am) || !error.contains(reason))
        return QStringLiteral("error without the file or the reason: ") + error;
    if (mimeAfter.st_ino != mimeBefore.st_ino || readFile(at("mime.types")) != oldMime
        || mimeAfter.st_mtim.tv_sec != mimeBefore.st_mtim.tv_sec
        || mimeAfter.st_mtim.tv_nsec != mimeBefore.st_mtim.tv_nsec
        || (mimeAfter.st_mode & 07777) != (mimeBefore.st_mode & 07777))
        return QStringLiteral("mime.types changed");
    const bool readable = ::access(QFile::encodeName(at("UserMime")).constData(), R_OK) == 0;
    if (userAfter.st_ino != userStatBefore.st_ino || userAfter.st_size != userStatBefore.st_size
        || userAfter.st_mtim.tv_nsec != userStatBefore.st_mtim.tv_nsec
        || (S_ISREG(userAfter.st_mode) && readable && readFile(at("UserMime")) != userBefore))
        return QStringLiteral("UserMime changed");
    for (const char *name :
         {"tempmime", "tempuser", ".corvane.journal.mime.types", ".corvane.journal.UserMime"}) {
        if (QFileInfo::exists(at(name)) || QFileInfo(at(name)).isSymLink())
            return QStringLiteral("%1 left over").arg(name);
    }
    return QString();
}

// A commit puts the new pair in place, keeps the modes (and the owner where
// the row says), keeps the undo record and leaves nothing of its own.
QString committedAsAsked(const Fixture &f, const Before &before, int afterwards)
{
    auto at = [&](const char *name) { return f.at(name); };
    const struct stat mimeAfter = statOf(at("mime.types"));
    const struct stat userAfter = statOf(at("UserMime"));
    const struct stat &mimeBefore = before.mime;
    const struct stat &userStatBefore = before.userStat;
    const bool userWasMissing = afterwards & UserMimeWasMissing;
    const QByteArray expectUser = (userWasMissing ? QByteArray() : oldUser) + section;
    if (readFile(at("UserMime")) != expectUser)
        return QStringLiteral("UserMime: ") + QString::fromUtf8(readFile(at("UserMime")));
    if (readFile(at("mime.types")) != oldMime + newMimeLine)
        return QStringLiteral("mime.types: ") + QString::fromUtf8(readFile(at("mime.types")));
    if (!S_ISREG(userAfter.st_mode) || !S_ISREG(mimeAfter.st_mode))
        return QStringLiteral("a live file is not a regular file");
    if ((mimeAfter.st_mode & 07777) != (mimeBefore.st_mode & 07777)
        || (!userWasMissing && (userAfter.st_mode & 07777) != (userStatBefore.st_mode & 07777)))
        return QStringLiteral("modes not kept: %1 %2")
                .arg(mimeAfter.st_mode & 07777, 0, 8)
                .arg(userAfter.st_mode & 07777, 0, 8);
    if ((afterwards & OwnerKept) && (userAfter.st_uid != 65534 || mimeAfter.st_gid != 65534))
        return QStringLiteral("owner not kept");
    // What the change replaced is kept for Undo, unless the record
    // cannot take its place.
    const bool recordKept = !(afterwards & NoUndoRecord);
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
}

} // namespace

Q_DECLARE_METATYPE(Setup)

class TestRealFs : public QObject
{
    Q_OBJECT
private slots:
    void apply_data();
    void apply();
};

void TestRealFs::apply_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<bool>("asNobody"); // the editor runs as uid 65534
    QTest::addColumn<bool>("commits");
    QTest::addColumn<QString>("reason"); // in the error of a refused commit
    QTest::addColumn<int>("afterwards");

    QTest::newRow("full disk (tmpfs)") << Setup([](const Fixture &f) {
        const QString why = mountTmpfs(f.am, "size=64k,mode=755");
        if (!why.isEmpty())
            return why;
        // Its copy does not fit.
        if (!writeLiveFiles(f, oldUser + QByteArray(24 * 1024, '#') + '\n'))
            return QStringLiteral("cannot make the files: %1").arg(qt_error_string(errno));
        // Fill the disk up to a few KiB, more than the small copy needs,
        // less than the large one.
        QFile filler(f.at("filler"));
        filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
        const QByteArray block(4096, 'f');
        while (filler.write(block) == block.size()) { }
        filler.close();
        filler.resize(filler.size() - 8192);
        return QString();
    }) << false << false << "No space left on device"
                                       << int(Plain);
    QTest::newRow("no free inode (tmpfs)") << Setup([](const Fixture &f) {
        const QString why = mountTmpfs(f.am, "nr_inodes=4,mode=755");
        if (!why.isEmpty())
            return why;
        if (!writeLiveFiles(f, oldUser))
            return QStringLiteral("cannot make the files: %1").arg(qt_error_string(errno));
        return QString();
    }) << false << false << "No space left on device"
                                           << int(Plain);
    QTest::newRow("file size limit, SIGXFSZ ignored") << Setup([](const Fixture &f) {
        writeFile(f.at("UserMime"), oldUser + QByteArray(64 * 1024, '#') + '\n');
        ::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = {48 * 1024, 48 * 1024};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return QStringLiteral("SKIP: cannot limit the file size");
        return QString();
    }) << false << false << "File too large" << int(Plain);
    QTest::newRow("read-only bind mount") << Setup([](const Fixture &f) {
        const QString why = privateMounts();
        if (!why.isEmpty())
            return why;
        const QByteArray dir = QFile::encodeName(f.am);
        if (::mount(dir.constData(), dir.constData(), nullptr, MS_BIND, nullptr) != 0
            || ::mount(nullptr, dir.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr)
                    != 0)
            return QStringLiteral("SKIP: cannot bind mount read-only (%1)")
                    .arg(qt_error_string(errno));
        return QString();
    }) << false << false << "Read-only file system"
                                          << int(Plain);
    QTest::newRow("directory not writable for the editor") << Setup([](const Fixture &f) {
        ::chmod(QFile::encodeName(f.am).constData(), 0555);
        return QString();
    }) << true << false << "Permission denied" << int(Plain);
    QTest::newRow("live file not readable for the editor") << Setup([](const Fixture &f) {
        ::chmod(QFile::encodeName(f.am).constData(), 0777);
        ::chmod(f.encoded("UserMime").constData(), 0);
        return QString();
    }) << true << false << "Permission denied" << int(Plain);
    QTest::newRow("live file missing") << Setup([](const Fixture &f) {
        QFile::remove(f.at("UserMime"));
        return QString();
    }) << false << true << "" << int(UserMimeWasMissing);
    QTest::newRow("directory in place of a live file") << Setup([](const Fixture &f) {
        QFile::remove(f.at("UserMime"));
        QDir().mkpath(f.at("UserMime") + "/inside");
        return QString();
    }) << false << false << "not a regular file" << int(Plain);
    QTest::newRow("live file is a symbolic link") << Setup([](const Fixture &f) {
        QFile::remove(f.at("UserMime"));
        QFile::link(f.victim, f.at("UserMime"));
        return QString();
    }) << false << false << "symbolic link" << int(Plain);
    QTest::newRow("live file is a FIFO") << Setup([](const Fixture &f) {
        QFile::remove(f.at("UserMime"));
        ::mkfifo(f.encoded("UserMime").constData(), 0644);
        return QString();
    }) << false << false << "not a regular file"
                                         << int(Plain);
    QTest::newRow("stale copies and journal from a crash") << Setup([](const Fixture &f) {
        writeFile(f.at("tempmime"), "half a cop");
        writeFile(f.at("tempuser"), "");
        writeFile(f.at(".corvane.journal.mime.types"), "half a cop");
        return QString();
    }) << false << true << "" << int(Plain);
    QTest::newRow("symbolic links planted at the copies' names") << Setup([](const Fixture &f) {
        QFile::link(f.victim, f.at("tempmime"));
        QFile::link(f.victim, f.at("tempuser"));
        QFile::link(f.victim, f.at(".corvane.journal.mime.types"));
        return QString();
    }) << false << true << "" << int(Plain);
    QTest::newRow("symbolic link planted at the journal's name") << Setup([](const Fixture &f) {
        QFile::link(f.victim, f.at(".corvane.journal"));
        return QString();
    }) << false << true << "" << int(Plain);
    QTest::newRow("symbolic link planted at the lock's name") << Setup([](const Fixture &f) {
        QFile::link(f.victim, f.at(".corvane.lock"));
        return QString();
    }) << false << true << "" << int(Plain);
    // Planted names: anything but a regular file under a name of the
    // commit's is removed, never followed; what cannot be removed is named
    // with the reason.
    QTest::newRow("folder planted at the journal's name") << Setup([](const Fixture &f) {
        QDir().mkdir(f.at(".corvane.journal"));
        return QString();
    }) << false << true << "" << int(Plain);
    QTest::newRow("dangling link planted at the journal's name") << Setup([](const Fixture &f) {
        QFile::link(f.at("nowhere"), f.at(".corvane.journal"));
        return QString();
    }) << false << true << "" << int(Plain);
    QTest::newRow("FIFO planted at the journal's name") << Setup([](const Fixture &f) {
        ::mkfifo(f.encoded(".corvane.journal").constData(), 0644);
        return QString();
    }) << false << true << "" << int(Plain);
    QTest::newRow("folders planted at the copies' and second names") << Setup([](const Fixture &f) {
        for (const char *name :
             {"tempmime", "tempuser", ".corvane.journal.mime.types", ".corvane.journal.UserMime"})
            QDir().mkdir(f.at(name));
        return QString();
    }) << false << true << "" << int(Plain);
    QTest::newRow("folder planted at the lock's name") << Setup([](const Fixture &f) {
        QDir().mkdir(f.at(".corvane.lock"));
        return QString();
    }) << false << true << "" << int(Plain);
    QTest::newRow("dangling link planted at the lock's name") << Setup([](const Fixture &f) {
        QFile::link(f.at("nowhere"), f.at(".corvane.lock"));
        return QString();
    }) << false << true << "" << int(Plain);
    QTest::newRow("folder with something in it at the journal's name")
            << Setup([](const Fixture &f) {
                   QDir().mkpath(f.at(".corvane.journal") + "/kept");
                   return QString();
               })
            << false << false << ".corvane.journal: a folder stands under the name" << int(Plain);
    // In a sticky folder anyone can make the lock file first; root's, read
    // only to others, it locks out no one.
    QTest::newRow("sticky folder, the lock file root's") << Setup([](const Fixture &f) {
        const QString why = stickyFolder(f);
        if (!why.isEmpty())
            return why;
        ::chown(f.encoded("UserMime").constData(), 65534, 65534);
        writeFile(f.at(".corvane.lock"), QByteArray());
        ::chmod(f.encoded(".corvane.lock").constData(), 0644);
        return QString();
    }) << true << true << "" << int(Plain);
    QTest::newRow("modes kept") << Setup([](const Fixture &f) {
        ::chmod(f.encoded("UserMime").constData(), 0640);
        ::chmod(f.encoded("mime.types").constData(), 0604);
        return QString();
    }) << false << true << "" << int(Plain);
    QTest::newRow("owner kept, editing as root") << Setup([](const Fixture &f) {
        const QString why = onlyRoot();
        if (!why.isEmpty())
            return why;
        ::chown(f.encoded("UserMime").constData(), 65534, 65534);
        ::chown(f.encoded("mime.types").constData(), 65534, 65534);
        return QString();
    }) << false << true << "" << int(OwnerKept);
    // As uid 65534 in a directory with the sticky bit (chmod 1777): a file of
    // another user's cannot be renamed over, which is found out before the
    // commit is decided.
    QTest::newRow("sticky directory, UserMime another user's") << Setup([](const Fixture &f) {
        const QString why = stickyFolder(f);
        if (!why.isEmpty())
            return why;
        ::chmod(f.encoded("UserMime").constData(), 0666);
        return QString();
    }) << true << false << "Operation not permitted (the directory is sticky"
                                                               << int(Plain);
    QTest::newRow("sticky directory, both files the editor's") << Setup([](const Fixture &f) {
        const QString why = stickyFolder(f);
        if (!why.isEmpty())
            return why;
        ::chown(f.encoded("UserMime").constData(), 65534, 65534);
        return QString();
    }) << true << true << "" << int(Plain);
    // The record is a convenience: one that cannot take its place is
    // dropped, and the pair committed all the same.
    QTest::newRow("sticky directory, the undo record another user's")
            << Setup([](const Fixture &f) {
                   const QString why = stickyFolder(f);
                   if (!why.isEmpty())
                       return why;
                   writeFile(f.at(".corvane.undo"), "root's record\n");
                   ::chown(f.encoded("UserMime").constData(), 65534, 65534);
                   return QString();
               })
            << true << true << "" << int(NoUndoRecord);
    QTest::newRow("a directory planted at the undo record's name") << Setup([](const Fixture &f) {
        QDir().mkpath(f.at(".corvane.undo") + "/inside");
        return QString();
    }) << false << true << "" << int(NoUndoRecord);
    // As uid 65534 in a directory open to all, over files of root's: a
    // rename is allowed, a hard link is not (protected_hardlinks), and the
    // old files are kept as copies.
    QTest::newRow("old files another user's, no link allowed") << Setup([](const Fixture &f) {
        const QString why = onlyRoot();
        if (!why.isEmpty())
            return why;
        if (readFile(QStringLiteral("/proc/sys/fs/protected_hardlinks")) != "1\n")
            return QStringLiteral("SKIP: hard links are not protected here");
        ::chmod(QFile::encodeName(f.am).constData(), 0777);
        return QString();
    }) << true << true << "" << int(Plain);
}

void TestRealFs::apply()
{
    QFETCH(Setup, setup);
    QFETCH(bool, asNobody);
    QFETCH(bool, commits);
    QFETCH(QString, reason);
    QFETCH(int, afterwards);

    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    QVERIFY(::chmod(QFile::encodeName(tmp.path()).constData(), 0755) == 0);
    const Fixture f{tmp.filePath("am"), tmp.filePath("victim")};
    const QString &am = f.am;
    auto at = [&](const char *name) { return f.at(name); };
    QVERIFY(QDir().mkpath(am));

    // Everything below runs in the child.
    const QByteArray answer = inChild([&]() -> QString {
        if (!writeLiveFiles(f, oldUser))
            return QStringLiteral("cannot make the files: %1").arg(qt_error_string(errno));
        if (!writeFile(f.victim, victimBytes))
            return QStringLiteral("cannot make the victim");
        QString why = setup(f);
        if (!why.isEmpty())
            return why;
        const QString &victim = f.victim;

        // Only a regular file is read here: opening a FIFO would wait.
        const Before before{QFileInfo(at("UserMime")).isFile() ? readFile(at("UserMime"))
                                                               : QByteArray(),
                            statOf(at("mime.types")), statOf(at("UserMime"))};
        if (asNobody) {
            why = becomeNobody();
            if (!why.isEmpty())
                return why;
        }

        QString error;
        const Commit::Result result =
                applyRequest(PosixIo::system(), am, {"1111", "abc", "xyz"}, &error);
        if (commits != (result == Commit::Committed))
            return QStringLiteral("result %1: %2").arg(int(result)).arg(error);
        if (readFile(victim) != victimBytes)
            return QStringLiteral("the victim file was changed");
        return commits ? committedAsAsked(f, before, afterwards)
                       : refusedLeftAlone(f, before, error, reason);
    });
    ::chmod(QFile::encodeName(am).constData(), 0755); // so that it can be removed
    QVERIFY2(!answer.isNull(), "the child did not finish");
    if (answer.startsWith("SKIP: "))
        QSKIP(answer.mid(6).constData());
    QVERIFY2(answer.isEmpty(), answer.constData());
}

QTEST_GUILESS_MAIN(TestRealFs)
#include "tst_realfs.moc"
