/*
 * Checks how a settings directory and the text of settings.cfg become key names, file paths, shell
 * lines and window, list and menu data, and how a wait status becomes a report. The pure
 * conversions are fed from tables of inputs and expected results. The reading tests write a
 * settings.cfg into a temporary directory, call the readers with that directory and compare what
 * comes back. Qt Test calls init() before each test function and each table row, so no settings
 * carry over from one to the next. Paths and command lines are compared as bytes, since a
 * directory name need not be valid UTF-8.
 */
#include "commandstatus.h"
#include "launchersettings.h"
#include "testfiles.h"
#include "testprocess.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <QScopeGuard>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

using namespace LauncherSettings;

// Qt Test runs the private slots in the order they are declared. A slot whose name ends in _data
// fills the table for the slot of the same name, which then runs once per row. A helper must stay
// out of that section, or it would be run as a test.
class TestLauncherSettings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void settingsLocation_data();
    void settingsLocation();
    void numberedNames_data();
    void numberedNames();
    void rowOfListKey_data();
    void rowOfListKey();
    void listIconForms_data();
    void listIconForms();
    void tabAndMenuIconsAreFiles_data();
    void tabAndMenuIconsAreFiles();
    void commandLines_data();
    void commandLines();
    void joinedCommandRunsInQuotedDirectory();
    void statusReports_data();
    void statusReports();

    void defaultsWithoutFile();
    void tabCount_data();
    void tabCount();
    void listRows();
    void listCount_data();
    void listCount();
    void iconSize_data();
    void iconSize();
    void menuEntries_data();
    void menuEntries();
    void tabsShareMenuGroup();
    void launchCommands();
    void refreshOnlyForYes_data();
    void refreshOnlyForYes();
    void everyReadOpensFileAnew();

private:
    void writeSettings(const QByteArray &text);

    // Owns the directory on disk. Replacing or destroying the object removes the directory and
    // what is in it.
    QScopedPointer<QTemporaryDir> tmp;
    // It has no slash at its end, so the tests write dir + "/..." for a path directly below it.
    QByteArray dir; // a settings directory as the command line gives it
};

void TestLauncherSettings::initTestCase()
{
    // Command lines and file names go out in the locale's encoding: these
    // rows expect UTF-8 whatever the machine's own locale.
    qputenv("LC_ALL", "C.UTF-8");
}

void TestLauncherSettings::init()
{
    // The new directory is made first, then reset() destroys the one of the previous test together
    // with its settings.cfg.
    tmp.reset(new QTemporaryDir);
    QVERIFY(tmp->isValid());
    dir = QFile::encodeName(tmp->path());
}

void TestLauncherSettings::writeSettings(const QByteArray &text)
{
    // Decoding undoes the encodeName() of init(), as the file helper is given a QString here while
    // the readers get bytes. A failed check marks the running test as failed and returns to the
    // caller.
    QVERIFY(writeFile(QFile::decodeName(dir) + QStringLiteral("/settings.cfg"), text));
}

// The expected path is the directory, a slash and the file name. A directory that ends in a slash
// therefore gives a doubled one: "/a/b/" becomes "/a/b//settings.cfg", which the system opens like
// a single slash.
void TestLauncherSettings::settingsLocation_data()
{
    QTest::addColumn<QByteArray>("executable");
    QTest::addColumn<QByteArray>("argument");
    QTest::addColumn<QByteArray>("programDir");
    QTest::addColumn<QByteArray>("path");

    // Without an argument the directory is the executable's path up to and including its last
    // slash.
    QTest::newRow("executable's directory keeps its slash")
            << QByteArray("/a/b/launcher") << QByteArray() << QByteArray("/a/b/")
            << QByteArray("/a/b//settings.cfg");
    QTest::newRow("argument replaces the directory unchanged")
            << QByteArray("/a/b/launcher") << QByteArray("/c/d") << QByteArray("/c/d")
            << QByteArray("/c/d/settings.cfg");
    QTest::newRow("argument with trailing slash is not trimmed")
            << QByteArray("/a/b/launcher") << QByteArray("/c/d/") << QByteArray("/c/d/")
            << QByteArray("/c/d//settings.cfg");
    QTest::newRow("relative executable") << QByteArray("./launcher") << QByteArray()
                                         << QByteArray("./") << QByteArray(".//settings.cfg");
    // Started through PATH: the folder of this very executable.
    const QByteArray here = QFile::encodeName(QCoreApplication::applicationDirPath()) + '/';
    // The expected value is worked out at run time because the test can be built in any folder.
    // applicationDirPath() ends without a slash, so one is added to match the form of the other
    // rows.
    QTest::newRow("executable without slash")
            << QByteArray("launcher") << QByteArray() << here << here + "/settings.cfg";
    // E9 on its own is not valid UTF-8. A detour through QString would replace it, and the path
    // would then name another directory.
    QTest::newRow("Latin-1 byte in the argument stays")
            << QByteArray("/a/b/launcher") << QByteArray("/c/caf\xe9") << QByteArray("/c/caf\xe9")
            << QByteArray("/c/caf\xe9/settings.cfg");
    QTest::newRow("Latin-1 byte in the executable's directory stays")
            << QByteArray("/caf\xe9/launcher") << QByteArray() << QByteArray("/caf\xe9/")
            << QByteArray("/caf\xe9//settings.cfg");
}

