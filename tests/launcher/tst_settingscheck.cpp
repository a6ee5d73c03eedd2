// "launcher --check": the real binary on small settings folders, with no
// display, its output compared line for line and its exit status.

#include "testfiles.h"
#include "sanitizers.h"
#include "testprocess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

// Runs the launcher's binary as a child process and compares its exit status and output with the
// tables. init gives every row an empty folder of its own, put fills it, and runCheck or a direct
// runTestProgram call starts the binary named by LAUNCHER_BINARY. The tables write %1 where that
// folder's path belongs, because it is known only once the row runs. The statuses expected of a
// check are 0 for no problems, 1 for problems found and 2 for a command line that is refused.
class TestSettingsCheck : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void check_data();
    void check();
    void usage_data();
    void usage();
    void windowArguments_data();
    void windowArguments();
    void helpListsTheLaunchersOwn();
    void tooLargeToCheck_data();
    void tooLargeToCheck();

private:
    TestRun runCheck(const QStringList &arguments);
    void put(const QString &name, const QByteArray &text, bool executable = false);

    // Holds the current row's folder; replacing the object deletes the old folder and what is in
    // it.
    QScopedPointer<QTemporaryDir> tmp;
    QString dir;
};

void TestSettingsCheck::init()
{
    // QtTest calls init before every row, not just every slot, so no file of one row is left for
    // the next.
    tmp.reset(new QTemporaryDir);
    QVERIFY(tmp->isValid());
    dir = tmp->path();
}

void TestSettingsCheck::put(const QString &name, const QByteArray &text, bool executable)
{
    const QString path = dir + QLatin1Char('/') + name;
    // A failed QVERIFY returns from put only. The test is marked as failed, but the slot that
    // called put carries on.
    QVERIFY(writeFile(path, text));
    // The owner's execute bit is added to the permissions the file already has, so it stays
    // readable.
    if (executable)
        QVERIFY(QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner));
}

TestRun TestSettingsCheck::runCheck(const QStringList &arguments)
{
    // No display at all: the check must not need one.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    // A fixed PATH makes the rows about found and missing programs independent of the caller's own
    // PATH.
    env.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
    // "--check" goes in front unless the row already has it, which lets a row place it after the
    // folder.
    const QStringList all = arguments.contains(QStringLiteral("--check"))
            ? arguments
            : QStringList{QStringLiteral("--check")} + arguments;
    // The binary's path comes from the environment, so LAUNCHER_BINARY has to be set when this
    // test is run by hand.
    return runTestProgram(qEnvironmentVariable("LAUNCHER_BINARY"), all, env);
}

