#ifndef ZSINGLECAPTUREDLG_H
#define ZSINGLECAPTUREDLG_H

#include "zphonedialog.h"

class QLabel;
class QLineEdit;

// Asks for one line of text. exec() is non-zero when accepted (left soft
// key or Return); getResultText() then gives the text as typed.
class ZSingleCaptureDlg : public ZPhoneDialog
{
    Q_OBJECT
public:
    // captureType, flags and the last int are accepted for the callers' sake.
    ZSingleCaptureDlg(const QString &first, const QString &second, int captureType = 0,
                      QWidget *parent = nullptr, const char *name = nullptr, bool modal = true,
                      unsigned int flags = 0, int reserved = 0);
    ~ZSingleCaptureDlg() override;

    QString getResultText() const;
    QLineEdit *getLineEdit() const;

private:
    QLabel *prompt;
    QLineEdit *edit;
};

#endif
