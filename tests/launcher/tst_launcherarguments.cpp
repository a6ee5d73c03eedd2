/*
 * Runs a table of raw argument lists through LauncherArguments::parse and compares the mode, the
 * named flag and the folder bytes of each result. Qt Test calls parse_data once to build the
 * table, then parse once per row, pairing the two by name. The rows share no state, so one can be
 * added or moved alone.
 */
#include "launcherarguments.h"

#include <QTest>

// What the command line asks for, without running it: the window's
// arguments are those left after the application object has taken its
// options; a check's are the whole command line.
class TestLauncherArguments : public QObject
{
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
};

Q_DECLARE_METATYPE(LauncherArguments::Mode)

void TestLauncherArguments::parse_data()
{
    // Each row must stream its values in this column order and with these exact types; parse
    // fetches them by the same names.
    QTest::addColumn<QList<QByteArray>>("arguments");
    QTest::addColumn<LauncherArguments::Mode>("mode");
    QTest::addColumn<bool>("named");
    QTest::addColumn<QByteArray>("folder");

    using A = QList<QByteArray>;
    const auto Window = LauncherArguments::Window;
    const auto Check = LauncherArguments::Check;
    const auto Usage = LauncherArguments::Usage;
    QTest::newRow("window, no folder") << A{} << Window << false << QByteArray();
    QTest::newRow("window, empty folder is none") << A{""} << Window << false << QByteArray();
    QTest::newRow("window, trailing slashes go")
            << A{"/a/b//"} << Window << true << QByteArray("/a/b");
    // Stripping this slash too would leave an empty folder, which the row above treats as none.
    QTest::newRow("window, root stays") << A{"/"} << Window << true << QByteArray("/");
    QTest::newRow("window, bytes that are not UTF-8")
            << A{"/a/\xff"} << Window << true << QByteArray("/a/\xff");
    QTest::newRow("window, later arguments not read")
            << A{"/a", "/b"} << Window << true << QByteArray("/a");
    QTest::newRow("check, no folder") << A{"--check"} << Check << false << QByteArray();
    QTest::newRow("check, folder after")
            << A{"--check", "/a/"} << Check << true << QByteArray("/a");
    QTest::newRow("check, folder before")
            << A{"/a", "--check"} << Check << true << QByteArray("/a");
    // An empty QByteArray equals a null one in QCOMPARE, so only named tells this row from a check
    // with no folder.
    QTest::newRow("check, empty folder is named")
            << A{"--check", ""} << Check << true << QByteArray();
    QTest::newRow("check, lone dash is a folder")
            << A{"--check", "-"} << Check << true << QByteArray("-");
    QTest::newRow("check, dashed folder as ./-name")
            << A{"--check", "./-x"} << Check << true << QByteArray("./-x");
    QTest::newRow("check, two folders")
            << A{"--check", "/a", "/b"} << Usage << false << QByteArray();
    // One plain folder is accepted, so offscreen alone would pass; the dashed word makes this
    // Usage.
    QTest::newRow("check, a window option")
            << A{"--check", "-platform", "offscreen"} << Usage << false << QByteArray();
    QTest::newRow("check, twice") << A{"--check", "--check", "/a"} << Check << true
                                  << QByteArray("/a");
}

void TestLauncherArguments::parse()
{
    QFETCH(QList<QByteArray>, arguments);
    QFETCH(LauncherArguments::Mode, mode);
    QFETCH(bool, named);
    QFETCH(QByteArray, folder);
    // A failed QCOMPARE leaves the function, so a wrong mode hides the later comparisons for that
    // row.
    const LauncherArguments parsed = LauncherArguments::parse(arguments);
    QCOMPARE(parsed.mode, mode);
    QCOMPARE(parsed.named, named);
    QCOMPARE(parsed.folder, folder);
}

QTEST_GUILESS_MAIN(TestLauncherArguments)
#include "tst_launcherarguments.moc"
