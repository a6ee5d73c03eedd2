#ifndef ZPHONEDIALOG_H
#define ZPHONEDIALOG_H

#include <QDialog>

class QVBoxLayout;
class ZSoftKey;

// The frame of the platform's ready-made dialogs: a phone screen with a
// title bar, a body and a soft-key bar whose left key accepts and whose
// right key cancels. exec() is non-zero when accepted.
class ZPhoneDialog : public QDialog
{
    Q_OBJECT
public:
    ZPhoneDialog(const QString &title, QWidget *parent, const char *name, bool modal);
    ~ZPhoneDialog() override;

    ZSoftKey *softKeys() const;

protected:
    QVBoxLayout *body() const;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QVBoxLayout *bodyLayout;
    ZSoftKey *keys;
};

#endif
