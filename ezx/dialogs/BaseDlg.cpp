#include "BaseDlg.h"

#include "zapplication.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QPointer>

MyBaseDlg::MyBaseDlg()
    : ZKbMainWidget(ZHeader::MAINDISPLAY_HEADER, nullptr, "ZMainWidget",
                    ZWFlags::TopLevel | ZWFlags::Modal),
      inLoop(false)
{
}

MyBaseDlg::~MyBaseDlg()
{
    // Deleted from inside its own exec(): let that exec() return.
    if (loop)
        loop->exit();
}

int MyBaseDlg::exec()
{
    result = 0;
    show();
    // The window is application-modal; make it the one that gets the keys.
    activateWindow();

    QPointer<MyBaseDlg> self(this);
    QEventLoop nested;
    loop = &nested;
    inLoop = true;
    nested.exec(QEventLoop::DialogExec);
    if (!self)
        return 0;
    loop = nullptr;
    inLoop = false;
    return result;
}

void MyBaseDlg::done(int r)
{
    hide();
    // QEventLoop::exit() only asks the loop to end, but store the code first
    // all the same: exec() must never return a stale one.
    result = r;
    if (inLoop && loop)
        loop->exit();
    // qApp is a plain QApplication in some tests.
    auto *app = qobject_cast<ZApplication *>(QCoreApplication::instance());
    if (app && app->mainWidget() == this)
        app->quit();
}

void MyBaseDlg::accept()
{
    done(1);
}

void MyBaseDlg::reject()
{
    done(0);
}

void MyBaseDlg::closeEvent(QCloseEvent *event)
{
    // A desktop window manager can close the window; on the phone only the
    // soft keys can. Treat it as Reject rather than leave exec() waiting on a
    // hidden window.
    if (inLoop)
        reject();
    event->accept();
}