void TestSettingsCheck::check_data()
{
    QTest::addColumn<QByteArray>("settings");
    // Each entry is what follows the folder and its slash on an output line. The order counts,
    // since the lists are compared entry by entry.
    QTest::addColumn<QStringList>("expected");

    // This row shows what passes without a word: a script of the folder with an argument, a shell
    // built-in after "!", and a "!sep" entry without an Exec. Each file it names is put there by
    // check().
    QTest::newRow("clean: scripts, PATH programs, built-ins, icons and a separator")
            << QByteArray("; the demo\n[MAIN]\nTabs=1\nTitle=T\n[SETTINGS]\nRefresh=YES\n"
                          "[NAVTAB]\nTab1=tab.png\nTab1Menu=M\n"
                          "[LIST1]\nItems=3\nIcon1=tab.png\nOption1=a\nExec1=run.sh one\n"
                          "Option2=b\nExec2=!ls -l\nOption3=c\nExec3=!cd /tmp; ls\n"
                          "[M]\nItem1=x\nExec1=!echo hi\nItem2=!sep\nItem3=y\nExec3=!/bin/true\n")
            << QStringList();
    // Without a Tabs line the check asks for LIST2 but not LIST3, so two lists are assumed. That
    // message has no line to point to and comes first. "Foo" is close to no known key and gets no
    // suggestion, and the key below the unknown group is not reported on its own.
    QTest::newRow("unknown keys and groups, with the closest known name")
            << QByteArray("[MAIN]\nTitel=T\n[LIST1]\nItmes=3\nOpton1=a\nFoo=1\n[LSIT2]\nItems=1\n")
            << QStringList{
                       "settings.cfg: [LIST2] is not in the file: list 2 shows two empty rows",
                       "settings.cfg:2: unknown key \"Titel\" in [MAIN]; did you mean \"Title\"?",
                       "settings.cfg:4: unknown key \"Itmes\" in [LIST1]; did you mean \"Items\"?",
                       "settings.cfg:5: unknown key \"Opton1\" in [LIST1]; did you mean "
                       "\"Option1\"?",
                       "settings.cfg:6: unknown key \"Foo\" in [LIST1]",
                       "settings.cfg:7: unknown group [LSIT2]; did you mean [LIST2]?"};
    QTest::newRow("lines the reader cannot read, and a key set twice")
            << QByteArray("[MAIN]\nTabs=1\nTitle T\nTitle=A\n[LIST1\nItems=1\n[MAIN]\nTitle=B\n")
            << QStringList{
                       "settings.cfg:2: [LIST1] is not in the file: list 1 shows two empty rows",
                       "settings.cfg:3: neither a group, a key, a comment nor blank; ignored",
                       "settings.cfg:5: a group header without its closing \"]\"; the keys below "
                       "it are ignored",
                       "settings.cfg:6: ignored: the group header above it is broken",
                       "settings.cfg:8: \"Title\" is set again in [MAIN]; this value is the one "
                       "used"};
    QTest::newRow("Items larger than the rows, and rows past Items")
            << QByteArray("[MAIN]\nTabs=2\n[LIST1]\nItems=5\nOption1=a\nOption2=b\n"
                          "[LIST2]\nItems=1\nOption1=a\nOption2=b\nExec3=!true\n")
            << QStringList{
                       "settings.cfg:4: Items = 5, but rows are set only up to 2: the rest show "
                       "empty",
                       "settings.cfg:10: Option2 is past Items = 1: rows from 2 on are not shown"};
    // Only Item4 is reported; its Exec4 is hidden with it and not named. Both lists are given with
    // Items=0 so that they add no messages.
    QTest::newRow("a gap in a menu's numbering hides the rest")
            << QByteArray("[NAVTAB]\nTab1Menu=M\n[M]\nItem1=a\nItem2=b\nItem4=d\nExec4=!true\n"
                          "[LIST1]\nItems=0\n[LIST2]\nItems=0\n")
            << QStringList{"settings.cfg:6: Item4 is not shown: Item3 is missing, and the menu "
                           "ends there"};
    // With Tabs = 8, groups are needed only for the five tabs that can show, so LIST6 to LIST8 are
    // not reported as missing.
    QTest::newRow("a menu group that is not there, too many tabs")
            << QByteArray("[MAIN]\nTabs=8\n[NAVTAB]\nTab2Menu=Menu2\n[LIST1]\n[LIST2]\n[LIST3]\n"
                          "[LIST4]\n[LIST5]\nItems=0\n")
            << QStringList{"settings.cfg:2: Tabs = 8: at most 5 tabs are shown",
                           "settings.cfg:4: Tab2Menu names [Menu2], which is not in the file"};
    // A leading slash does not make an icon's path absolute: "/x.png" is put after the folder and
    // its own slash, hence the two slashes. An icon that begins with "!" is not looked up as a
    // file.
    QTest::newRow("icons that are not there")
            << QByteArray("[MAIN]\nTabs=1\n[NAVTAB]\nTab1=gone.png\nTab1Menu=M\n[M]\nItem1="
                          "a\nIcon1=/x.png\n"
                          "[LIST1]\nItems=2\nIcon1=missing.png\nIcon2=!system.gif\n")
            << QStringList{"settings.cfg:4: Tab1: the icon file %1/gone.png is not there",
                           "settings.cfg:8: Icon1: the icon file %1//x.png is not there",
                           "settings.cfg:11: Icon1: the icon file %1/missing.png is not there"};
    // After "!" a bare name is looked for on PATH and a path is taken as it is; without "!" the
    // name belongs to the settings folder. Arguments such as "--x" are not part of the name. The
    // file plain.txt exists but is put there without the execute bit.
    QTest::newRow("programs not found or not executable")
            << QByteArray("[MAIN]\nTabs=1\n[LIST1]\nItems=4\nExec1=!no-such-program --x\n"
                          "Exec2=gone.sh\nExec3=plain.txt\nExec4=!/no/where\n")
            << QStringList{"settings.cfg:5: Exec1: the program \"no-such-program\" is not found on "
                           "PATH",
                           "settings.cfg:6: Exec2: the program %1/gone.sh is not there",
                           "settings.cfg:7: Exec3: the program %1/plain.txt is not executable",
                           "settings.cfg:8: Exec4: the program /no/where is not there"};
    QTest::newRow("switches in another case than YES")
            << QByteArray("[SETTINGS]\nRefresh=yes\nShowStatus=Yes\n[MAIN]\nTabs=1\n[LIST1]\nItems="
                          "0\n")
            << QStringList{
                       "settings.cfg:2: Refresh = yes is off: only \"YES\" in capitals turns it on",
                       "settings.cfg:3: ShowStatus = Yes is off: only \"YES\" in capitals turns it "
                       "on"};
    QTest::newRow("Background of a row and of a menu entry, known, YES or nothing")
            << QByteArray("[MAIN]\nTabs=1\n[NAVTAB]\nTab1Menu=M\n[M]\nItem1=a\nExec1=!true\n"
                          "Background1=yes\n[LIST1]\nItems=2\nExec1=!true\nBackground1=YES\n"
                          "Exec2=!true\nBackground2=Yes\nBackgrund2=YES\n")
            << QStringList{"settings.cfg:8: Background1 = yes is off: only \"YES\" in capitals "
                           "turns it on",
                           "settings.cfg:14: Background2 = Yes is off: only \"YES\" in capitals "
                           "turns it on",
                           "settings.cfg:15: unknown key \"Backgrund2\" in [LIST1]; did you mean "
                           "\"Background2\"?"};
    // The Tabs line outside a group does not count, so the two lists assumed without it are both
    // present, which leaves only the two messages under test.
    QTest::newRow("a value that is not UTF-8, and a key outside any group")
            << QByteArray("Tabs=1\n[MAIN]\nTitle=caf\xe9\n[LIST1]\nItems=0\n[LIST2]\nItems=0\n")
            << QStringList{"settings.cfg:1: \"Tabs\" is outside any group: not read",
                           "settings.cfg:3: not valid UTF-8 text"};
}

