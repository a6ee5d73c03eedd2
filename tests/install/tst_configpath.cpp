// Where corvane keeps its language setting, checked with real file modes:
// configpath_probe runs as a user who owns only what the row gives it. As
// root (which ignores modes) that is the user nobody, through setpriv;
// otherwise the test's own user, with the modes set accordingly.

#include "testfiles.h"
#include "testprocess.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Used by own() as both user and group id. The setpriv arguments in placeOfTheSetting() spell out
// the same number, so the two must change together.
const uid_t otherUser = 65534;

bool asRoot()
{
    return ::geteuid() == 0;
}

// Gives the path to the user the probe runs as.
bool own(const QString &path)
{
    // Without root nothing needs handing over: the probe then runs as the user who created the
    // files, so this reports success without calling chown.
    return !asRoot() || ::chown(QFile::encodeName(path).constData(), otherUser, otherUser) == 0;
}

// chmod sets exactly these bits, whereas the mode of a newly created file or folder also depends
// on the umask.
bool setMode(const QString &path, mode_t mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

// Uses the group and key that the probe reads and writes, so "english.lng" is stored as
// "[IDIOMA]", then "LEER = english.lng".
bool writeSetting(const QString &path, const char *language)
{
    return writeFile(path, QByteArray("[IDIOMA]\nLEER = ") + language + '\n');
}

// Takes everything after the first "=" and trims it, so "LEER = english.lng" gives "english.lng".
// Text added after that entry would show up in the result too. A file that cannot be opened gives
// "(no file)", distinct from the empty result of a file without "=".
QString settingIn(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("(no file)");
    return QString::fromUtf8(file.readAll()).section(QLatin1Char('='), 1).trimmed();
}

} // namespace

// Qt Test calls initTestCase() once, then placeOfTheSetting() once for each row of its _data
// function. Each call builds its own temporary tree, so rows share only the two paths below.
class TestConfigPath : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void placeOfTheSetting_data();
    void placeOfTheSetting();

private:
    QString probe;
    // Stays empty unless the test runs as root.
    QString setpriv;
};

void TestConfigPath::initTestCase()
{
    probe = QCoreApplication::applicationDirPath() + QLatin1String("/configpath_probe");
    // A failure or skip in initTestCase() keeps the rows from running at all.
    QVERIFY2(QFileInfo(probe).isExecutable(), qPrintable(probe));
    if (asRoot()) {
        setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
        if (setpriv.isEmpty())
            QSKIP("running as root needs setpriv (util-linux) to test as another user");
    }
}

// Each source has its own language, so the value read names the file it came from: english.lng is
// in the program folder, deutsch.lng in the user's file, and italiano.lng is what the probe saves.
void TestConfigPath::placeOfTheSetting_data()
{
    // The program folder: whether the probe's user may write it, and its
    // config.cfg ("none", "writable" or "read-only"); whether the user's
    // file exists already; XDG_CONFIG_HOME ("set", "unset", "relative", or
    // "blocked": below a folder the user cannot write); whether the program
    // directory is the working directory (an argv[0] without "/"). Then
    // where the setting is read and saved ("folder" or "user"), whether a
    // save works and what the next start reads.
    QTest::addColumn<bool>("folderWritable");
    QTest::addColumn<QString>("folderFile");
    QTest::addColumn<bool>("userFile");
    QTest::addColumn<QString>("xdg");
    QTest::addColumn<bool>("workingDir");
    QTest::addColumn<QString>("read");
    QTest::addColumn<QString>("write");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QString>("readsNext");

    QTest::newRow("own folder: the setting stays beside the program, a user file is ignored")
            << true << "writable" << true << "set" << false << "folder"
            << "folder" << true << "italiano.lng";
    QTest::newRow("own folder without config.cfg: the save makes it there")
            << true << "none" << false << "set" << false << "folder"
            << "folder" << true << "italiano.lng";
    QTest::newRow("own folder as the working directory")
            << true << "writable" << false << "set" << true << "folder"
            << "folder" << true << "italiano.lng";
    QTest::newRow(
            "installed folder, first start: its own language, the choice goes to the user's file")
            << false << "read-only" << false << "set" << false << "folder"
            << "user" << true << "italiano.lng";
    QTest::newRow("installed folder with a user file: the user's language")
            << false << "read-only" << true << "set" << false << "user"
            << "user" << true << "italiano.lng";
    // "folder" is the expected path here even though no file exists there.
    QTest::newRow("installed folder without config.cfg")
            << false << "none" << false << "set" << false << "folder"
            << "user" << true << "italiano.lng";
    QTest::newRow("writable folder but a read-only config.cfg: left alone")
            << true << "read-only" << true << "set" << false << "user"
            << "user" << true << "italiano.lng";
    QTest::newRow("XDG_CONFIG_HOME unset: ~/.config")
            << false << "read-only" << true << "unset" << false << "user"
            << "user" << true << "italiano.lng";
    // The test creates no .config in this row, so the save has to make that folder itself inside
    // the user's home.
    QTest::newRow("relative XDG_CONFIG_HOME is ignored: ~/.config")
            << false << "read-only" << false << "relative" << false << "folder"
            << "user" << true << "italiano.lng";
    // With nothing saved, the next start still finds the program folder's english.lng.
    QTest::newRow("user's folder cannot be made: the save fails and says so")
            << false << "read-only" << false << "blocked" << false << "folder"
            << "user" << false << "english.lng";
}

