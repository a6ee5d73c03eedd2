// Where the launcher started with no argument reads its settings: its own
// folder while it may be written, else the user's copy of it, made once.
// A folder that may not be written needs another user than root: the
// choice then runs in a child as the user nobody (see unprivileged.h).

#include "settingslocation.h"
#include "testfiles.h"
#include "unprivileged.h"

#include <QDir>
#include <QFile>
#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Builds an installed launcher folder that may not be written and an empty home beside it, then
// checks which folder SettingsLocation::choose returns, what it copies and what it reports. init()
// lays out the tree and sets HOME, and cleanup() makes it removable again. Tests that need the
// write to be refused go through chooseAsUser(), whose child leaves its answers in the result
// folder. The writable case and the path trimming run directly in the test process.
bool setMode(const QString &path, mode_t mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

// Only root can give files away, and only then does the child run as another user. For an ordinary
// user this does nothing and counts as success.
bool giveToNobody(const QString &path)
{
    return ::geteuid() != 0 || ::chown(QFile::encodeName(path).constData(), 65534, 65534) == 0;
}

} // namespace

class TestSettingsLocation : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void trimmed_data();
    void trimmed();
    void writableFolderStaysTheSettingsFolder();
    void installedFolderIsCopiedOnce_data();
    void installedFolderIsCopiedOnce();
    void copyThatFailsIsReported();
    void copyThatFailsLeavesNothing();
    void copyIntoAFolderThatIsThere();
    void copyKilledAtAnyPoint();

private:
    QString path(const QString &name) const { return dir->path() + '/' + name; }
    // Runs the choice as a user who may not write the installed folder;
    // what it chose and reported are left in files for the test to read.
    bool chooseAsUser();

    std::unique_ptr<QTemporaryDir> dir;
};

void TestSettingsLocation::init()
{
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    // QTemporaryDir makes a folder that its owner alone may enter. The child runs as another user
    // when the test is root, and has to get through it.
    QVERIFY(setMode(dir->path(), 0755));
    QVERIFY(writeFile(path("install/launcher"), "the executable"));
    QVERIFY(writeFile(path("install/settings.cfg"), "[MAIN]\nTitle=Demo\n"));
    QVERIFY(writeFile(path("install/icons/counter.png"), "png"));
    QVERIFY(writeFile(path("install/scripts/counter.sh"), "#!/bin/sh\n"));
    QVERIFY(setMode(path("install/scripts/counter.sh"), 0755));
    // Write permission goes last: once the folders are 0555, an ordinary user could not create the
    // files above.
    for (const char *folder : {"install", "install/icons", "install/scripts"})
        QVERIFY(setMode(path(folder), 0555));
    QVERIFY(QDir().mkpath(path("home")));
    QVERIFY(QDir().mkpath(path("result")));
    // The child writes to both: the copied settings go below home and its answers into result.
    QVERIFY(giveToNobody(path("home")) && giveToNobody(path("result")));
    qputenv("HOME", QFile::encodeName(path("home")));
    // Also clears what an earlier data row set, since the variable lives on in this process.
    qunsetenv("XDG_CONFIG_HOME");
}

void TestSettingsLocation::cleanup()
{
    // Deleting a file needs write permission on its folder, so the modes go back before reset()
    // removes the tree.
    for (const char *folder : {"install", "install/icons", "install/scripts"})
        setMode(path(folder), 0755);
    dir.reset();
}

bool TestSettingsLocation::chooseAsUser()
{
    const QByteArray install = QFile::encodeName(path("install/"));
    const QString result = path("result/");
    // The function runs in a child process, so what it stores in variables is lost to the test;
    // files carry the results out. It returns false if either file cannot be written, and the run
    // then does not count as passed.
    const UnprivilegedRun run = runUnprivileged([&] {
        QString report;
        const QByteArray chosen = SettingsLocation::choose(install, "launcher", &report);
        return writeFile(result + "chosen", chosen)
                && writeFile(result + "report", report.toUtf8());
    });
    // Being unable to change user fails the calling test rather than skipping it; the warning
    // tells this cause from a wrong result.
    if (run == UnprivilegedRun::CannotDropPrivileges)
        qWarning("cannot run as the user nobody");
    return run == UnprivilegedRun::Passed;
}

void TestSettingsLocation::trimmed_data()
{
    QTest::addColumn<QByteArray>("dir");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("trailing slash")
            << QByteArray("/usr/lib/launcher/") << QByteArray("/usr/lib/launcher");
    QTest::newRow("several") << QByteArray("a//") << QByteArray("a");
    QTest::newRow("none") << QByteArray("a/b") << QByteArray("a/b");
    QTest::newRow("the root stays") << QByteArray("/") << QByteArray("/");
    // Empty must stay empty: turning it into "/" would move the settings from the working
    // directory to the root.
    QTest::newRow("empty: the working directory") << QByteArray() << QByteArray();
}

