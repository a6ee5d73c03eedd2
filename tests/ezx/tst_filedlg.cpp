/*
 * Runs ZFileOpenDialog and ZFileSaveDialog by key press and checks what they hand back. Most cases
 * pass execWith a function that moves the browser or types a name and then presses F1 or F2; F1
 * ends the dialog with result 1, F2 with 0. The results are then read from fileName and dirPath,
 * which stay null unless the dialog is accepted. The last case shows the save dialog without
 * execWith, because it tests where keyboard focus goes.
 */
#include "ZFileDlg.h"

#include "ZFileBrowser.h"
#include "zlistboxitem.h"
#include "zmessagedlg.h"
#include "zmultilineedit.h"

#include "execwith.h"
#include "testfiles.h"
#include "workingfolder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// A 1 by 1 GIF, for the icon that the error message loads.
const char tinyGif[] =
        "GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff"
        "!\xf9\x04\x01\x00\x00\x00\x00,\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02D\x01\x00;";

FileBrowser *browserOf(QWidget *dialog)
{
    return dialog->findChild<FileBrowser *>();
}

// Compares the first line of cell 1 with the name and returns the first row that matches, or -1
// when none does.
int rowNamed(FileBrowser *browser, const QString &name)
{
    for (int i = 0; i < browser->count(); ++i) {
        if (browser->item(i)->getSubItemText(1, 0) == name)
            return i;
    }
    return -1;
}

} // namespace

class TestFileDlg : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void openAcceptedWithNothingPicked();
    void openAcceptedAfterPickingAFile();
    void openRejected();
    void saveRefusesEmptyName();
    void saveTakesNameAsTyped();
    void saveRejected();
    void saveKeys_data();
    void saveKeys();

private:
    // Held by pointer so that each test function, and each data row, gets a new folder: init makes
    // it and cleanup destroys it.
    std::unique_ptr<WorkingFolder> dir;
};

void TestFileDlg::init()
{
    // The dialogs open in "/" whatever the working directory is.
    dir = std::make_unique<WorkingFolder>();
    QVERIFY(dir->isValid());
}

void TestFileDlg::cleanup()
{
    // Qt Test calls cleanup after a failed test function too, so no folder lives on into the next
    // one.
    dir.reset();
}

// The dialog opens in "/"; what "/" holds is the machine's, so the rows
// picked are those of a tree of the test's own, entered as a user would.
void TestFileDlg::openAcceptedWithNothingPicked()
{
    ZFileOpenDialog dialog;
    QVERIFY(dialog.fileName.isNull());
    QVERIFY(dialog.dirPath.isNull());
    FileBrowser *browser = browserOf(&dialog);
    QVERIFY(browser);
    QCOMPARE(browser->currentDir, QStringLiteral("/"));
    // The file is written for the sake of its directory, which gives the browser a row named
    // "sub".
    QVERIFY(writeFile(dir->filePath(QStringLiteral("sub/f")), QByteArray()));
    // The dialog hands back a path with links resolved, so the expected one is resolved too;
    // otherwise a temporary directory reached through a link would fail the comparison.
    const QString tree = QDir(dir->path()).canonicalPath();
    const int result = execWith(&dialog, [&] {
        browser->setDir(tree);
        // A directory row is highlighted: nothing is picked.
        browser->setCurrentItem(rowNamed(browser, QStringLiteral("sub")));
        QTest::keyClick(&dialog, Qt::Key_F1);
    });
    QCOMPARE(result, 1);
    // QCOMPARE takes a null and an empty QString as equal, so only this line tells "accepted,
    // nothing picked" (empty) from "never accepted" (null).
    QVERIFY(!dialog.fileName.isNull());
    QCOMPARE(dialog.fileName, QString());
    QCOMPARE(dialog.dirPath, tree);
}

void TestFileDlg::openAcceptedAfterPickingAFile()
{
    ZFileOpenDialog dialog;
    FileBrowser *browser = browserOf(&dialog);
    QVERIFY(writeFile(dir->filePath(QStringLiteral("notes.txt")), QByteArray()));
    QVERIFY(writeFile(dir->filePath(QStringLiteral("sub/f")), QByteArray()));
    const QString tree = QDir(dir->path()).canonicalPath();
    const int result = execWith(&dialog, [&] {
        browser->setDir(tree);
        browser->setCurrentItem(rowNamed(browser, QStringLiteral("notes.txt")));
        QTest::keyClick(&dialog, Qt::Key_F1);
    });
    QCOMPARE(result, 1);
    // The open dialog gives the full path of the picked file, while the save dialog gives only the
    // text of its name field.
    QCOMPARE(dialog.fileName, tree + QStringLiteral("/notes.txt"));
    QCOMPARE(dialog.dirPath, tree);
}

void TestFileDlg::openRejected()
{
    ZFileOpenDialog dialog;
    QCOMPARE(execWith(&dialog, [&] { QTest::keyClick(&dialog, Qt::Key_F2); }), 0);
    QVERIFY(dialog.fileName.isNull());
    QVERIFY(dialog.dirPath.isNull());
}

