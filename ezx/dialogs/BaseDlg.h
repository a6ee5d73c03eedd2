#ifndef BASEDLG_H
#define BASEDLG_H

#include "zkbmainwidget.h"

class QEventLoop;

// A full-screen phone window run as a modal dialog: exec() shows it and
// returns the code given to done(), 1 for accept() and 0 for reject().
// Subclasses fill the content area and the soft-key bar and wire the keys to
// the slots accept() and reject() by name, so that their overrides are
// reached through the virtual call.
class MyBaseDlg : public ZKbMainWidget
{
    Q_OBJECT
public:
    MyBaseDlg();
    ~MyBaseDlg() override;

    int exec();

protected slots:
    virtual void done(int r);
    virtual void accept();
    virtual void reject();

protected:
    void closeEvent(QCloseEvent *event) override;

    // Set while exec() runs its loop.
    bool inLoop;
    // 0 from the start of exec(), then the code of the last done().
    int result = 0;

private:
    QEventLoop *loop = nullptr;
};

#endif