void TestSettingsCheck::check()
{
    QFETCH(QByteArray, settings);
    QFETCH(QStringList, expected);
    // The same four files are written for every row, so a table can name run.sh, plain.txt and
    // tab.png as files that exist.
    put(QStringLiteral("settings.cfg"), settings);
    put(QStringLiteral("run.sh"), "#!/bin/sh\n", true);
    put(QStringLiteral("plain.txt"), "text\n");
    // The check asks only whether an icon's file is there, so text will do for a picture.
    put(QStringLiteral("tab.png"), "not really a picture\n");

    const TestRun run = runCheck({dir});
    QStringList lines = QString::fromUtf8(run.out).split(QLatin1Char('\n'));
    // Splitting after a final line break leaves an empty last piece. Taking it off here also
    // proves that the last line was ended.
    QCOMPARE(lines.takeLast(), QString()); // every line ends
    // Each line names the file as the folder was given.
    for (QString &line : expected)
        line = dir + QLatin1Char('/') + line.replace(QLatin1String("%1"), dir);
    if (run.out.isEmpty())
        lines.clear();
    QCOMPARE(lines, expected);
    // Problems are the check's normal result and go to standard output, so the error stream has to
    // stay empty.
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.status, expected.isEmpty() ? 0 : 1);
}

void TestSettingsCheck::usage_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    // %1 stands for the row's folder and %BIN% for the one that holds the binary; both are filled
    // in by usage().
    QTest::addColumn<QByteArray>("out");

    // A refused command line prints nothing on standard output, so the expected text is empty; the
    // usage text goes to the error stream.
    QTest::newRow("two folders") << QStringList{"a", "b"} << 2 << QByteArray();
    QTest::newRow("an option for a folder") << QStringList{"--root"} << 2 << QByteArray();
    // As the window would: the program's own folder, which can be written
    // here (the build's), and holds no settings.
    QTest::newRow("no folder: the program's own")
            << QStringList{} << 1 << QByteArray("%BIN%/settings.cfg: No such file or directory\n");
    // runCheck finds "--check" in these arguments and adds no second one.
    QTest::newRow("--check after the folder")
            << QStringList{"%1/none", "--check"} << 1
            << QByteArray("%1/none/settings.cfg: No such file or directory\n");
    QTest::newRow("no settings file: nothing to check is a problem")
            << QStringList{"%1/none"} << 1
            << QByteArray("%1/none/settings.cfg: No such file or directory\n");
}