void TestFileDlg::saveRefusesEmptyName()
{
    // Written before any message can appear, since iconShown needs a picture that loads. The size
    // is passed because the data holds zero bytes, at which a plain C string would end; the 1
    // taken off is the literal's closing zero.
    QVERIFY(writeFile(dir->filePath(QStringLiteral("Dialog_Question_Mark.gif")),
                      QByteArray(tinyGif, sizeof tinyGif - 1)));

    ZFileSaveDialog dialog;
    QStringList messages;
    bool iconShown = false;
    bool stayedOpen = true;
    // Runs while the error message is open, notes its title and text and closes it. If no message
    // is up it adds nothing, and the count of messages compared at the end is then short.
    auto answerMessage = [&] {
        auto *message = qobject_cast<ZMessageDlg *>(QApplication::activeModalWidget());
        if (!message)
            return;
        messages << message->windowTitle() + QStringLiteral(": ") + message->text();
        QCOMPARE(message->parentWidget(), &dialog);
        for (QLabel *label : message->findChildren<QLabel *>())
            iconShown = iconShown || (label->isVisible() && !label->pixmap().isNull());
        message->accept();
    };
    const int result = execWith(&dialog, [&] {
        // Refused every time Accept is pressed with the field empty.
        for (int i = 0; i < 2; ++i) {
            // Queued before the key press, because the press does not return until the message is
            // closed; the answer has to come from the message's own event loop.
            QTimer::singleShot(0, &dialog, answerMessage);
            QTest::keyClick(&dialog, Qt::Key_F1);
            stayedOpen = stayedOpen && dialog.isVisible() && dialog.fileName.isNull();
        }
        QTest::keyClicks(dialog.findChild<ZMultiLineEdit *>(), QStringLiteral("notes"));
        QTest::keyClick(&dialog, Qt::Key_F1);
    });
    // Two presses on an empty field give two messages, and the third press, with a name typed,
    // gives none.
    QCOMPARE(messages, QStringList(2, QStringLiteral("Error: Please enter a file name.")));
    QVERIFY(iconShown);
    QVERIFY(stayedOpen);
    QCOMPARE(result, 1);
    QCOMPARE(dialog.fileName, QStringLiteral("notes"));
    QCOMPARE(dialog.dirPath, QStringLiteral("/"));
}

void TestFileDlg::saveTakesNameAsTyped()
{
    ZFileSaveDialog dialog;
    FileBrowser *browser = browserOf(&dialog);
    QCOMPARE(browser->currentDir, QStringLiteral("/"));
    const int result = execWith(&dialog, [&] {
        // No trimming and no check of the name.
        QTest::keyClicks(dialog.findChild<ZMultiLineEdit *>(), QStringLiteral("  a/b "));
        // Entering a directory changes the directory handed back.
        browser->setDir(dir->path());
        QTest::keyClick(&dialog, Qt::Key_F1);
    });
    QCOMPARE(result, 1);
    QCOMPARE(dialog.fileName, QStringLiteral("  a/b "));
    // setDir was given the path as it stands, and the dialog still hands back the resolved one.
    QCOMPARE(dialog.dirPath, QDir(dir->path()).canonicalPath());
}

void TestFileDlg::saveRejected()
{
    ZFileSaveDialog dialog;
    const int result = execWith(&dialog, [&] {
        // Text is typed first to show that Reject drops it: fileName stays null, not "x".
        QTest::keyClicks(dialog.findChild<ZMultiLineEdit *>(), QStringLiteral("x"));
        QTest::keyClick(&dialog, Qt::Key_F2);
    });
    QCOMPARE(result, 0);
    QVERIFY(dialog.fileName.isNull());
    QVERIFY(dialog.dirPath.isNull());
}

void TestFileDlg::saveKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("toNameField");

    QTest::newRow("Left moves to the name field") << int(Qt::Key_Left) << true;
    QTest::newRow("Right moves to the name field") << int(Qt::Key_Right) << true;
    QTest::newRow("Down stays in the list") << int(Qt::Key_Down) << false;
}

void TestFileDlg::saveKeys()
{
    QFETCH(int, key);
    QFETCH(bool, toNameField);

    ZFileSaveDialog dialog;
    auto *nameEdit = dialog.findChild<ZMultiLineEdit *>();
    FileBrowser *browser = browserOf(&dialog);
    QCOMPARE(nameEdit->objectName(), QStringLiteral("ZMultiLineEdit"));
    QVERIFY(!nameEdit->edited());
    dialog.show();
    // Without an active window QApplication::focusWidget() can be null, and the key clicks below
    // would have no target.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    browser->setFocus();
    QCOMPARE(dialog.focusWidget(), browser);
    // Sent to whichever widget has the focus, as a real key would be, so the browser gets it
    // first.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    // The cast gives both branches of the conditional a common type; the two pointer classes have
    // none of their own.
    QCOMPARE(dialog.focusWidget(), toNameField ? static_cast<QWidget *>(nameEdit) : browser);
    QVERIFY(dialog.isVisible());

    // Other keys reach the window's own handler: F2 is the Reject soft key.
    browser->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    QVERIFY(dialog.isHidden());
}

QTEST_MAIN(TestFileDlg)
#include "tst_filedlg.moc"
