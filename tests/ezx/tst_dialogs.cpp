/*
 * Drives text capture, list selection, message and notice dialogs with simulated keys and checks
 * what they hand back to their caller. Because exec() blocks, a test first queues its key presses
 * through whenModal(), then calls exec(), whose own event loop delivers them; the last key closes
 * the dialog and exec() returns a code, zero for a cancel. The results are read from the dialog
 * object afterwards, while it is still on the stack. The notice is the exception: it is shown
 * without exec() and deletes itself, so it is followed through a guarded pointer and a clock.
 */
#include "zmessagedlg.h"
#include "znoticedlg.h"
#include "zsinglecapturedlg.h"
#include "zsingleselectdlg.h"
#include "zsoftkey.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {
// Runs action on the modal dialog once its loop is running.
void whenModal(std::function<void(QWidget *)> action)
{
    // The zero timer fires only when an event loop runs, which here is the one inside exec(), so
    // this must be called before exec(). The action is captured by value because this function has
    // returned by then.
    QTimer::singleShot(0, [action] {
        // Polls instead of checking once, since the timer may fire before the dialog has become
        // the active modal widget.
        QTRY_VERIFY(QApplication::activeModalWidget());
        action(QApplication::activeModalWidget());
    });
}
} // namespace

class TestDialogs : public QObject
{
    Q_OBJECT
private slots:
    void captureDialogGivesTheTypedText_data()
    {
        // The four rows cross two ways of accepting with two ways of cancelling, so the soft keys
        // and the ordinary keys must agree.
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("left soft key accepts") << int(Qt::Key_F1) << true;
        QTest::newRow("Return accepts") << int(Qt::Key_Return) << true;
        QTest::newRow("right soft key cancels") << int(Qt::Key_F2) << false;
        QTest::newRow("Escape cancels") << int(Qt::Key_Escape) << false;
    }

    void captureDialogGivesTheTypedText()
    {
        QFETCH(int, key);
        QFETCH(bool, accepted);
        ZSingleCaptureDlg dialog(QStringLiteral("Extension"), QStringLiteral("Type it"), 0, nullptr,
                                 "dlg", true, 0, 0);
        whenModal([key](QWidget *modal) {
            auto *edit = modal->findChild<QLineEdit *>();
            // The outer and inner spaces show that the text is neither trimmed nor collapsed.
            QTest::keyClicks(edit, QStringLiteral(" a b "));
            // Sent to the edit field, not to the dialog, so the key has to get past the focused
            // child to take effect.
            QTest::keyClick(edit, Qt::Key(key));
        });
        const int result = dialog.exec();
        QCOMPARE(result != 0, accepted);
        // Compared for the cancelled rows too: the typed text stays readable whatever way the
        // dialog was closed.
        QCOMPARE(dialog.getResultText(), QStringLiteral(" a b "));
    }

    void selectDialogGivesThePickedIndex()
    {
        ZSingleSelectDlg dialog(QStringLiteral("Choose"), QStringLiteral("Language"), nullptr,
                                "ZSingleSelectDlg", true, 0, 0);
        dialog.addItemsList({QStringLiteral("deutsch.lng"), QStringLiteral("espanol.lng"),
                             QStringLiteral("english.lng")});
        // Filling the list already checks its first entry, before the dialog is shown.
        QCOMPARE(dialog.getCheckedItemIndex(), 0);
        whenModal([](QWidget *modal) {
            auto *list = modal->findChild<QListWidget *>();
            // The mark follows the highlight: two steps down go from row 0 over row 1 to row 2,
            // and the mark on row 0 is taken away.
            QTest::keyClick(list, Qt::Key_Down);
            QTest::keyClick(list, Qt::Key_Down);
            QCOMPARE(list->item(2)->checkState(), Qt::Checked);
            QCOMPARE(list->item(0)->checkState(), Qt::Unchecked);
            QTest::keyClick(list, Qt::Key_F1);
        });
        QVERIFY(dialog.exec() != 0);
        QCOMPARE(dialog.getCheckedItemIndex(), 2);
    }

    // A list to read (the launcher's Problems): no entry shows a mark or
    // takes one as the highlight moves.
    void readOnlySelectDialogTakesNoMarks()
    {
        ZSingleSelectDlg dialog(QStringLiteral("Problems"), QStringLiteral("2 problems"));
        dialog.addItemsList({QStringLiteral("one"), QStringLiteral("two")});
        // Set after the items were added, so it has to change entries that already exist.
        dialog.setReadOnly(true);
        QListWidget *list = dialog.listBox();
        list->setCurrentRow(1);
        for (int i = 0; i < list->count(); ++i) {
            // An invalid check state, unlike Qt::Unchecked, makes the view draw no box.
            QVERIFY(!list->item(i)->data(Qt::CheckStateRole).isValid());
            QVERIFY(!(list->item(i)->flags() & Qt::ItemIsUserCheckable));
        }
    }

    void selectDialogWithoutItems()
    {
        ZSingleSelectDlg dialog(QStringLiteral("Choose"), QStringLiteral("Language"));
        dialog.addItemsList({});
        // With no entry to check the index is -1, not 0.
        QCOMPARE(dialog.getCheckedItemIndex(), -1);
        whenModal([](QWidget *modal) {
            // Works the soft key object directly instead of sending a key event. The cast relies
            // on the modal widget being the dialog that is run below.
            static_cast<ZPhoneDialog *>(modal)->softKeys()->pressKey(ZSoftKey::RIGHT);
        });
        QCOMPARE(dialog.exec(), 0);
    }

    void messageDialogIsDismissedWithTheLeftKey()
    {
        // The slashes and the line break must come back from text() unchanged.
        ZMessageDlg dialog(QStringLiteral("Title"), QStringLiteral("/\n//file"),
                           ZMessageDlg::TypeOK, 0, nullptr, "About", true, 0);
        QPixmap icon(16, 16);
        icon.fill(Qt::yellow);
        dialog.setIcon(icon);
        QCOMPARE(dialog.text(), QStringLiteral("/\n//file"));
        whenModal([](QWidget *modal) { QTest::keyClick(modal, Qt::Key_F1); });
        QVERIFY(dialog.exec() != 0);
    }

    void noticeShowsAtOnceAndClosesAfterItsTimeOut()
    {
        QWidget window;
        window.resize(240, 320);
        window.show();
        const int timeOut = 300;
        // Created on the heap because it deletes itself on closing; the QPointer turns null at
        // that moment.
        QPointer<ZNoticeDlg> notice = new ZNoticeDlg(1, timeOut, QStringLiteral("Written"),
                                                     QStringLiteral("OK"), &window, "z", true, 0);
        QElapsedTimer clock;
        qint64 closedAt = -1;
        // Records the time of destruction itself, which is more exact than the moment the polling
        // below notices it.
        connect(notice, &QObject::destroyed, this, [&] { closedAt = clock.elapsed(); });
        clock.start();
        notice->show();
        // Still shown when show() returns: it does not wait out its time.
        QVERIFY(notice && notice->isVisible());
        QCOMPARE(notice->firstText(), QStringLiteral("Written"));
        QCOMPARE(notice->secondText(), QStringLiteral("OK"));
        QVERIFY(window.geometry().contains(notice->geometry().translated(window.pos())));
        QTRY_VERIFY_WITH_TIMEOUT(!notice, 10 * timeOut); // closed and deleted itself
        // Not before its time, allowing for a coarse timer's 5% early.
        QVERIFY2(closedAt >= timeOut * 95 / 100, qPrintable(QString::number(closedAt)));
    }
};

QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
