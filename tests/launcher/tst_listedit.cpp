// Edits of a list's rows in settings.cfg: the file byte for byte after
// each, on small files that show one rule each.

#include "launchersettings.h"
#include "listedit.h"

#include "testfiles.h"
#include "testprocess.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "zconfig.h"

using namespace ListEdit;

// Each edit gets the directory, the file's bytes as they were read, the list's number from 1 and a
// row from 0. It rewrites settings.cfg and returns the bytes before and after, which undo() takes.
// The tests compare whole files, so a changed space or line end elsewhere is a failure as well.
class TestListEdit : public QObject
{
    Q_OBJECT

private slots:
    void edits_data();
    void edits();
    void rowsPastTheShownOnes();
    void changedOnDisk();
    void undoGivesBackTheBytes();
    void demoScriptsAfterEdits_data();
    void demoScriptsAfterEdits();
};

void TestListEdit::edits_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("edit"); // add, first, command, icon, up, down, delete
    // Rows count from 0, and -1 means that no row is selected.
    QTest::addColumn<int>("row");
    QTest::addColumn<QByteArray>("expected");
    // The row to select after the edit, or -1 when there is none.
    QTest::addColumn<int>("highlight");

    // The comments, the blank line and the group that follows are there to show that an edit
    // leaves them where they are.
    const QByteArray two = "; mine\n[LIST1]\nItems=2\nOption1=a\nExec1=!x\n\n; "
                           "between\nOption2=b\n[MAIN]\nTitle=T\n";
    // The spelling shows how a line came about. One that existed keeps its form and only its value
    // changes, as in "Items=3", while an added one is written with spaces round the "=" at the end
    // of the group's keys.
    QTest::newRow("add after the last row")
            << two << "add" << 1
            << QByteArray("; mine\n[LIST1]\nItems=3\nOption1=a\nExec1=!x\n\n; between\nOption2=b\n"
                          "Option3 = new\n[MAIN]\nTitle=T\n")
            << 2;
    // The line of Option2 takes the new text, and the old value "b" moves on to a new Option3
    // line.
    QTest::newRow("add after the first row: the second moves down")
            << two << "add" << 0
            << QByteArray(
                       "; mine\n[LIST1]\nItems=3\nOption1=a\nExec1=!x\n\n; between\nOption2=new\n"
                       "Option3 = b\n[MAIN]\nTitle=T\n")
            << 1;
    // An absent group stands for two default rows, so the added one is the third: it gets Option3
    // and Items becomes 3, not 1.
    QTest::newRow("add to a list the file does not name: Items was 2")
            << QByteArray("[MAIN]\nTitle=T\n") << "add" << -1
            << QByteArray("[MAIN]\nTitle=T\n\n[LIST1]\nOption3 = new\nItems = 3\n") << 2;
    // The indent and the spaces round the "=" stay. The "; not a comment" part belongs to the
    // value and is replaced along with it.
    QTest::newRow("change a first line in its place, comment-like text and all")
            << QByteArray("[LIST1]\nItems=1\n  Option1 = old ; not a comment\n") << "first" << 0
            << QByteArray("[LIST1]\nItems=1\n  Option1 = new\n") << 0;
    QTest::newRow("a command for a row without one")
            << two << "command" << 1
            << QByteArray("; mine\n[LIST1]\nItems=2\nOption1=a\nExec1=!x\n\n; between\nOption2=b\n"
                          "Exec2 = new\n[MAIN]\nTitle=T\n")
            << 1;
    // The second row had no command, so the first must have none afterwards. The Exec1 line is
    // removed, not left empty, and the value reappears under Exec2.
    QTest::newRow("move down swaps the rows' keys")
            << two << "down" << 0
            << QByteArray("; mine\n[LIST1]\nItems=2\nOption1=b\n\n; between\nOption2=a\n"
                          "Exec2 = !x\n[MAIN]\nTitle=T\n")
            << 1;
    QTest::newRow("move down: a background row stays one")
            << QByteArray("[LIST1]\nItems=2\nOption1=a\nExec1=!x\nBackground1=YES\nOption2=b\n")
            << "down" << 0
            << QByteArray("[LIST1]\nItems=2\nOption1=b\nOption2=a\nExec2 = !x\n"
                          "Background2 = YES\n")
            << 1;
    // A move past the end of the list is no error: the result is ok, the file stays as it is and
    // no row is given to select.
    QTest::newRow("move the first row up: nothing changes") << two << "up" << 0 << two << -1;
    // "b" goes into the line of Option1 and the Option2 line disappears. Exec1 goes too, or the
    // row that moved up would inherit the deleted row's command.
    QTest::newRow("delete the first row: the second moves up")
            << two << "delete" << 0
            << QByteArray("; mine\n[LIST1]\nItems=1\nOption1=b\n\n; between\n[MAIN]\nTitle=T\n")
            << 0;
    // All the row's keys go with it, the second line and the icon included. Items=0 has to remain,
    // since an absent count would mean two rows.
    QTest::newRow("delete the only row")
            << QByteArray("[LIST1]\nItems=1\nOption1=a\nOption1b=b\nIcon1=i.png\n") << "delete" << 0
            << QByteArray("[LIST1]\nItems=0\n") << -1;
    // Both lines for the key must go. If just one were removed, the other would take effect as
    // soon as the list had a first row again.
    QTest::newRow("delete a row whose key is set twice: no earlier line comes back")
            << QByteArray("[LIST1]\nItems=1\nOption1=old\nOption1=a\n") << "delete" << 0
            << QByteArray("[LIST1]\nItems=0\n") << -1;
    // Rows that are moved keep their bytes: none is decoded and written
    // again, so a byte that is not UTF-8, a NUL or a leading byte-order
    // mark stays what it was.
    QTest::newRow("move down: a Latin-1 byte moves as that byte")
            << QByteArray("[LIST1]\nItems=2\nOption1=a\nExec1=!touch moved_caf\xe9\nOption2=b\n")
            << "down" << 0
            << QByteArray("[LIST1]\nItems=2\nOption1=b\nOption2=a\nExec2 = !touch moved_caf\xe9\n")
            << 1;
    // QByteArrayLiteral takes its length from the literal, so the NUL is part of the data. A
    // QByteArray made from a plain char pointer would end there.
    QTest::newRow("add above: a byte-order mark and a NUL move down with their row")
            << QByteArrayLiteral("[LIST1]\nItems=2\nOption1=a\nOption2=b\nExec2=\xEF\xBB\xBFrun."
                                 "sh\nIcon2=i\0.png\n")
            << "add" << 0
            << QByteArrayLiteral("[LIST1]\nItems=3\nOption1=a\nOption2=new\nOption3 = b\nExec3 = "
                                 "\xEF\xBB\xBFrun.sh\nIcon3 = i\0.png\n")
            << 1;
    QTest::newRow("delete: CR-LF, a Latin-1 byte and a broken sequence move up")
            << QByteArray(
                       "[LIST1]\r\nItems=2\r\nOption1=a\r\nOption2=caf\xe9\r\nExec2=!x\xff\xfe\r\n")
            << "delete" << 0
            << QByteArray("[LIST1]\r\nItems=1\r\nOption1=caf\xe9\r\nExec1 = !x\xff\xfe\r\n") << 0;
    // The value comes from a line without a line end and goes into one that has its own, so the
    // result ends in a newline.
    QTest::newRow("delete: no final line end")
            << QByteArray("[LIST1]\nItems=2\nOption1=a\nOption2=caf\xe9") << "delete" << 0
            << QByteArray("[LIST1]\nItems=1\nOption1=caf\xe9\n") << 0;
    // The count is taken from the file and raised by one, not limited to MaxListItems. Otherwise
    // an edit would cut off rows that the window does not show.
    QTest::newRow("add after the first of two billion rows: Items counts on")
            << QByteArray("[LIST1]\nItems=2000000000\nOption1=a\nOption2=b\n") << "add" << 0
            << QByteArray("[LIST1]\nItems=2000000001\nOption1=a\nOption2=new\nOption3 = b\n") << 1;
    QTest::newRow("CR-LF file: new lines end the same way")
            << QByteArray("[LIST1]\r\nItems=1\r\nOption1=a\r\n") << "add" << 0
            << QByteArray("[LIST1]\r\nItems=2\r\nOption1=a\r\nOption2 = new\r\n") << 1;
}