void TestLauncherSettings::settingsLocation()
{
    QFETCH(QByteArray, executable);
    QFETCH(QByteArray, argument);
    QFETCH(QByteArray, programDir);
    QFETCH(QByteArray, path);

    QCOMPARE(settingsDirectory(executable, argument), programDir);
    // The path is built from the expected directory, not from the result above, so each function
    // is checked by itself.
    QCOMPARE(settingsPath(programDir), path);
}

void TestLauncherSettings::numberedNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");

    // The functions under test are called here, while the table is being filled. The test function
    // only compares two finished strings.
    QTest::newRow("list group") << listGroup(3) << "LIST3";
    QTest::newRow("tab icon") << tabIconKey(5) << "Tab5";
    QTest::newRow("tab menu") << tabMenuKey(2) << "Tab2Menu";
    QTest::newRow("icon, two digits") << iconKey(12) << "Icon12";
    QTest::newRow("first line") << firstLineKey(12) << "Option12";
    QTest::newRow("second line appends b") << secondLineKey(12) << "Option12b";
    QTest::newRow("command") << execKey(12) << "Exec12";
    // The number is written without padding: 7 gives "Item7", not "Item07".
    QTest::newRow("menu item, no fill") << menuItemKey(7) << "Item7";
}

void TestLauncherSettings::numberedNames()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QCOMPARE(name, expected);
}

// The names read back: what an edit renumbers, and what the check knows.
void TestLauncherSettings::rowOfListKey_data()
{
    // 0 stands for "not a key of a list row", which is unambiguous because rows in key names count
    // from 1. The accepted numbers run from 1 to 2147483647.
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("row");

    QTest::newRow("second line") << "Option12b" << 12;
    // A Background key belongs to a row like its texts, icon and command, so it has to be
    // recognised when rows are renumbered.
    QTest::newRow("background") << "Background3" << 3;
    QTest::newRow("largest int") << "Icon2147483647" << 2147483647;
    // One more than the largest int has to give 0, not a value that wrapped round or was cut to
    // the limit.
    QTest::newRow("past int") << "Icon2147483648" << 0;
    // Were "Option01" accepted as row 1, two different spellings would claim the same row,
    // although firstLineKey() only ever writes the one without the zero.
    QTest::newRow("leading zero") << "Option01" << 0;
    QTest::newRow("no number") << "Option" << 0;
    QTest::newRow("b alone") << "Optionb" << 0;
    QTest::newRow("zero") << "Exec0" << 0;
    QTest::newRow("menu item is no list key") << "Item3" << 0;
    QTest::newRow("letter case") << "icon3" << 0;
    QTest::newRow("sign") << "Exec+3" << 0;
    // U+0663 is the Arabic-Indic digit three. QChar::isDigit() accepts it, so a check for digits
    // has to be limited to ASCII.
    QTest::newRow("non-ASCII digit") << QString::fromUtf8("Exec\u0663") << 0;
    QTest::newRow("after the number") << "Exec3x" << 0;
}

void TestLauncherSettings::rowOfListKey()
{
    QFETCH(QString, key);
    QFETCH(int, row);
    QCOMPARE(listRowOfKey(key), row);
}

void TestLauncherSettings::listIconForms_data()
{
    // The kind travels through the table as an int and is cast the same way when compared. For a
    // system icon the name is filled and the path is empty, for a file it is the other way round.
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("path");

    QTest::newRow("system icon loses its !")
            << "!FMMS_Personal_Folder_S.gif" << int(ListIcon::SystemIcon)
            << "FMMS_Personal_Folder_S.gif" << QByteArray();
    // A leading slash makes the value a path of its own, and the settings directory is not put in
    // front.
    QTest::newRow("absolute path unchanged")
            << "/usr/share/x.png" << int(ListIcon::File) << "" << QByteArray("/usr/share/x.png");
    // The directory already ends in a slash and the join adds another, hence
    // "/a/b\xe9//img/x.png".
    QTest::newRow("relative path inside the directory")
            << "img/x.png" << int(ListIcon::File) << "" << QByteArray("/a/b\xe9//img/x.png");
    // An empty value is still joined. This is also what a row without an Icon key yields in
    // defaultsWithoutFile(): the directory and a slash.
    QTest::newRow("empty value names the directory")
            << "" << int(ListIcon::File) << "" << QByteArray("/a/b\xe9//");
    // Only the first character of the value decides between a system icon and a file.
    QTest::newRow("! later in the value is plain")
            << "a!b.png" << int(ListIcon::File) << "" << QByteArray("/a/b\xe9//a!b.png");
}

