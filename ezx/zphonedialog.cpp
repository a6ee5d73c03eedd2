/*
 * Lays out a phone-sized dialog as a column of title bar, body and soft-key bar. Subclasses fill
 * body() and may relabel softKeys(). Clicks on the bar end in accept() or reject(); F1 and F2 are
 * passed to the bar as key presses, while Return accepts directly.
 */
#include "zphonedialog.h"

#include "zapplication.h"
#include "zsoftkey.h"
#include "zstyle.h"
#include "ztexts.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

ZPhoneDialog::ZPhoneDialog(const QString &title, QWidget *parent, const char *name, bool modal)
    : QDialog(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setModal(modal);
    setWindowTitle(title);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QLabel *icon = nullptr;
    QLabel *text = nullptr;
    column->addWidget(ezxMakeTitleBar(this, &icon, &text));
    icon->hide();
    text->setText(title);
    bodyLayout = new QVBoxLayout;
    bodyLayout->setContentsMargins(8, 8, 8, 8);
    bodyLayout->setSpacing(6);
    // The stretch gives the body the height the two bars leave, which keeps the soft keys at the
    // bottom.
    column->addLayout(bodyLayout, 1);
    keys = new ZSoftKey(nullptr, this, this);
    keys->setText(ZSoftKey::LEFT, ZTexts::word(ZTexts::Ok));
    keys->setText(ZSoftKey::RIGHT, ZTexts::word(ZTexts::Cancel));
    connect(keys, &ZSoftKey::leftClicked, this, &QDialog::accept);
    connect(keys, &ZSoftKey::rightClicked, this, &QDialog::reject);
    column->addWidget(keys);
    // Only a starting size, as showEvent() fits the dialog to the main window.
    resize(EzxScreenWidth, EzxScreenHeight);
}

ZPhoneDialog::~ZPhoneDialog() = default;

void ZPhoneDialog::showEvent(QShowEvent *event)
{
    // Qt centres a dialog on the screen or over its parent; on the phone
    // every dialog covers the main window, so it takes that window's place
    // and size.
    ezxCoverMainWindow(this);
    QDialog::showEvent(event);
}

ZSoftKey *ZPhoneDialog::softKeys() const
{
    return keys;
}

QVBoxLayout *ZPhoneDialog::body() const
{
    return bodyLayout;
}

void ZPhoneDialog::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_F1:
        keys->pressKey(ZSoftKey::LEFT);
        break;
    case Qt::Key_F2:
        keys->pressKey(ZSoftKey::RIGHT);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Select:
        // QDialog would only click a default push button on Return, so the dialog accepts by
        // itself.
        accept();
        break;
    default:
        // Escape goes this way, and QDialog turns it into reject(), as a click on the right key
        // does.
        QDialog::keyPressEvent(event);
    }
}