void TestListEdit::edits()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, edit);
    QFETCH(int, row);
    QFETCH(QByteArray, expected);
    QFETCH(int, highlight);

    QTemporaryDir dir;
    const QByteArray programDir = QFile::encodeName(dir.path());
    const QString path = dir.filePath(QStringLiteral("settings.cfg"));
    // The disk must hold the same bytes that are passed to the edit, or it would be refused as
    // changed on disk.
    QVERIFY(writeFile(path, file));
    Result result;
    const QString value = QStringLiteral("new");
    if (edit == QLatin1String("add"))
        result = addRow(programDir, file, 1, row, value);
    else if (edit == QLatin1String("first"))
        result = setField(programDir, file, 1, row, Field::FirstLine, value);
    else if (edit == QLatin1String("command"))
        result = setField(programDir, file, 1, row, Field::Command, value);
    else if (edit == QLatin1String("up") || edit == QLatin1String("down"))
        result = moveRow(programDir, file, 1, row, edit == QLatin1String("up") ? -1 : 1);
    else
        result = removeRow(programDir, file, 1, row);
    QVERIFY2(result.ok, qPrintable(result.error));
    QCOMPARE(readFile(path), expected);
    // before and after have to match the disk exactly, because undo() compares one with the file
    // and writes the other.
    QCOMPARE(result.before, file);
    QCOMPARE(result.after, expected);
    QCOMPARE(result.row, highlight);
}