void TestLauncherSettings::listIconForms()
{
    QFETCH(QString, value);
    QFETCH(int, kind);
    QFETCH(QString, name);
    QFETCH(QByteArray, path);

    // The directory's byte that is not UTF-8 reaches the path unchanged.
    const ListIcon icon = listIcon(QByteArray("/a/b\xe9/"), value);
    QCOMPARE(int(icon.kind), kind);
    QCOMPARE(icon.name, name);
    QCOMPARE(icon.path, path);
}

// Unlike listIcon(), fileIconPath() gives neither "!" nor "/" at the start a meaning and joins
// whatever it gets. The same value can thus lead to different icons in a list and in a tab or
// menu.
void TestLauncherSettings::tabAndMenuIconsAreFiles_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("path");

    QTest::newRow("relative") << "tab1.png" << QByteArray("/a/b//tab1.png");
    QTest::newRow("! is a file name") << "!icon.gif" << QByteArray("/a/b//!icon.gif");
    // Three slashes come together here: the directory's own, the one from the join and the one
    // that begins the value.
    QTest::newRow("/ stays inside the directory") << "/x.png" << QByteArray("/a/b///x.png");
    // U+00E9 goes out as the two bytes C3 A9. Only the value is encoded, as the directory already
    // consists of bytes.
    QTest::newRow("UTF-8 locale: the name as UTF-8")
            << "caf\u00e9.png" << QByteArray("/a/b//caf\xc3\xa9.png");
}

void TestLauncherSettings::tabAndMenuIconsAreFiles()
{
    QFETCH(QString, value);
    QFETCH(QByteArray, path);
    QCOMPARE(fileIconPath(QByteArray("/a/b/"), value), path);
}

void TestLauncherSettings::commandLines_data()
{
    // The line holds the exact bytes for the shell, and the text is the same line as a QString for
    // reading. They differ where the bytes cannot be decoded or where a NUL has to be made
    // visible.
    QTest::addColumn<QByteArray>("programDir");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("refusal");
    QTest::addColumn<bool>("namesDirectory");

    const int none = ShellCommand::None;
    // Just the directory is put in single quotes. The slash and the value follow outside them:
    // '/a/b/' and / and run.sh.
    QTest::newRow("joined, doubled slash")
            << QByteArray("/a/b/") << "run.sh" << QByteArray("'/a/b/'/run.sh") << "'/a/b/'/run.sh"
            << none << false;
    QTest::newRow("joined keeps arguments")
            << QByteArray("/a/b/") << "run.sh one two" << QByteArray("'/a/b/'/run.sh one two")
            << "'/a/b/'/run.sh one two" << none << false;
    // The value is left unquoted on purpose of its meaning: the shell still expands $HOME,
    // redirects to out and runs the command in the background.
    QTest::newRow("joined keeps shell syntax")
            << QByteArray("/c/d") << "run.sh \"$HOME\" > out &"
            << QByteArray("'/c/d'/run.sh \"$HOME\" > out &") << "'/c/d'/run.sh \"$HOME\" > out &"
            << none << false;
    // A leading slash does not make a command absolute as it does for a list icon. Only "!" keeps
    // the directory out of the line.
    QTest::newRow("leading / without ! is still joined")
            << QByteArray("/a/b/") << "/bin/x" << QByteArray("'/a/b/'//bin/x") << "'/a/b/'//bin/x"
            << none << false;
    // An entry with no command is refused: it would run the folder itself.
    const int noCommand = int(ShellCommand::NoCommand);
    QTest::newRow("empty value names the directory")
            << QByteArray("/a/b/") << "" << QByteArray("'/a/b/'/") << "'/a/b/'/" << noCommand
            << true;
    // A value made up of slashes names no program, so it is refused like an empty one. A check for
    // an empty value alone would let it through.
    QTest::newRow("slashes only name the directory too")
            << QByteArray("/a/b/") << "//" << QByteArray("'/a/b/'///") << "'/a/b/'///" << noCommand
            << true;
    // The empty directory still gets its quotes. The shell reads ''/run.sh as /run.sh.
    QTest::newRow("empty directory")
            << QByteArray() << "run.sh" << QByteArray("''/run.sh") << "''/run.sh" << none << false;
    // Nothing can be escaped inside single quotes. The quote is therefore written as '\'' which
    // closes the quoted part, adds an escaped quote and opens the next part: /it's/ becomes
    // '/it'\''s/'.
    QTest::newRow("quote in the directory")
            << QByteArray("/it's/") << "run.sh" << QByteArray("'/it'\\''s/'/run.sh")
            << "'/it'\\''s/'/run.sh" << none << false;
    // The line keeps byte E9 so that the shell finds the directory, while the text shows the
    // replacement character U+FFFD in its place.
    QTest::newRow("Latin-1 byte in the directory stays a byte")
            << QByteArray("/caf\xe9") << "run.sh" << QByteArray("'/caf\xe9'/run.sh")
            << "'/caf\ufffd'/run.sh" << none << false;
    QTest::newRow("! form unchanged")
            << QByteArray("/a/b/") << "!/usr/bin/tool -v" << QByteArray("/usr/bin/tool -v")
            << "/usr/bin/tool -v" << none << false;
    QTest::newRow("! form from the search path")
            << QByteArray("/a/b/") << "!echo $PATH" << QByteArray("echo $PATH") << "echo $PATH"
            << none << false;
    // Nothing is left after the "!", so the command is refused, yet namesDirectory stays false
    // because no directory was put into the line.
    QTest::newRow("! alone gives an empty line, refused")
            << QByteArray("/a/b/") << "!" << QByteArray() << "" << noCommand << false;
    QTest::newRow("UTF-8 locale: text as UTF-8")
            << QByteArray("/a/b/") << "!printf %s caf\u00e9" << QByteArray("printf %s caf\xc3\xa9")
            << "printf %s caf\u00e9" << none << false;
    // The C library would end the line at the NUL and run the rest.
    QTest::newRow("NUL in a ! value is refused")
            << QByteArray("/a/b/") << QString::fromUtf8("!rm -r /data/x\0/keep", 20)
            << QByteArray("rm -r /data/x\0/keep", 19) << "rm -r /data/x\\0/keep"
            << int(ShellCommand::HoldsNul) << false;
    // The lengths are given because a plain literal would end at the NUL. The value has 8
    // characters, and the quoted directory (7 bytes) and the slash bring the line to 16. The text
    // shows the NUL as a backslash and a zero.
    QTest::newRow("NUL in a joined value is refused")
            << QByteArray("/a/b/") << QString::fromUtf8("run.sh\0x", 8)
            << QByteArray("'/a/b/'/run.sh\0x", 16) << "'/a/b/'/run.sh\\0x"
            << int(ShellCommand::HoldsNul) << false;
}

