#include "BaseDlg.h"

#include "zapplication.h"
#include "zsoftkey.h"

#include "execwith.h"
#include "workingfolder.h"

#include <QPointer>
#include <QPushButton>
#include <QWindow>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// A dialog with both soft keys wired by name, whose accept() can refuse.
class KeyedDlg : public MyBaseDlg
{
    Q_OBJECT
public:
    KeyedDlg()
    {
        auto *keys = new ZSoftKey(nullptr, this, this);
        keys->setText(ZSoftKey::LEFT, QStringLiteral("Accept"));
        keys->setText(ZSoftKey::RIGHT, QStringLiteral("Reject"));
        keys->setClickedSlot(ZSoftKey::LEFT, this, SLOT(accept()));
        keys->setClickedSlot(ZSoftKey::RIGHT, this, SLOT(reject()));
        setCSTWidget(keys);
    }

    int code() const { return result; }
    bool looping() const { return inLoop; }

    bool refuse = false;
    int refusals = 0;

protected:
    void accept() override
    {
        if (refuse) {
            ++refusals;
            return;
        }
        MyBaseDlg::accept();
    }
};

void callDone(MyBaseDlg *dialog, int code)
{
    QVERIFY(QMetaObject::invokeMethod(dialog, "done", Q_ARG(int, code)));
}

// Presses a key where the application sends keyboard input now.
void pressKey(Qt::Key key)
{
    QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget()
                                                  : QApplication::activeWindow();
    QVERIFY(target);
    QTest::keyClick(target, key);
}

} // namespace

class TestBaseDlg : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void inputStaysOnTheDialog();
    void execReturnsCode_data();
    void execReturnsCode();
    void execStartsFromZero();
    void overrideRefusesAccept();
    void doneOutsideExec();
    void deletedInsideExec();
    void mainWidgetQuitsApplication();

private:
    std::unique_ptr<WorkingFolder> dir;
};

void TestBaseDlg::init()
{
    dir = std::make_unique<WorkingFolder>();
    QVERIFY(dir->isValid());
}

void TestBaseDlg::cleanup()
{
    dir.reset();
}

// While exec() runs, a click on another window of the application does
// not reach it; once the dialog is done, it does. The click comes as the
// window system's would, through the window, where modality is decided.
void TestBaseDlg::inputStaysOnTheDialog()
{
    QPushButton other(QStringLiteral("Other"));
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    int clicks = 0;
    connect(&other, &QPushButton::clicked, this, [&] { ++clicks; });
    const auto click = [&] {
        QTest::mouseClick(other.windowHandle(), Qt::LeftButton, {}, other.rect().center());
    };
    KeyedDlg dialog;
    int clicksInside = -1;
    execWith(&dialog, [&] {
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        click();
        clicksInside = clicks;
        pressKey(Qt::Key_F2);
    });
    QCOMPARE(clicksInside, 0);
    click();
    QCOMPARE(clicks, 1);
}

void TestBaseDlg::execReturnsCode_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("expected");

    QTest::newRow("left soft key accepts") << int(Qt::Key_F1) << -1 << 1;
    QTest::newRow("right soft key rejects") << int(Qt::Key_F2) << -1 << 0;
    QTest::newRow("done with a code of its own") << 0 << 7 << 7;
}

void TestBaseDlg::execReturnsCode()
{
    QFETCH(int, key);
    QFETCH(int, code);
    QFETCH(int, expected);

    KeyedDlg dialog;
    bool wasModal = false;
    const int result = execWith(&dialog, [&] {
        // The keys of the application go to the dialog while it runs.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        wasModal = QApplication::activeModalWidget() == &dialog && dialog.looping();
        if (key)
            pressKey(Qt::Key(key));
        else
            callDone(&dialog, code);
    });
    QVERIFY(wasModal);
    QCOMPARE(result, expected);
    QVERIFY(dialog.isHidden());
}

void TestBaseDlg::execStartsFromZero()
{
    KeyedDlg dialog;
    callDone(&dialog, 5);
    int codeInside = -1;
    const int result = execWith(&dialog, [&] {
        codeInside = dialog.code();
        callDone(&dialog, 3);
    });
    QCOMPARE(codeInside, 0);
    QCOMPARE(result, 3);

    // A second run of the same object starts afresh too.
    QCOMPARE(execWith(&dialog, [&] { pressKey(Qt::Key_F2); }), 0);
}

void TestBaseDlg::overrideRefusesAccept()
{
    KeyedDlg dialog;
    dialog.refuse = true;
    bool openAfterRefusal = false;
    const int result = execWith(&dialog, [&] {
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        pressKey(Qt::Key_F1);
        openAfterRefusal = dialog.isVisible() && dialog.looping();
        pressKey(Qt::Key_F2);
    });
    QCOMPARE(dialog.refusals, 1);
    QVERIFY(openAfterRefusal);
    QCOMPARE(result, 0);
}

void TestBaseDlg::doneOutsideExec()
{
    KeyedDlg dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    callDone(&dialog, 4);
    QVERIFY(dialog.isHidden());
    QCOMPARE(dialog.code(), 4);
    QVERIFY(!dialog.looping());

    // No loop was asked to end: a later exec() waits for its own done().
    QCOMPARE(execWith(&dialog, [&] { callDone(&dialog, 1); }), 1);
}

void TestBaseDlg::deletedInsideExec()
{
    auto *dialog = new KeyedDlg;
    QPointer<KeyedDlg> guard(dialog);
    QCOMPARE(execWith(dialog, [dialog] { dialog->deleteLater(); }), 0);
    QVERIFY(!guard);
}

// Last: it runs the application's own loop and ends it.
void TestBaseDlg::mainWidgetQuitsApplication()
{
    auto *app = qobject_cast<ZApplication *>(qApp);
    QVERIFY(app);
    KeyedDlg dialog;
    app->showMainWidget(&dialog);
    int result = -1;
    QTimer::singleShot(0, &dialog, [&] {
        result = execWith(&dialog, [&] {
            QVERIFY(QTest::qWaitForWindowActive(&dialog));
            pressKey(Qt::Key_F1);
        });
    });
    // A watchdog in case the application does not quit.
    QTimer::singleShot(10000, app, [app] { app->exit(99); });
    QCOMPARE(app->exec(), 0);
    QCOMPARE(result, 1);
}

// The dialog base asks the application object for its main widget, so this
// test runs under the platform's application class.
int main(int argc, char **argv)
{
    ZApplication app(argc, argv);
    TestBaseDlg test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_basedlg.moc"