// A list longer than the window shows (it stops at MaxListItems rows):
// every row of the file is renumbered, none is written over.
void TestListEdit::rowsPastTheShownOnes()
{
    // Five rows more than are shown, so a renumbering that stopped at the bound would leave the
    // last ones wrong or overwrite one.
    const int count = LauncherSettings::MaxListItems + 5;
    QByteArray file = "[LIST1]\nItems=" + QByteArray::number(count) + '\n';
    for (int k = 1; k <= count; ++k)
        file += "Option" + QByteArray::number(k) + "=r" + QByteArray::number(k) + '\n';
    QTemporaryDir dir;
    const QByteArray programDir = QFile::encodeName(dir.path());
    const QString path = dir.filePath(QStringLiteral("settings.cfg"));
    QVERIFY(writeFile(path, file));

    const Result added = addRow(programDir, file, 1, 0, QStringLiteral("new"));
    QVERIFY2(added.ok, qPrintable(added.error));
    // Row 1 keeps its value and each later key takes the value of the key before it. Only the last
    // key is new and so has spaces round its "=".
    QByteArray expected = "[LIST1]\nItems=" + QByteArray::number(count + 1) + "\nOption1=r1\n";
    for (int k = 2; k <= count; ++k)
        expected += "Option" + QByteArray::number(k) + "=r" + QByteArray::number(k - 1) + '\n';
    expected +=
            "Option" + QByteArray::number(count + 1) + " = r" + QByteArray::number(count) + '\n';
    // The loop above gave Option2 the value r1 by its general rule, but that is where the added
    // row belongs. The pattern occurs just once.
    expected.replace("Option2=r1\n", "Option2=new\n");
    QCOMPARE(readFile(path), expected);

    // Row 1, counted from 0, is the one just added, so removing it has to reverse the renumbering.
    const Result removed = removeRow(programDir, expected, 1, 1);
    QVERIFY2(removed.ok, qPrintable(removed.error));
    // Each value goes back to its line: the file is as it was.
    QCOMPARE(readFile(path), file);
}

// Another program wrote the file after the window read it: no edit, and
// the other program's bytes stay.
void TestListEdit::changedOnDisk()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.cfg"));
    QVERIFY(writeFile(path, "[LIST1]\nItems=1\nOption1=theirs\n"));
    // The bytes passed in say "read" while the disk says "theirs". This difference alone must stop
    // the edit.
    const Result result =
            setField(QFile::encodeName(dir.path()), "[LIST1]\nItems=1\nOption1=read\n", 1, 0,
                     Field::FirstLine, QStringLiteral("mine"));
    QVERIFY(!result.ok);
    // The flag tells this refusal apart from other errors, which leave ok false too.
    QVERIFY(result.changedOnDisk);
    QCOMPARE(readFile(path), QByteArray("[LIST1]\nItems=1\nOption1=theirs\n"));
}