void TestLauncherSettings::commandLines()
{
    QFETCH(QByteArray, programDir);
    QFETCH(QString, value);
    QFETCH(QByteArray, line);
    QFETCH(QString, text);
    QFETCH(int, refusal);
    QFETCH(bool, namesDirectory);

    const ShellCommand command = shellCommand(programDir, value);
    QCOMPARE(command.line, line);
    QCOMPARE(command.text, text);
    // A refused command still carries its line and its text, so both are compared for the refused
    // rows too.
    QCOMPARE(int(command.refusal), refusal);
    QCOMPARE(command.namesDirectory, namesDirectory);
}

// The quoting is only right if a shell reads it back: a directory with a
// space, a quote, a "$" and a byte that is not UTF-8 must reach the script
// intact, while the value's own quoting and redirection still work.
void TestLauncherSettings::joinedCommandRunsInQuotedDirectory()
{
    const QByteArray settingsDir = dir + "/it's a $HOME dir \xe9/";
    // settingsDir ends in a slash, so the script's name can be added directly. shellCommand() adds
    // its own slash all the same, which shows in the output expected below.
    const QByteArray scriptPath = settingsDir + "run.sh";
    // QTemporaryDir cannot remove a name that is not UTF-8.
    const auto cleanup = qScopeGuard([&] {
        ::unlink(scriptPath.constData());
        ::rmdir(settingsDir.constData());
    });
    // The guard above is set before anything is created, so a check that fails from here on still
    // cleans up. It removes the script first because rmdir() takes only an empty directory. The
    // system calls get the name as bytes, which a QString could not hold unchanged.
    QVERIFY(::mkdir(settingsDir.constData(), 0700) == 0);
    {
        FILE *script = std::fopen(scriptPath.constData(), "w");
        QVERIFY(script);
        // The script prints the path it was started with and then each argument on a line of its
        // own, so an argument split at its space would show as two lines.
        std::fputs("#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\"\n", script);
        // Closing writes the buffered text out. Until then the shell could find an empty or
        // partial script.
        std::fclose(script);
        // The command line starts the script by its path, not through sh, so it needs the execute
        // permission.
        QCOMPARE(::chmod(scriptPath.constData(), 0700), 0);
    }

    // The host's own shell, never through a cross build's emulator.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("EZX_TEST_EMULATOR"));
    const ShellCommand command =
            shellCommand(settingsDir, QStringLiteral("run.sh one 'two three' > out"));
    QVERIFY(writeFile(QFile::decodeName(dir) + QStringLiteral("/line"), command.line));
    // sh reads the line's bytes from a file: an argument would go through QString.
    const TestRun shell = runTestProgram(QStringLiteral("/bin/sh"), {QStringLiteral("line")}, env,
                                         30000, QFile::decodeName(dir));
    // The shell runs in dir, so both the argument "line" and the redirection's "out" are resolved
    // there and not in the quoted directory.
    QCOMPARE(shell.status, 0);

    // The first output line has the doubled slash of the join. 'two three' arrives as one
    // argument, and "> out" is not among the arguments because the shell has acted on it.
    QCOMPARE(readFile(QFile::decodeName(dir) + QStringLiteral("/out")),
             settingsDir + "/run.sh\none\ntwo three\n");
}

