/*
 * Builds a message on the phone dialog's frame: a row of an initially hidden icon and a wrapping
 * plain text goes into the inherited body, and the inherited soft keys and key handling dismiss
 * it.
 */
#include "zmessagedlg.h"

#include "zsoftkey.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

ZMessageDlg::ZMessageDlg(const QString &title, const QString &text, int type, int /*timeout*/,
                         QWidget *parent, const char *name, bool modal, unsigned int /*flags*/)
    : ZPhoneDialog(title, parent, name, modal)
{
    auto *row = new QHBoxLayout;
    iconLabel = new QLabel(this);
    iconLabel->setAlignment(Qt::AlignTop);
    iconLabel->hide();
    textLabel = new QLabel(text, this);
    textLabel->setWordWrap(true);
    textLabel->setTextFormat(Qt::PlainText);
    textLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    row->addWidget(iconLabel);
    row->addWidget(textLabel, 1);
    body()->addLayout(row);
    setAccessibleDescription(text);
    // The stretch takes the spare height, so the text stays at the top.
    body()->addStretch(1);
    // A plain message has one way to dismiss it.
    if (type != TypeConfirm)
        softKeys()->setText(ZSoftKey::RIGHT, QString());
}

ZMessageDlg::~ZMessageDlg() = default;

void ZMessageDlg::setIcon(const QPixmap &icon)
{
    iconLabel->setPixmap(icon);
    // A null pixmap hides the label again and gives its width to the text.
    iconLabel->setVisible(!icon.isNull());
}

QString ZMessageDlg::text() const
{
    return textLabel->text();
}