void TestListEdit::undoGivesBackTheBytes()
{
    QTemporaryDir dir;
    const QByteArray programDir = QFile::encodeName(dir.path());
    const QString path = dir.filePath(QStringLiteral("settings.cfg"));
    // The uneven spaces and the comment would be lost if undo rebuilt the text from parsed values
    // instead of writing back the saved bytes.
    const QByteArray start = "#x\n[LIST1]\nItems = 1\n Option1= a \n";
    QVERIFY(writeFile(path, start));
    const Result edit = addRow(programDir, start, 1, 0, QStringLiteral("b"));
    QVERIFY(edit.ok);
    // Not over a file that changed since the edit.
    QVERIFY(writeFile(path, "other\n"));
    QVERIFY(undo(programDir, edit.after, edit.before, 0).changedOnDisk);
    QCOMPARE(readFile(path), QByteArray("other\n"));
    // With the edit's own result on disk again, the same call is allowed.
    QVERIFY(writeFile(path, edit.after));
    const Result undone = undo(programDir, edit.after, edit.before, 0);
    QVERIFY(undone.ok);
    QCOMPARE(readFile(path), start);
}

// The demo's scripts write the second line of their own row: after any edit
// through Edit entries (which writes "Key = Value" and renumbers rows) the
// counter still finds its row.
void TestListEdit::demoScriptsAfterEdits_data()
{
    // The numbers are the case labels of the switch in the test function. 0 has no case and leaves
    // the file as copied.
    QTest::addColumn<int>("edit");
    QTest::newRow("no edit") << 0;
    QTest::newRow("counter moved down") << 1;
    QTest::newRow("counter moved up") << 2;
    QTest::newRow("a row added above it") << 3;
    QTest::newRow("the row above it deleted") << 4;
    QTest::newRow("its first line changed") << 5;
}

void TestListEdit::demoScriptsAfterEdits()
{
    QFETCH(int, edit);
    QTemporaryDir dir;
    const QString demo = QStringLiteral(DEMO_DIR);
    // The scripts write to settings.cfg, so they run on a copy. QFile::copy() also takes over the
    // permissions, which keeps the copied scripts executable.
    QVERIFY(QFile::copy(demo + QStringLiteral("/settings.cfg"), dir.filePath("settings.cfg")));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("scripts")));
    for (const char *script : {"entry.sh", "counter.sh"})
        QVERIFY(QFile::copy(demo + QStringLiteral("/scripts/") + QLatin1String(script),
                            dir.filePath(QStringLiteral("scripts/") + QLatin1String(script))));
    const QByteArray programDir = QFile::encodeName(dir.path());
    const QString path = dir.filePath(QStringLiteral("settings.cfg"));
    const QByteArray start = readFile(path);
    const int counterRow = 1; // LIST1, row 2 in the demo
    Result result;
    // Without an edit nothing else sets the result, and the check after the switch expects ok.
    result.ok = true;
    switch (edit) {
    case 1:
        result = moveRow(programDir, start, 1, counterRow, 1);
        break;
    case 2:
        result = moveRow(programDir, start, 1, counterRow, -1);
        break;
    case 3:
        result = addRow(programDir, start, 1, 0, QStringLiteral("New"));
        break;
    case 4:
        result = removeRow(programDir, start, 1, 0);
        break;
    case 5:
        result = setField(programDir, start, 1, counterRow, Field::FirstLine,
                          QStringLiteral("Counts"));
        break;
    default:
        break;
    }
    QVERIFY2(result.ok, qPrintable(result.error));
    // A shell script of this machine: never through a cross build's emulator.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("EZX_TEST_EMULATOR"));
    // Two runs show that the script also finds and raises the count it wrote itself, not just the
    // demo's original line.
    for (int run = 0; run < 2; ++run) {
        const TestRun counted = runTestProgramBytes(
                dir.filePath(QStringLiteral("scripts/counter.sh")), {}, environment);
        QVERIFY2(counted.status == 0, counted.err.constData());
    }

    // The configuration is opened after the runs, so it reads what the scripts have written.
    ZConfig config(path, false);
    int found = 0;
    // The row is looked up by its command because its number depends on the edit: deleting the row
    // above moves the counter to 0, adding one moves it to 2.
    for (int row = 0; row < LauncherSettings::readListHead(config, 1).rowCount(); ++row) {
        if (LauncherSettings::readListLaunch(config, 1, row).command
            != QLatin1String("scripts/counter.sh"))
            continue;
        ++found;
        QCOMPARE(LauncherSettings::readListItem(config, programDir, 1, row).secondLine,
                 QStringLiteral("Ran 2 times"));
    }
    // Without this count the loop would pass even if the edit had lost the counter's command. More
    // than one match would mean that the command was duplicated.
    QCOMPARE(found, 1);
}

QTEST_GUILESS_MAIN(TestListEdit)

#include "tst_listedit.moc"