void TestLauncherSettings::statusReports_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("waitStatus");
    QTest::addColumn<QString>("report");

    // Wait statuses as the C library builds them: the exit status in the
    // second byte, a signal number in the low bits.
    QTest::newRow("success says nothing") << "true" << 0 << "";
    // 1 << 8 is 256: the second byte holds exit status 1 and the low bits are 0, meaning no
    // signal.
    QTest::newRow("exit status") << "false" << (1 << 8)
                                 << "launcher: command ended with status 1: false";
    // A shell ends with 127 when it finds no such command and with 126 when it finds one it cannot
    // execute. Those two statuses get an explanation in the report, other ones just the number.
    QTest::newRow("not found") << "nothere" << (127 << 8)
                               << "launcher: command ended with status 127 (not found): nothere";
    QTest::newRow("cannot be run")
            << "'/d'/" << (126 << 8)
            << "launcher: command ended with status 126 (cannot be run): '/d'/";
    // The plain 9 sits in the low bits and is therefore a signal. Exit status 9 would be 9 << 8.
    QTest::newRow("killed") << "sleep 9" << 9 << "launcher: command killed by signal 9: sleep 9";
    // -1 is no status left by a command, so it has to be recognised before the value is taken
    // apart into exit status and signal.
    QTest::newRow("no shell") << "x" << -1 << "launcher: the shell could not be started for: x";
    // "%1" and "%2" look like the placeholders of QString::arg(). If the command were inserted
    // before the last arg() call, that call would replace them inside the command.
    QTest::newRow("placeholders in the line stay")
            << "printf '%1 %2'" << (2 << 8)
            << "launcher: command ended with status 2: printf '%1 %2'";
}

void TestLauncherSettings::statusReports()
{
    QFETCH(QString, line);
    QFETCH(int, waitStatus);
    QFETCH(QString, report);
    QCOMPARE(commandStatusReport(line, waitStatus), report);
}

// No settings.cfg is written, so every value comes from the defaults. A missing file is not an
// error for any of these readers.
void TestLauncherSettings::defaultsWithoutFile()
{
    const Window window = readWindow(dir);
    QCOMPARE(window.tabs, 2);
    QVERIFY(window.hasNavigator());
    QCOMPARE(window.title, QString());
    // Each of the two tabs gets an icon path even though no key names one: the empty value joined
    // to the directory.
    QCOMPARE(window.tabIcons, QList<QByteArray>({dir + "/", dir + "/"}));

    for (int n = 1; n <= 2; ++n) {
        const List list = readList(dir, n);
        QCOMPARE(list.items.size(), 2);
        QCOMPARE(list.iconSize, 5);
        QVERIFY(!list.isCut());
        for (const ListItem &item : list.items) {
            QCOMPARE(item.icon.kind, ListIcon::File);
            QCOMPARE(item.icon.path, dir + "/");
            QCOMPARE(item.firstLine, QString());
            QCOMPARE(item.secondLine, QString());
        }
        QCOMPARE(readMenu(dir, n).entries.size(), 0);
    }

    const SoftKeys keys = readSoftKeys(dir);
    QVERIFY(keys.left.isEmpty() && keys.right.isEmpty());
    QVERIFY(keys.leftOpen.isEmpty() && keys.rightOpen.isEmpty());

    // Lists count from 1 and rows from 0, so this asks for the first row of LIST1.
    const Launch launch = readListLaunch(dir, 1, 0);
    QCOMPARE(launch.command, QString());
    QVERIFY(!launch.refresh);
}