void TestSettingsLocation::trimmed()
{
    // This local dir hides the member of the same name, which is the temporary folder.
    QFETCH(QByteArray, dir);
    QFETCH(QByteArray, expected);
    QCOMPARE(SettingsLocation::trimmed(dir), expected);
}

void TestSettingsLocation::writableFolderStaysTheSettingsFolder()
{
    // Only the top folder becomes writable; icons and scripts stay 0555, so the choice must not
    // depend on them.
    QVERIFY(setMode(path("install"), 0755));
    QString report;
    const QByteArray chosen =
            SettingsLocation::choose(QFile::encodeName(path("install/")), "launcher", &report);
    // The path goes in with a trailing slash and comes back without it.
    QCOMPARE(chosen, QFile::encodeName(path("install")));
    QVERIFY(report.isEmpty());
    QVERIFY(!QFileInfo::exists(path("home/.config/launcher")));
}

void TestSettingsLocation::installedFolderIsCopiedOnce_data()
{
    // A value beginning with "home" is made absolute in the test, because the temporary path is
    // not known here. "xdg" is passed as it stands to be the relative case.
    QTest::addColumn<QByteArray>("configHome"); // empty: unset
    QTest::addColumn<QString>("userFolder");
    QTest::newRow("~/.config by default") << QByteArray() << "home/.config/launcher";
    QTest::newRow("XDG_CONFIG_HOME") << QByteArray("home/xdg") << "home/xdg/launcher";
    QTest::newRow("a relative XDG_CONFIG_HOME is ignored")
            << QByteArray("xdg") << "home/.config/launcher";
}

void TestSettingsLocation::installedFolderIsCopiedOnce()
{
    QFETCH(QByteArray, configHome);
    QFETCH(QString, userFolder);
    // Set before chooseAsUser(), because the child inherits the environment as it is when it
    // starts.
    if (!configHome.isEmpty())
        qputenv("XDG_CONFIG_HOME",
                configHome.startsWith("home")
                        ? QFile::encodeName(path(QString::fromLatin1(configHome)))
                        : configHome);
    QVERIFY(chooseAsUser());
    const QString user = path(userFolder);
    QCOMPARE(readFile(path("result/chosen")), QFile::encodeName(user));
    QCOMPARE(readFile(path("result/report")), QByteArray());
    QCOMPARE(readFile(user + "/settings.cfg"), QByteArray("[MAIN]\nTitle=Demo\n"));
    QCOMPARE(readFile(user + "/icons/counter.png"), QByteArray("png"));
    // The copy has to keep the execute bit, or the user's scripts would no longer start.
    QVERIFY(QFileInfo(user + "/scripts/counter.sh").isExecutable());
    // The executable's name is given to choose() so that it is left out of the copy.
    QVERIFY(!QFileInfo::exists(user + "/launcher"));

    // The user's edits stay: the folder is filled only while it has no
    // settings.cfg.
    QVERIFY(writeFile(user + "/settings.cfg", "[MAIN]\nTitle=Mine\n"));
    // The missing icon is the marker: a second copy would bring it back even if it spared
    // settings.cfg.
    QVERIFY(QFile::remove(user + "/icons/counter.png"));
    QVERIFY(chooseAsUser());
    QCOMPARE(readFile(path("result/chosen")), QFile::encodeName(user));
    QCOMPARE(readFile(user + "/settings.cfg"), QByteArray("[MAIN]\nTitle=Mine\n"));
    QVERIFY(!QFileInfo::exists(user + "/icons/counter.png"));
}

void TestSettingsLocation::copyThatFailsIsReported()
{
    // A file where the user's folder would be made.
    QVERIFY(writeFile(path("home/.config/launcher"), "not a folder"));
    // With both owned by the child's user, the copy fails because a file is in the way and not for
    // lack of permission.
    QVERIFY(giveToNobody(path("home/.config")) && giveToNobody(path("home/.config/launcher")));
    QVERIFY(chooseAsUser());
    // The user's folder is still the one chosen when the copy fails; the failure shows only in the
    // report.
    QCOMPARE(readFile(path("result/chosen")), QFile::encodeName(path("home/.config/launcher")));
    const QByteArray report = readFile(path("result/report"));
    // Only the beginning is compared, up to the source folder, which leaves the wording of the
    // cause open.
    QVERIFY2(report.startsWith("cannot copy the settings from "
                               + QFile::encodeName(path("install"))),
             report.constData());
}

