/*
 * Checks a file list widget against directory trees built on disk: which rows it shows and in what
 * order, which directory it reports as current, and what it reports as the highlight moves. A test
 * builds its tree with makeTree(), points a FileBrowser at it with setDir(), then moves the
 * highlight, presses Return or clicks, and compares the row texts, currentDir, pickedFile and the
 * signals. The trees live in a working folder that init() creates and cleanup() removes around
 * each run of a test function. Expected directories are passed through canonicalPath(), because
 * the browser reports paths with symbolic links resolved.
 */
#include "ZFileBrowser.h"

#include "zlistboxitem.h"

#include "testfiles.h"
#include "workingfolder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// Names ending in "/" are made as directories, the others as empty files.
bool makeTree(const QString &root, const QStringList &entries)
{
    // Entries are made in the given order and the first failure stops the work, leaving what was
    // made so far. Callers also pass nested files such as "d/f" without an entry for "d/", so they
    // count on writeFile() to make the parent directory.
    for (const QString &entry : entries) {
        const QString path = root + QLatin1Char('/') + entry;
        if (entry.endsWith(QLatin1Char('/'))) {
            if (!QDir().mkpath(path))
                return false;
        } else {
            if (!writeFile(path, QByteArray()))
                return false;
        }
    }
    return true;
}

// Reads the name from section 1 of a row; with the "%I%M" format used throughout, section 0 holds
// the icon, as icons() shows.
QStringList rowTexts(const FileBrowser &browser)
{
    QStringList texts;
    for (int i = 0; i < browser.count(); ++i)
        texts << browser.item(i)->getSubItemText(1, 0);
    return texts;
}

// Gives -1 when no row has that name. Tests look rows up by name so that they need not repeat the
// sort order.
int rowOf(const FileBrowser &browser, const QString &name)
{
    return int(rowTexts(browser).indexOf(name));
}

} // namespace

class TestFileBrowser : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void listsWorkingDirectoryFirst();
    void listingOrder_data();
    void listingOrder();
    void rootListing();
    void icons();
    void currentDirIsCanonical_data();
    void currentDirIsCanonical();
    void unreadableKeepsCurrentDir_data();
    void unreadableKeepsCurrentDir();
    void highlightSignals();
    void entersDirectory_data();
    void entersDirectory();
    void selectOrClickOnFile();
    void firstRowJudgedInNewDirectory();

private:
    // An empty name gives the folder itself with a trailing slash, which entersDirectory() uses
    // for the parent of "top".
    QString path(const QString &name) const { return dir->path() + QLatin1Char('/') + name; }

    // Replaced for each data row as well as each test, so files made by one row cannot show up in
    // the listing of the next.
    std::unique_ptr<WorkingFolder> dir;
};

void TestFileBrowser::init()
{
    dir = std::make_unique<WorkingFolder>();
    // A failure here makes the test framework skip the test function, so no test runs without its
    // folder.
    QVERIFY(dir->isValid());
}

void TestFileBrowser::cleanup()
{
    dir.reset();
}

void TestFileBrowser::listsWorkingDirectoryFirst()
{
    QVERIFY(makeTree(dir->path(), {QStringLiteral("here")}));
    // Must come before the browser is constructed: setDir() is not called in this test, so the
    // constructor has to take the directory from the process.
    QDir::setCurrent(dir->path());
    FileBrowser browser(QStringLiteral("*"), QStringLiteral("%I%M"));
    QCOMPARE(browser.currentDir, QDir(dir->path()).canonicalPath());
    QCOMPARE(rowTexts(browser), QStringList({"..", "here"}));
}

void TestFileBrowser::listingOrder_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("rows");

    // Plain character codes decide, not the alphabet of a locale: "B" comes before "a".
    // Directories and files are sorted apart, so the file "Z" follows the directory "b".
    QTest::newRow("upper case before lower case")
            << "*" << QStringList{"b/", "B/", "a/", "A/", "z", "Z", "m"}
            << QStringList{"..", "A", "B", "a", "b", "Z", "m", "z"};
    // The ".." row is sorted like other directories, not pinned to the top. Space, "!" and "-"
    // have lower codes than ".", while "0" has a higher one, so three directories come before ".."
    // and one after it.
    QTest::newRow("hyphen and exclamation mark above the listed ..")
            << "*" << QStringList{"0d/", "-x/", "!y/", " s/", "-f"}
            << QStringList{" s", "!y", "-x", "..", "0d", "-f"};
    QTest::newRow("hidden directories and files listed")
            << "*" << QStringList{".hd/", "d/", ".hf", "f"}
            << QStringList{"..", ".hd", "d", ".hf", "f"};
    // "d.dat" stays although it does not match, since hiding directories would make their contents
    // unreachable; "b.dat" is dropped, and the hidden ".c.txt" matches like another file.
    QTest::newRow("filter on files only")
            << "*.txt" << QStringList{"d.dat/", "e.txt/", "a.txt", "b.dat", ".c.txt"}
            << QStringList{"..", "d.dat", "e.txt", ".c.txt", "a.txt"};
    // By name alone "..a" and "AA" would both come before "zz". "..a" also shows that a name
    // merely beginning with two dots is an ordinary file.
    QTest::newRow("directories before files whatever their names")
            << "*" << QStringList{"zz/", "AA", "..a"} << QStringList{"..", "zz", "..a", "AA"};
    QTest::newRow("empty directory") << "*" << QStringList{} << QStringList{".."};
    QTest::newRow("no file matches") << "*.none" << QStringList{"a", "b"} << QStringList{".."};
}