void TestLauncherSettings::tabCount_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<bool>("navigator");
    QTest::addColumn<int>("tabs");
    QTest::addColumn<int>("lists");

    QTest::newRow("absent gives two") << QByteArray() << true << 2 << 2;
    QTest::newRow("three") << QByteArray("Tabs=3") << true << 3 << 3;
    QTest::newRow("one") << QByteArray("Tabs=1") << true << 1 << 1;
    // The number of tabs stops at five. The settings written by the test also hold Tab6, so a
    // sixth icon would be noticed.
    QTest::newRow("eight gives five") << QByteArray("Tabs=8") << true << 5 << 5;
    // With no tabs there is still one list to show, so tabCount() is 0 while listCount() is 1.
    // Code that goes through the lists must use listCount().
    QTest::newRow("zero: list 1 without navigator") << QByteArray("Tabs=0") << false << 0 << 1;
    QTest::newRow("negative: list 1 without navigator") << QByteArray("Tabs=-4") << false << 0 << 1;
}

void TestLauncherSettings::tabCount()
{
    QFETCH(QByteArray, settings);
    QFETCH(bool, navigator);
    QFETCH(int, tabs);
    QFETCH(int, lists);

    // The row without a Tabs key leaves an empty line in [MAIN], which must count as an absent
    // key.
    writeSettings(
            "[MAIN]\n" + settings
            + "\n[NAVTAB]\n"
              "Tab1=t1.png\nTab2=t2.png\nTab3=t3.png\nTab4=t4.png\nTab5=t5.png\nTab6=t6.png\n");
    const Window window = readWindow(dir);
    QCOMPARE(window.hasNavigator(), navigator);
    QCOMPARE(window.tabCount(), tabs);
    QCOMPARE(window.listCount(), lists);
    QCOMPARE(window.tabIcons.size(), tabs);
    // Tab n has its icon at index n - 1.
    for (int n = 1; n <= tabs; ++n)
        QCOMPARE(window.tabIcons.at(n - 1), dir + "/t" + QByteArray::number(n) + ".png");
}

void TestLauncherSettings::listRows()
{
    // Only rows 1, 2, 3 and 12 have keys, yet Items=12 makes twelve rows. Option13 lies beyond
    // that count and must not add a thirteenth.
    writeSettings("[MAIN]\nTabs=3\n"
                  "[LIST2]\nItems=12\n"
                  "Icon1=!FMMS_Personal_File_S.gif\nOption1=Mail\nOption1b=Inbox and outbox\n"
                  "Icon2=/usr/share/pixmaps/x.png\nOption2=Camera\n"
                  "Icon3=img/c.png\nOption3b=second only\n"
                  "Option12=Twelfth\nOption12b=last row\n"
                  "Option13=beyond Items\n");

    const List list = readList(dir, 2);
    QCOMPARE(list.items.size(), 12);
    QCOMPARE(list.items[0].icon.kind, ListIcon::SystemIcon);
    QCOMPARE(list.items[0].icon.name, QStringLiteral("FMMS_Personal_File_S.gif"));
    QCOMPARE(list.items[0].firstLine, QStringLiteral("Mail"));
    QCOMPARE(list.items[0].secondLine, QStringLiteral("Inbox and outbox"));
    QCOMPARE(list.items[1].icon.path, QByteArray("/usr/share/pixmaps/x.png"));
    QCOMPARE(list.items[1].secondLine, QString());
    QCOMPARE(list.items[2].icon.path, dir + "/img/c.png");
    // Row 3 has a second line but no first. Each key is read by itself, so the second line does
    // not move up.
    QCOMPARE(list.items[2].firstLine, QString());
    QCOMPARE(list.items[2].secondLine, QStringLiteral("second only"));
    // Index 11 belongs to Option12, which checks the step from 0-based rows to 1-based keys with a
    // number of two digits.
    QCOMPARE(list.items[11].firstLine, QStringLiteral("Twelfth"));
    QCOMPARE(list.items[11].secondLine, QStringLiteral("last row"));
    // A window that reads a row when it shows it reads the same.
    const Reading reading = takeReading(dir);
    // One reading of the file serves all rows. The directory is still passed along because the
    // icon paths are built from it.
    for (int row = 0; row < list.items.size(); ++row) {
        const ListItem one = readListItem(*reading, dir, 2, row);
        QCOMPARE(one.icon.kind, list.items[row].icon.kind);
        QCOMPARE(one.icon.name, list.items[row].icon.name);
        QCOMPARE(one.icon.path, list.items[row].icon.path);
        QCOMPARE(one.firstLine, list.items[row].firstLine);
        QCOMPARE(one.secondLine, list.items[row].secondLine);
    }

    // A tab without its group still holds the two default rows.
    QCOMPARE(readList(dir, 3).items.size(), 2);
}