// A copy that fails half way leaves nothing of itself: no folder a later
// start would take for the user's, no file with the copy's first mode, and
// no copy of its own; one that a start killed left is removed by the next.
void TestSettingsLocation::copyThatFailsLeavesNothing()
{
    for (const char *folder : {"install", "install/icons"})
        QVERIFY(setMode(path(folder), 0755));
    QVERIFY(writeFile(path("install/icons/secret.png"), "png"));
    QVERIFY(setMode(path("install/icons/secret.png"), 0));
    QVERIFY(QDir().mkpath(path("home/.config")));
    QVERIFY(giveToNobody(path("home/.config")));
    // The copy of a start that was killed: its process is gone.
    const pid_t gone = ::fork();
    if (gone == 0)
        ::_exit(0);
    QVERIFY(gone > 0);
    QCOMPARE(::waitpid(gone, nullptr, 0), gone);
    const QString dead = path("home/.config/.launcher.copy-") + QString::number(gone);
    QVERIFY(writeFile(dead + "/icons/counter.png", "half"));
    QVERIFY(giveToNobody(dead) && giveToNobody(dead + "/icons")
            && giveToNobody(dead + "/icons/counter.png"));

    QVERIFY(chooseAsUser());
    QVERIFY2(readFile(path("result/report")).contains("secret.png"),
             readFile(path("result/report")).constData());
    QCOMPARE(QDir(path("home/.config"))
                     .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList());

    QVERIFY(setMode(path("install/icons/secret.png"), 0644));
    QVERIFY(chooseAsUser());
    QCOMPARE(readFile(path("result/report")), QByteArray());
    QCOMPARE(QDir(path("home/.config"))
                     .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{"launcher"});
    QCOMPARE(readFile(path("home/.config/launcher/icons/secret.png")), QByteArray("png"));
    QVERIFY(QFileInfo(path("home/.config/launcher/scripts/counter.sh")).isExecutable());
}

// A folder that is there without settings.cfg (made by the user, or by a
// start beside this one) gets what it lacks, and keeps what it has.
void TestSettingsLocation::copyIntoAFolderThatIsThere()
{
    QVERIFY(writeFile(path("home/.config/launcher/icons/counter.png"), "mine"));
    for (const char *name : {"home/.config", "home/.config/launcher", "home/.config/launcher/icons",
                             "home/.config/launcher/icons/counter.png"})
        QVERIFY(giveToNobody(path(name)));
    QVERIFY(chooseAsUser());
    QCOMPARE(readFile(path("result/report")), QByteArray());
    QCOMPARE(readFile(path("home/.config/launcher/settings.cfg")),
             QByteArray("[MAIN]\nTitle=Demo\n"));
    QCOMPARE(readFile(path("home/.config/launcher/icons/counter.png")), QByteArray("mine"));
    QVERIFY(QFileInfo(path("home/.config/launcher/scripts/counter.sh")).isExecutable());
    QCOMPARE(QDir(path("home/.config"))
                     .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{"launcher"});
}

namespace {
// What differs between the installed folder and the user's copy of it: a
// file of the copy that is not the installed one's whole, with its mode.
QStringList halfMade(const QString &install, const QString &copy)
{
    QStringList wrong;
    QDirIterator it(copy, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString source = install + file.mid(copy.size());
        const QFileInfo made(file);
        const QFileInfo from(source);
        if (!from.exists() || made.isDir() != from.isDir()
            || (!made.isDir()
                && (made.permissions() != from.permissions()
                    || readFile(file) != readFile(source))))
            wrong << file.mid(copy.size());
    }
    return wrong;
}
} // namespace

// A first start killed at any point of its copy leaves no file in the
// user's folder that is not whole, with its mode; the next start finishes
// the copy.
void TestSettingsLocation::copyKilledAtAnyPoint()
{
    for (const char *folder : {"install", "install/icons"})
        QVERIFY(setMode(path(folder), 0755));
    for (int i = 0; i < 30; ++i)
        QVERIFY(writeFile(path("install/icons/icon%1.png").arg(i),
                          QByteArray(4096, char('a' + i))));
    for (const char *folder : {"install", "install/icons"})
        QVERIFY(setMode(path(folder), 0555));
    const QByteArray install = QFile::encodeName(path("install/"));
    const QString config = path("home/.config");
    const QString user = config + "/launcher";
    int cut = 0;
    for (int delayUs = 0; delayUs < 4000; delayUs += 50) {
        QVERIFY(QDir(config).removeRecursively());
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            if (::geteuid() == 0
                && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
                ::_exit(2);
            QString report;
            SettingsLocation::choose(install, "launcher", &report);
            ::_exit(report.isEmpty() ? 0 : 1);
        }
        ::usleep(useconds_t(delayUs));
        ::kill(child, SIGKILL);
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        if (WIFSIGNALED(status))
            ++cut;
        else
            QCOMPARE(WEXITSTATUS(status), 0);
        const QStringList wrong = halfMade(path("install"), user);
        QVERIFY2(wrong.isEmpty(), qPrintable(QString::number(delayUs) + ": " + wrong.join(' ')));
        // The next start ends with the whole copy, and nothing beside it.
        QVERIFY(chooseAsUser());
        QCOMPARE(readFile(path("result/report")), QByteArray());
        QCOMPARE(QDir(config).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{"launcher"});
        QCOMPARE(halfMade(path("install"), user), QStringList());
        QCOMPARE(QDir(user + "/icons").count(), uint(2 + 31));
    }
    // Some of the kills came while the copy was being made.
    QVERIFY2(cut > 5, qPrintable(QString::number(cut)));
}

QTEST_GUILESS_MAIN(TestSettingsLocation)
#include "tst_settingslocation.moc"