void TestFileBrowser::listingOrder()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, entries);
    QFETCH(QStringList, rows);

    const QString root = path(QStringLiteral("fixture"));
    // The added "./" entry makes the root directory itself, which the row with no entries would
    // otherwise leave missing.
    QVERIFY(makeTree(root, QStringList{QStringLiteral("./")} + entries));
    FileBrowser browser(filter, QStringLiteral("%I%M"));
    browser.setDir(root);
    QCOMPARE(rowTexts(browser), rows);
    QCOMPARE(browser.currentDir, QDir(root).canonicalPath());
}

void TestFileBrowser::rootListing()
{
    FileBrowser browser(QStringLiteral("*"), QStringLiteral("%I%M"));
    browser.setDir(QStringLiteral("/"));
    QCOMPARE(browser.currentDir, QStringLiteral("/"));
    // The contents of "/" depend on the machine, so the test checks properties of the listing and
    // later compares it with itself.
    const QStringList rows = rowTexts(browser);
    // The root's own ".." is listed once, in its sorted place; no extra row.
    QCOMPARE(rows.count(QStringLiteral("..")), 1);
    QVERIFY(!rows.contains(QStringLiteral(".")));
    QVERIFY(rows.size() > 1);

    // Choosing it lists "/" again.
    browser.setCurrentItem(rowOf(browser, QStringLiteral("..")));
    // The parent of "/" is "/" itself, so entering ".." must neither change the path nor add or
    // lose a row.
    QTest::keyClick(&browser, Qt::Key_Return);
    QCOMPARE(browser.currentDir, QStringLiteral("/"));
    QCOMPARE(rowTexts(browser), rows);
}

void TestFileBrowser::icons()
{
    QVERIFY(makeTree(dir->path(), {QStringLiteral("d/"), QStringLiteral("f")}));
    FileBrowser browser(QStringLiteral("*"), QStringLiteral("%I%M"));
    browser.setDir(dir->path());
    QCOMPARE(rowTexts(browser), QStringList({"..", "d", "f"}));
    // Rows 0, 1 and 2 are "..", "d" and "f". Comparing images tests the pixels, so the two
    // directory rows need not share one pixmap object.
    const QImage folder = browser.item(0)->pixmap(0).toImage();
    const QImage file = browser.item(2)->pixmap(0).toImage();
    QVERIFY(!folder.isNull());
    QVERIFY(!file.isNull());
    QVERIFY(folder != file);
    QCOMPARE(browser.item(1)->pixmap(0).toImage(), folder);
}

void TestFileBrowser::currentDirIsCanonical_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("expected");

    // The given path and the expected one are both relative to the working folder: "a/b/.." has to
    // end up as "a", and "link" as its target "a/b".
    QTest::newRow("parent component") << "a/b/.."
                                      << "a";
    QTest::newRow("current component and doubled slash") << "a/.//b"
                                                         << "a/b";
    QTest::newRow("trailing slash") << "a/b/"
                                    << "a/b";
    QTest::newRow("symbolic link") << "link"
                                   << "a/b";
}

void TestFileBrowser::currentDirIsCanonical()
{
    QFETCH(QString, given);
    QFETCH(QString, expected);

    QVERIFY(makeTree(dir->path(), {QStringLiteral("a/b/")}));
    // The link is made for each row, though only the last one goes through it.
    QVERIFY(QFile::link(path(QStringLiteral("a/b")), path(QStringLiteral("link"))));
    FileBrowser browser(QStringLiteral("*"), QStringLiteral("%I%M"));
    browser.setDir(path(given));
    QCOMPARE(browser.currentDir, QDir(path(expected)).canonicalPath());
    // Tests join currentDir and a file name with a slash of their own, so a trailing slash here
    // would double it. The root directory is the exception, as rootListing() shows.
    QVERIFY(!browser.currentDir.endsWith(QLatin1Char('/')));
}