void TestLauncherSettings::listCount_data()
{
    QTest::addColumn<QByteArray>("items");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("cut");

    QTest::newRow("absent gives two") << QByteArray() << 2 << false;
    QTest::newRow("zero gives none") << QByteArray("Items=0") << 0 << false;
    QTest::newRow("negative gives none") << QByteArray("Items=-3") << 0 << false;
    // A value that is no number counts as absent and gives the default of two, whereas a negative
    // number is a number and gives none.
    QTest::newRow("not a number gives two") << QByteArray("Items=many") << 2 << false;
    QTest::newRow("at the bound") << QByteArray("Items=10000") << MaxListItems << false;
    // The bound itself is not a cut: 10000 rows fit, and 10001 is the first count that loses a
    // row.
    QTest::newRow("one past the bound") << QByteArray("Items=10001") << MaxListItems << true;
    // The value still fits an int, whose largest value is 2147483647, so it can be reported as
    // requested.
    QTest::newRow("two billion") << QByteArray("Items=2000000000") << MaxListItems << true;
}

void TestLauncherSettings::listCount()
{
    QFETCH(QByteArray, items);
    QFETCH(int, rows);
    QFETCH(bool, cut);

    writeSettings("[LIST1]\n" + items + "\n");
    const List list = readList(dir, 1);
    QCOMPARE(list.items.size(), rows);
    QCOMPARE(list.isCut(), cut);
    // The head is read without the rows, and it must arrive at the same count and the same cut as
    // the full list.
    const List head = readListHead(*takeReading(dir), 1);
    QCOMPARE(head.rowCount(), rows);
    QCOMPARE(head.isCut(), cut);
    // mid(6) skips the six characters of "Items=", so "Items=10001" gives 10001. When a list is
    // cut, requested keeps the number from the file and not the bound.
    if (cut)
        QCOMPARE(list.requested, items.mid(6).toInt());
}

void TestLauncherSettings::iconSize_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<int>("size");

    QTest::newRow("absent gives 5") << QByteArray() << 5;
    QTest::newRow("32") << QByteArray("[SETTINGS]\nSysIconSize=32\n") << 32;
    // 0 is a setting in its own right and must not be replaced by the default of 5.
    QTest::newRow("0 turns scaling off") << QByteArray("[SETTINGS]\nSysIconSize=0\n") << 0;
}

void TestLauncherSettings::iconSize()
{
    QFETCH(QByteArray, settings);
    QFETCH(int, size);

    // The first row writes an empty file, which must give the same default as no file at all.
    writeSettings(settings);
    QCOMPARE(readList(dir, 1).iconSize, size);
}

void TestLauncherSettings::menuEntries_data()
{
    QTest::addColumn<QByteArray>("group");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QList<bool>>("separators");

    // A separator is an entry like the others and keeps its number, so Stop remains the third
    // entry. launchCommands() relies on this to find the right Exec key.
    QTest::newRow("separator uses up its number")
            << QByteArray("Item1=Start\nItem2=!sep\nItem3=Stop\n")
            << QStringList({"Start", "!sep", "Stop"}) << QList<bool>({false, true, false});
    // Item2 is absent, so reading stops there and Item3 is never reached. A gap in the numbers
    // hides everything after it.
    QTest::newRow("first empty item ends the menu") << QByteArray("Item1=Add\nItem3=Remove\n")
                                                    << QStringList({"Add"}) << QList<bool>({false});
    QTest::newRow("empty Item1 gives no entries")
            << QByteArray("Item1=\nItem2=Add\n") << QStringList() << QList<bool>();
    QTest::newRow("absent Item1 gives no entries")
            << QByteArray("Item2=Add\nItem3=Remove\n") << QStringList() << QList<bool>();
    // The comparison heeds letter case and the whole text. Anything else that begins with "!" is
    // shown as an ordinary entry.
    QTest::newRow("only exactly !sep separates")
            << QByteArray("Item1=!SEP\nItem2=!sep2\n") << QStringList({"!SEP", "!sep2"})
            << QList<bool>({false, false});
}

void TestLauncherSettings::menuEntries()
{
    QFETCH(QByteArray, group);
    QFETCH(QStringList, texts);
    QFETCH(QList<bool>, separators);

    // The entries are reached in two steps: Tab1Menu names the group, and the items are read from
    // the group of that name.
    writeSettings("[NAVTAB]\nTab1Menu=Tools\n[Tools]\n" + group);
    const Menu menu = readMenu(dir, 1);
    QCOMPARE(menu.group, QStringLiteral("Tools"));
    QStringList gotTexts;
    QList<bool> gotSeparators;
    for (const MenuEntry &entry : menu.entries) {
        gotTexts << entry.text;
        gotSeparators << entry.separator;
    }
    QCOMPARE(gotTexts, texts);
    QCOMPARE(gotSeparators, separators);
}

