#include "zsinglecapturedlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

ZSingleCaptureDlg::ZSingleCaptureDlg(const QString &first, const QString &second,
                                     int /*captureType*/, QWidget *parent, const char *name,
                                     bool modal, unsigned int /*flags*/, int /*reserved*/)
    : ZPhoneDialog(first, parent, name, modal)
{
    prompt = new QLabel(second, this);
    prompt->setWordWrap(true);
    edit = new QLineEdit(this);
    // The prompt is the field's label (a buddy would take a "&" in it as a
    // shortcut mark and hide it).
    edit->setAccessibleName(second);
    body()->addWidget(prompt);
    body()->addWidget(edit);
    body()->addStretch(1);
    edit->setFocus();
}

ZSingleCaptureDlg::~ZSingleCaptureDlg() = default;

QString ZSingleCaptureDlg::getResultText() const
{
    return edit->text();
}

QLineEdit *ZSingleCaptureDlg::getLineEdit() const
{
    return edit;
}