void TestFileBrowser::unreadableKeepsCurrentDir_data()
{
    QTest::addColumn<QString>("bad");

    // Tests run as root, which reads a directory whatever its mode, so a
    // directory that cannot be listed is stood in for by paths that are not
    // directories at all.
    QTest::newRow("path that does not exist") << "missing";
    QTest::newRow("path of a file") << "d/f";
    // The execute bit on a directory means that it may be entered; on a file it must not make the
    // browser take the file for a directory.
    QTest::newRow("path of an executable file") << "d/x";
    QTest::newRow("below a file") << "d/f/x";
}

void TestFileBrowser::unreadableKeepsCurrentDir()
{
    QFETCH(QString, bad);

    QVERIFY(makeTree(dir->path(), {QStringLiteral("d/f"), QStringLiteral("d/x")}));
    QVERIFY(QFile::setPermissions(path(QStringLiteral("d/x")),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    FileBrowser browser(QStringLiteral("*"), QStringLiteral("%I%M"));
    browser.setDir(path(QStringLiteral("d")));
    // Highlighting "f" fills pickedFile, so that the checks below can tell a kept value from one
    // that was empty from the start.
    browser.setCurrentItem(rowOf(browser, QStringLiteral("f")));
    const QString before = browser.currentDir;
    QCOMPARE(browser.pickedFile, before + QStringLiteral("/f"));

    // The spies start after the highlight was set, so they count just what the failing setDir()
    // emits.
    QSignalSpy pickedSpy(&browser, &FileBrowser::picked);
    QSignalSpy isFileSpy(&browser, &FileBrowser::isFilePicked);
    browser.setDir(path(bad));
    // A failed change empties the list and drops the highlight, yet currentDir and pickedFile keep
    // their values. Emptying the list must not be reported as a move of the highlight either,
    // hence the two zero counts.
    QCOMPARE(browser.count(), 0);
    QCOMPARE(browser.currentItem(), -1);
    QCOMPARE(browser.currentDir, before);
    QCOMPARE(browser.pickedFile, before + QStringLiteral("/f"));
    QCOMPARE(pickedSpy.count(), 0);
    QCOMPARE(isFileSpy.count(), 0);
}

void TestFileBrowser::highlightSignals()
{
    QVERIFY(makeTree(dir->path(),
                     {QStringLiteral("sub/"), QStringLiteral("f.txt"), QStringLiteral("gone")}));
    FileBrowser browser(QStringLiteral("*"), QStringLiteral("%I%M"));
    browser.setDir(dir->path());
    QCOMPARE(rowTexts(browser), QStringList({"..", "sub", "f.txt", "gone"}));
    const QString file = browser.currentDir + QStringLiteral("/f.txt");

    // Both signals write to one list, so their order is checked too, which two separate spies
    // would not show.
    QStringList heard;
    connect(&browser, &FileBrowser::picked, this,
            [&](const QString &p) { heard << QStringLiteral("picked ") + p; });
    connect(&browser, &FileBrowser::isFilePicked, this,
            [&](bool isFile) { heard << QStringLiteral("isFilePicked %1").arg(isFile); });

    browser.setCurrentItem(2);
    // For a file the path is announced first and the flag second. The bool is formatted as a
    // number, so true reads as 1.
    QCOMPARE(heard, QStringList({"picked " + file, "isFilePicked 1"}));
    QCOMPARE(browser.pickedFile, file);

    heard.clear();
    browser.setCurrentItem(1);
    // A directory gives the flag alone, without a path, and clears the file picked before.
    QCOMPARE(heard, QStringList({"isFilePicked 0"}));
    QCOMPARE(browser.pickedFile, QString(""));

    // Goes back to the file first, so that pickedFile is filled again and the move to ".." has
    // something to clear.
    browser.setCurrentItem(2);
    heard.clear();
    browser.setCurrentItem(0);
    QCOMPARE(heard, QStringList({"isFilePicked 0"}));
    QCOMPARE(browser.pickedFile, QString(""));

    // A row whose file vanished after the listing is neither file nor directory.
    QVERIFY(QFile::remove(path(QStringLiteral("gone"))));
    heard.clear();
    browser.setCurrentItem(3);
    QCOMPARE(heard, QStringList({"isFilePicked 0"}));
    QCOMPARE(browser.pickedFile, QString(""));
    // Return on the vanished entry does nothing: the four rows stay, including the stale one, so
    // the directory was not read again.
    QTest::keyClick(&browser, Qt::Key_Return);
    QCOMPARE(browser.count(), 4);
    QCOMPARE(browser.pickedFile, QString(""));
}

void TestFileBrowser::entersDirectory_data()
{
    QTest::addColumn<bool>("click");
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QStringList>("rows");

    // Key and click must lead to the same result, so each target appears once with either.
    // Starting in "top", "sub" leads down and ".." leads up to the working folder, where "top" is
    // the sole entry.
    QTest::newRow("select key on a directory") << false << "sub"
                                               << "top/sub" << QStringList{"..", "in.txt"};
    QTest::newRow("click on a directory") << true << "sub"
                                          << "top/sub" << QStringList{"..", "in.txt"};
    QTest::newRow("select key on ..") << false << ".."
                                      << "" << QStringList{"..", "top"};
    QTest::newRow("click on ..") << true << ".."
                                 << "" << QStringList{"..", "top"};
}

void TestFileBrowser::entersDirectory()
{
    QFETCH(bool, click);
    QFETCH(QString, row);
    QFETCH(QString, target);
    QFETCH(QStringList, rows);

    QVERIFY(makeTree(dir->path(), {QStringLiteral("top/sub/in.txt"), QStringLiteral("top/t.txt")}));
    FileBrowser browser(QStringLiteral("*"), QStringLiteral("%I%M"));
    // A click needs a real position, so the widget gets a size and is shown before row rectangles
    // are asked for.
    browser.resize(240, 300);
    browser.show();
    QVERIFY(QTest::qWaitForWindowExposed(&browser));
    browser.setDir(path(QStringLiteral("top")));
    QCOMPARE(rowTexts(browser), QStringList({"..", "sub", "t.txt"}));

    const int index = rowOf(browser, row);
    if (click) {
        const QRect rect = browser.visualRect(browser.model()->index(index, 0));
        // visualRect() gives coordinates of the viewport, so the click has to go to the viewport
        // and not to the browser around it.
        QTest::mouseClick(browser.viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    } else {
        // Return acts on the highlighted row, so the highlight has to be moved there first; a
        // click carries its own position.
        browser.setCurrentItem(index);
        QTest::keyClick(&browser, Qt::Key_Return);
    }
    QCOMPARE(browser.currentDir, QDir(path(target)).canonicalPath());
    QCOMPARE(rowTexts(browser), rows);
}

void TestFileBrowser::selectOrClickOnFile()
{
    QVERIFY(makeTree(dir->path(), {QStringLiteral("a.txt"), QStringLiteral("b.txt")}));
    FileBrowser browser(QStringLiteral("*"), QStringLiteral("%I%M"));
    browser.resize(240, 300);
    browser.show();
    QVERIFY(QTest::qWaitForWindowExposed(&browser));
    browser.setDir(dir->path());
    const QStringList rows = rowTexts(browser);
    const QString a = browser.currentDir + QStringLiteral("/a.txt");

    // The select key picks the file without a signal of its own.
    browser.setCurrentItem(rowOf(browser, QStringLiteral("a.txt")));
    // The highlight has already set pickedFile. Clearing it proves that the value found below was
    // put there by the Return key.
    browser.pickedFile.clear();
    QSignalSpy isFileSpy(&browser, &FileBrowser::isFilePicked);
    QTest::keyClick(&browser, Qt::Key_Return);
    QCOMPARE(browser.pickedFile, a);
    QCOMPARE(isFileSpy.count(), 0);
    QCOMPARE(rowTexts(browser), rows);

    // A click on a file leaves the listing as it is.
    const QRect rect =
            browser.visualRect(browser.model()->index(rowOf(browser, QStringLiteral("b.txt")), 0));
    // The row clicked is not the highlighted one, so the click moves the highlight as well; the
    // rows and the directory must still stay the same.
    QTest::mouseClick(browser.viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    QCOMPARE(rowTexts(browser), rows);
    QCOMPARE(browser.currentDir, QDir(dir->path()).canonicalPath());
}

// The list highlights the first row of every new listing by itself; that row
// belongs to the directory being entered, not to the one left.
void TestFileBrowser::firstRowJudgedInNewDirectory()
{
    // The name "!a" is a file in the outer directory and a directory in "sub", and it sorts before
    // "..", so it is the first row in both.
    QVERIFY(makeTree(dir->path(), {QStringLiteral("!a"), QStringLiteral("sub/!a/")}));
    FileBrowser browser(QStringLiteral("*"), QStringLiteral("%I%M"));
    browser.setDir(dir->path());
    browser.setCurrentItem(rowOf(browser, QStringLiteral("sub")));
    QSignalSpy pickedSpy(&browser, &FileBrowser::picked);
    QTest::keyClick(&browser, Qt::Key_Return);
    QCOMPARE(rowTexts(browser), QStringList({"!a", ".."}));
    // If the first row of "sub" were joined to the old directory, it would name the outer file
    // "!a" and be announced as picked. No signal and an empty pickedFile show that currentDir
    // changes before the row is judged.
    QCOMPARE(pickedSpy.count(), 0);
    QCOMPARE(browser.pickedFile, QString(""));
}

// Supplies a main() with an application object, which widgets need, and runs the private slots in
// the order of their declaration, with the "_data" slots feeding their namesakes.
QTEST_MAIN(TestFileBrowser)
#include "tst_filebrowser.moc"