void TestLauncherSettings::tabsShareMenuGroup()
{
    // "!h.gif" and "/e.png" would be a system icon and an absolute path in a list. In a menu both
    // must be joined to the directory.
    writeSettings("[NAVTAB]\nTab1Menu=Common\nTab2Menu=Common\n"
                  "[Common]\nItem1=Edit\nIcon1=/e.png\nItem2=Help\nIcon2=!h.gif\n");
    for (int n = 1; n <= 2; ++n) {
        const Menu menu = readMenu(dir, n);
        QCOMPARE(menu.entries.size(), 2);
        QCOMPARE(menu.entries[0].text, QStringLiteral("Edit"));
        // Menu icons are files inside the directory whatever they begin with.
        QCOMPARE(menu.entries[0].iconPath, dir + "//e.png");
        QCOMPARE(menu.entries[1].iconPath, dir + "/!h.gif");
    }
    // A tab without a menu group names the empty group: no entries.
    QCOMPARE(readMenu(dir, 3).group, QString());
    QCOMPARE(readMenu(dir, 3).entries.size(), 0);
}

void TestLauncherSettings::launchCommands()
{
    // Exec2 stands next to the separator and must never be picked. Exec5 has no Item5 beside it.
    writeSettings("[LIST2]\nExec1=run.sh\nExec2=!/usr/bin/tool -v\n"
                  "[NAVTAB]\nTab2Menu=M\n"
                  "[M]\nItem1=Start\nItem2=!sep\nItem3=Stop\nExec1=start.sh\n"
                  "Exec2=never.sh\nExec3=stop.sh\nExec5=fifth.sh\n");

    QCOMPARE(readListLaunch(dir, 2, 0).command, QStringLiteral("run.sh"));
    // The "!" is still there: reading a launch returns the raw value, and shellCommand() is what
    // interprets it.
    QCOMPARE(readListLaunch(dir, 2, 1).command, QStringLiteral("!/usr/bin/tool -v"));
    QCOMPARE(readListLaunch(dir, 2, 2).command, QString());
    QCOMPARE(readListLaunch(dir, 1, 0).command, QString());
    // The entry after the separator has id 2 and runs Exec3.
    QCOMPARE(readMenuLaunch(dir, 2, 2).command, QStringLiteral("stop.sh"));
    // Id 4 leads to Exec5 although the menu ends after Item3. The command is looked up by id + 1
    // alone, without asking whether such an entry is shown.
    QCOMPARE(readMenuLaunch(dir, 2, 4).command, QStringLiteral("fifth.sh"));
    QCOMPARE(readMenuLaunch(dir, 1, 0).command, QString());
}

void TestLauncherSettings::refreshOnlyForYes_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<bool>("refresh");

    // The value must be exactly "YES". Other spellings, an empty value and an absent key all mean
    // no refresh.
    QTest::newRow("YES") << QByteArray("Refresh=YES") << true;
    QTest::newRow("lower case yes") << QByteArray("Refresh=yes") << false;
    QTest::newRow("Yes") << QByteArray("Refresh=Yes") << false;
    QTest::newRow("YES with more") << QByteArray("Refresh=YESS") << false;
    QTest::newRow("NO") << QByteArray("Refresh=NO") << false;
    QTest::newRow("empty") << QByteArray("Refresh=") << false;
    QTest::newRow("absent") << QByteArray() << false;
}

void TestLauncherSettings::refreshOnlyForYes()
{
    QFETCH(QByteArray, settings);
    QFETCH(bool, refresh);

    // There are no Exec keys here, so the refresh flag must be read independently of a command.
    // List and menu launches share the one setting.
    writeSettings("[SETTINGS]\n" + settings + "\n[NAVTAB]\nTab1Menu=M\n");
    QCOMPARE(readListLaunch(dir, 1, 0).refresh, refresh);
    QCOMPARE(readMenuLaunch(dir, 1, 0).refresh, refresh);
}

void TestLauncherSettings::everyReadOpensFileAnew()
{
    writeSettings("[LIST1]\nItems=1\nOption1=before\nExec1=a.sh\n");
    QCOMPARE(readList(dir, 1).items[0].firstLine, QStringLiteral("before"));
    QCOMPARE(readListLaunch(dir, 1, 0).command, QStringLiteral("a.sh"));

    // The same path gets new contents, and the reads below must show them. A value kept from the
    // first reading would still give "before" and one row.
    writeSettings("[LIST1]\nItems=2\nOption1=after\nExec1=b.sh\n");
    const List list = readList(dir, 1);
    QCOMPARE(list.items.size(), 2);
    QCOMPARE(list.items[0].firstLine, QStringLiteral("after"));
    QCOMPARE(readListLaunch(dir, 1, 0).command, QStringLiteral("b.sh"));
}

// The guiless main creates a QCoreApplication, so no display is needed, and applicationDirPath()
// in settingsLocation_data() has its application object.
QTEST_GUILESS_MAIN(TestLauncherSettings)
#include "tst_launchersettings.moc"
