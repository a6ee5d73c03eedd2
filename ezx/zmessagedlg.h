#ifndef ZMESSAGEDLG_H
#define ZMESSAGEDLG_H

#include "zphonedialog.h"

class QLabel;

// A modal message with a title, a text and an optional icon, dismissed with
// the left soft key (or Return). A TypeConfirm message asks: its right soft
// key (or Escape) cancels, and exec() tells which was chosen.
class ZMessageDlg : public ZPhoneDialog
{
    Q_OBJECT
public:
    enum MessageDlgType { TypeConfirm = 1, TypeOK = 2 };

    // type and the int after it are accepted for the callers' sake.
    ZMessageDlg(const QString &title, const QString &text, int type = TypeOK, int timeout = 0,
                QWidget *parent = nullptr, const char *name = nullptr, bool modal = true,
                unsigned int flags = 0);
    ~ZMessageDlg() override;

    void setIcon(const QPixmap &icon);
    QString text() const;

private:
    QLabel *iconLabel;
    QLabel *textLabel;
};

#endif