void TestSettingsCheck::usage()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QByteArray, out);
    for (QString &a : arguments)
        a.replace(QLatin1String("%1"), dir);
    const TestRun run = runCheck(arguments);
    QCOMPARE(run.status, status);
    // The output is compared as bytes, so both folders are encoded the way Qt encodes file names.
    const QByteArray binaryDir =
            QFile::encodeName(QFileInfo(qEnvironmentVariable("LAUNCHER_BINARY")).absolutePath());
    QCOMPARE(run.out, out.replace("%1", QFile::encodeName(dir)).replace("%BIN%", binaryDir));
    if (status == 2)
        QVERIFY(run.err.startsWith("Usage: "));
}

// Without --check the arguments are the window's: a mistyped option or a
// missing display is said in one line before any window is tried (Qt would
// take the option for the folder, or abort with its own message).
void TestSettingsCheck::windowArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    // Says whether DISPLAY is set for the run, not whether a display can be reached.
    QTest::addColumn<bool>("display");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("err");

    QTest::newRow("a mistyped option")
            << QStringList{"--chekc"} << true << 2
            << QByteArray("launcher: unknown option --chekc\nTry 'launcher --help'.\n");
    // Both the option and the display are wrong here. The message about the option has to win,
    // which fixes the order of the two checks.
    QTest::newRow("a mistyped option, no display either")
            << QStringList{"-l", "%1"} << false << 2
            << QByteArray("launcher: unknown option -l\nTry 'launcher --help'.\n");
    // The launcher maps no phone paths: --root would change nothing.
    QTest::newRow("--root is not the launcher's")
            << QStringList{"--root", "%1", "%1"} << true << 2
            << QByteArray("launcher: unknown option --root\nTry 'launcher --help'.\n");
    QTest::newRow("no display")
            << QStringList{"%1"} << false << 2
            << QByteArray("launcher: no display for the window (set DISPLAY, or give -platform)\n");
    // A platform named on the command line stands in for DISPLAY, so this run gets as far as its
    // first paint and exits with 0.
    QTest::newRow("Qt's options pass to Qt")
            << QStringList{"-platform", "offscreen", "-qwindowgeometry",
                           "240x320",   "%1",        "--exit-after-first-paint"}
            << false << 0 << QByteArray();
}

void TestSettingsCheck::helpListsTheLaunchersOwn()
{
    const TestRun run =
            runTestProgram(qEnvironmentVariable("LAUNCHER_BINARY"), {QStringLiteral("--help")},
                           QProcessEnvironment::systemEnvironment());
    QCOMPARE(run.status, 0);
    // On failure QVERIFY2 shows the whole help text, so the log tells what was printed instead.
    QVERIFY2(run.out.contains("launcher --check [SETTINGS-DIR]"), run.out.constData());
    QVERIFY2(!run.out.contains("--root"), run.out.constData());
}