void TestConfigPath::placeOfTheSetting()
{
    QFETCH(bool, folderWritable);
    QFETCH(QString, folderFile);
    QFETCH(bool, userFile);
    QFETCH(QString, xdg);
    QFETCH(bool, workingDir);
    QFETCH(QString, read);
    QFETCH(QString, write);
    QFETCH(bool, saved);
    QFETCH(QString, readsNext);

    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString top = tmp.path();
    // QTemporaryDir makes its folder accessible to its owner only; the other user could not reach
    // anything below it otherwise.
    QVERIFY(setMode(top, 0755));

    const QString folder = top + QLatin1String("/app/");
    const QString home = top + QLatin1String("/home");
    QVERIFY(QDir().mkpath(folder) && QDir().mkpath(home) && own(home));
    const QString folderConfig = folder + QLatin1String("config.cfg");
    // The file has to be written before the folder loses its write permission below, or a test
    // without root could not create it.
    if (folderFile != QLatin1String("none")) {
        QVERIFY(writeSetting(folderConfig, "english.lng"));
        if (folderFile == QLatin1String("writable"))
            QVERIFY(own(folderConfig) && setMode(folderConfig, 0644));
        else
            QVERIFY(setMode(folderConfig, 0444));
    }
    if (folderWritable)
        QVERIFY(own(folder) && setMode(folder, 0755));
    else
        QVERIFY(setMode(folder, 0555));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString emulator = env.value(QStringLiteral("EZX_TEST_EMULATOR"));
    env.remove(QStringLiteral("EZX_TEST_EMULATOR"));
    env.insert(QStringLiteral("HOME"), home);
    // Holds for "unset" and "relative"; the other two cases replace it.
    QString configHome = home + QLatin1String("/.config");
    if (xdg == QLatin1String("set")) {
        configHome = top + QLatin1String("/xdg");
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    } else if (xdg == QLatin1String("blocked")) {
        QVERIFY(QDir().mkpath(top + QLatin1String("/locked")));
        QVERIFY(setMode(top + QLatin1String("/locked"), 0555));
        configHome = top + QLatin1String("/locked/xdg");
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    } else if (xdg == QLatin1String("relative")) {
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), QStringLiteral("xdg"));
    } else {
        env.remove(QStringLiteral("XDG_CONFIG_HOME"));
    }
    const QString userConfig = configHome + QLatin1String("/corvane/config.cfg");
    if (userFile) {
        QVERIFY(QDir().mkpath(configHome + QLatin1String("/corvane")));
        // mkpath() creates the folders as the test's user, so under root both must be handed over
        // before the probe can write in them.
        QVERIFY(own(configHome) && own(configHome + QLatin1String("/corvane")));
        QVERIFY(writeSetting(userConfig, "deutsch.lng") && own(userConfig));
    } else if (xdg == QLatin1String("set")) {
        // Only the config home is made; the corvane folder below it is left for the save to
        // create.
        QVERIFY(QDir().mkpath(configHome) && own(configHome));
    }

    // The probe is copied where the other user can reach it.
    const QString program = top + QLatin1String("/configpath_probe");
    QVERIFY(QFile::copy(probe, program));
    // An emulator command is split at spaces and put in front of the probe; without one the list
    // starts out empty and the probe is the command itself.
    QStringList command = emulator.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    command << program << (workingDir ? QString() : folder) << QStringLiteral("italiano.lng");
    // setpriv goes in front of everything, emulator included. Clearing the supplementary groups
    // keeps root's group rights from reaching the probe.
    if (asRoot()) {
        command = QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                              QStringLiteral("--clear-groups")}
                + command;
        command.prepend(setpriv);
    }
    const TestRun run = runTestProgram(command.first(), command.mid(1), env, 30000,
                                       workingDir ? folder : QString());
    // Back to modes that let QTemporaryDir clean up.
    setMode(folder, 0755);
    // This folder exists only in the "blocked" row, so the result is ignored.
    setMode(top + QLatin1String("/locked"), 0755);
    // The probe exits with 0 even when its save fails, so that outcome is checked from its output
    // below.
    QVERIFY2(run.status == 0, run.err.constData());

    // An empty program directory yields a path relative to the working directory.
    const QString folderPath = workingDir ? QStringLiteral("config.cfg") : folderConfig;
    auto placeOf = [&](const QString &which) {
        return which == QLatin1String("folder") ? folderPath : userConfig;
    };
    const QStringList lines =
            QString::fromLocal8Bit(run.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The probe prints its lines in a fixed order: read, write, save result, next read. value()
    // gives an empty string for a missing line, so short output fails the comparison.
    QCOMPARE(lines.value(0), QLatin1String("read ") + placeOf(read));
    QCOMPARE(lines.value(1), QLatin1String("write ") + placeOf(write));
    // Only the start of the message is compared, up to the user's path; the reason after it is
    // left open.
    if (saved)
        QCOMPARE(lines.value(2), QLatin1String("saved"));
    else
        QVERIFY2(lines.value(2).startsWith(QLatin1String("not saved: Cannot save ") + userConfig),
                 qPrintable(lines.value(2)));
    QCOMPARE(lines.value(3), QLatin1String("reads ") + readsNext);

    // A choice saved for the user leaves the program's folder as it was.
    if (write == QLatin1String("user")) {
        QCOMPARE(settingIn(folderConfig),
                 folderFile == QLatin1String("none") ? QStringLiteral("(no file)")
                                                     : QStringLiteral("english.lng"));
    }
}

// Creates a QCoreApplication, which applicationDirPath() needs, without requiring a display.
QTEST_GUILESS_MAIN(TestConfigPath)
#include "tst_configpath.moc"
