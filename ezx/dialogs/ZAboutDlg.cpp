#include "ZAboutDlg.h"

#include "zsoftkey.h"
#include "ztexts.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {
QString orEnglish(const QString &text, const char *english)
{
    return text.isEmpty() ? QString::fromUtf8(english) : text;
}
} // namespace

ZAboutDialog::ZAboutDialog(const Texts &texts)
{
    // A title of its own, so the phone's title bar does not stand empty.
    setMainWidgetTitle(orEnglish(texts.title.trimmed(), "About"));
    auto *content = new QWidget(this);
    auto *column = new QVBoxLayout(content);
    // The same margins as the main window's content.
    column->setContentsMargins(8, 6, 8, 6);

    auto *top = new QHBoxLayout;
    top->setSpacing(4);
    top->setContentsMargins(0, 0, 0, 0);

    // Relative on purpose: the icon is looked up in the working directory,
    // not beside the program. Without the file the cell stays empty.
    auto *icon = new QLabel(content);
    icon->setPixmap(QPixmap(QStringLiteral("folder.png")));
    icon->setScaledContents(false);
    top->addWidget(icon, 0, Qt::Alignment());

    // The first block is closed twice, once after the description and once
    // at the very end.
    auto *text = new QLabel(content);
    text->setTextFormat(Qt::RichText);
    text->setText(
            QStringLiteral("<qt>Corvane 0.2<br><font size=\"-1\">")
            + orEnglish(texts.description, "Corvane a simple mime.types editor").toHtmlEscaped()
            + QStringLiteral("</font></qt>") + QStringLiteral("<font size=\"-1\">")
            + orEnglish(texts.base, "Base GUI Halvek 0.7.4g").toHtmlEscaped()
            + QStringLiteral("<br>")
            + orEnglish(texts.baseCredit, "by the Halvek authors").toHtmlEscaped()
            + QStringLiteral("</font></qt>"));
    top->addWidget(text, 1, Qt::Alignment());
    column->addLayout(top, 0);

    auto *credit = new QLabel(content);
    credit->setTextFormat(Qt::RichText);
    credit->setText(QStringLiteral("<font size=\"-1\">")
                    + orEnglish(texts.credit, "Written by the Corvane developers").toHtmlEscaped()
                    + QStringLiteral("</font>"));
    column->addWidget(credit, 0, Qt::Alignment());

    // Pushes the last line to the bottom of the screen.
    column->addItem(new QSpacerItem(8, 8, QSizePolicy::Minimum, QSizePolicy::Expanding));

    auto *web = new QLabel(content);
    web->setTextFormat(Qt::PlainText);
    web->setText(orEnglish(texts.licence, "Free software, see the README"));
    column->addWidget(web, 0, Qt::Alignment());

    setContentWidget(content);

    auto *keys = new ZSoftKey(nullptr, this, this);
    keys->setText(ZSoftKey::LEFT, ZTexts::word(ZTexts::Ok), ZSoftKey::PRIORITY_NORMAL);
    keys->setClickedSlot(ZSoftKey::LEFT, this, SLOT(accept()));
    setCSTWidget(keys);
}

ZAboutDialog::~ZAboutDialog() = default;

// The one thing to do here is to close it: every key that closes a dialog
// does (F1 reaches the soft key through the base class).
void ZAboutDialog::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_F2:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        accept();
        return;
    default:
        MyBaseDlg::keyPressEvent(event);
    }
}