void TestSettingsCheck::windowArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, display);
    QFETCH(int, status);
    QFETCH(QByteArray, err);
    // A single empty list is enough for the row that does open a window, and it gives that window
    // no programs to start.
    put(QStringLiteral("settings.cfg"), "[MAIN]\nTabs=1\n[LIST1]\nItems=0\n");
    for (QString &a : arguments)
        a.replace(QLatin1String("%1"), dir);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Left in place, this variable could choose a platform that needs no display and hide the case
    // under test.
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // The value names no display. The rows that set it expect status 2, so the program has to stop
    // before it tries to connect.
    if (display)
        environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":none"));
    else
        environment.remove(QStringLiteral("DISPLAY"));
    const TestRun run =
            runTestProgram(qEnvironmentVariable("LAUNCHER_BINARY"), arguments, environment);
    QCOMPARE(run.status, status);
    // Only refused runs have a fixed text on the error stream. The run that opens a window may get
    // messages from Qt there, so just its status is checked.
    if (status != 0)
        QCOMPARE(run.err, err);
}

// The two methods below this line still belong to the run, because the class already declares them
// as slots.
QTEST_GUILESS_MAIN(TestSettingsCheck)

void TestSettingsCheck::tooLargeToCheck_data()
{
    QTest::addColumn<QByteArray>("head");
    // With %1 the lines differ, as in [g0], [g1] and so on; without it the same line is repeated.
    QTest::addColumn<QByteArray>("line"); // %1: the line's number, in hex
    // "Option1=a" and its line break take 10 bytes, so 6600000 lines make 66 MB.
    QTest::addColumn<int>("lines");
    // The limit in bytes, kept as text because it goes straight into prlimit's --as option.
    QTest::addColumn<QByteArray>("addressSpace");

    // 66 MB each, under the size limit.
    QTest::newRow("6.6 million lines of one key in one group")
            << QByteArray("[LIST1]\nItems=1\n") << QByteArray("Option1=a") << 6600000
            << QByteArray("350000000");
    // The index's tables of groups grow past what the space holds.
    QTest::newRow("6.7 million groups") << QByteArray("[MAIN]\nTabs=1\n") << QByteArray("[g%1]")
                                        << 6700000 << QByteArray("600000000");
}

// A file under the size limit that the check cannot hold in a small
// address space: it says so, and neither aborts nor crashes.
void TestSettingsCheck::tooLargeToCheck()
{
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, line);
    QFETCH(int, lines);
    QFETCH(QByteArray, addressSpace);
#ifdef ADDRESS_SPACE_RESERVED
    QSKIP("the sanitizers' reserved address space admits no limit");
#endif
    // The limit would bind the emulator as well as the program it runs, so the result would say
    // nothing about the check itself.
    if (!qEnvironmentVariableIsEmpty("EZX_TEST_EMULATOR"))
        QSKIP("an emulator's address space is not the program's");
    if (!QFileInfo::exists(QStringLiteral("/usr/bin/prlimit")))
        QSKIP("prlimit is not installed");
    QByteArray text = head;
    // A negative position means the line carries no number and is added unchanged.
    const qsizetype at = line.indexOf("%1");
    for (int i = 0; i < lines; ++i) {
        if (at < 0) {
            text += line;
        } else {
            // The line is built from its parts: for "[g%1]" and i = 255 that is "[g", "ff" and
            // "]". The 2 steps over the length of "%1".
            text += line.left(at);
            text += QByteArray::number(i, 16);
            text += line.mid(at + 2);
        }
        text += '\n';
    }
    put(QStringLiteral("settings.cfg"), text);
    // The text is on disk by now. Dropping it frees some 66 MB in this process before the child
    // starts.
    text = QByteArray();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("EZX_TEST_EMULATOR"));
    // prlimit sets the limit on itself and then becomes the launcher, so the limit does not touch
    // this test, and the status and output below are the launcher's own.
    const TestRun run = runTestProgram(QStringLiteral("/usr/bin/prlimit"),
                                       {QStringLiteral("--as=") + QString::fromLatin1(addressSpace),
                                        qEnvironmentVariable("LAUNCHER_BINARY"),
                                        QStringLiteral("--check"), dir},
                                       env);
    // This is the status of an ordinary problem, so running out of memory has to be caught and
    // reported rather than end the process.
    QCOMPARE(run.status, 1);
    // Only the end is compared, because the folder's path comes first. A failure shows the last
    // 200 bytes, since the output could be very long.
    QVERIFY2(run.out.endsWith("settings.cfg: too large to check\n"),
             run.out.right(200).constData());
}

#include "tst_settingscheck.moc"
