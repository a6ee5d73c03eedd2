#include "zmainwidget.h"

#include "zapplication.h"
#include "zsoftkey.h"
#include "zstyle.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Puts a part into the window and makes it visible with it. A part made as
// the window's child keeps its parent: setting it again would restyle the
// part's whole tree. Before the window is shown, showing the part would
// polish and lay it out now and again when the window appears; a part not
// hidden on purpose appears with the window anyway.
void adopt(QWidget *window, QWidget *part)
{
    if (part->parentWidget() != window)
        part->setParent(window);
    const bool hiddenOnPurpose = part->testAttribute(Qt::WA_WState_ExplicitShowHide)
            && part->testAttribute(Qt::WA_WState_Hidden);
    if (window->isVisible() || hiddenOnPurpose)
        part->show();
}

} // namespace

ZMainWidget::ZMainWidget(int /*headerType*/, QWidget *parent, const char *name, unsigned int flags)
    : QWidget(parent, parent && (flags & ZWFlags::TopLevel) ? Qt::Window : Qt::WindowFlags())
{
    setObjectName(name ? QString::fromLatin1(name) : QStringLiteral("ZMainWidget"));
    setAttribute(Qt::WA_StyledBackground);
    if (flags & ZWFlags::Modal)
        setWindowModality(Qt::ApplicationModal);

    layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ezxMakeTitleBar(this, &titleIcon, &titleText));
    resize(EzxScreenWidth, EzxScreenHeight);
}

ZMainWidget::~ZMainWidget() = default;

void ZMainWidget::setMainWidgetTitle(const QString &title)
{
    titleText->setText(title);
    setWindowTitle(title);
}

QString ZMainWidget::mainWidgetTitle() const
{
    return titleText->text();
}

void ZMainWidget::setMainWidgetTitleIcon(const QPixmap &icon)
{
    titleIcon->setPixmap(icon.height() > 18 ? icon.scaledToHeight(18, Qt::SmoothTransformation)
                                            : icon);
}

void ZMainWidget::setContentWidget(QWidget *widget)
{
    if (widget == content)
        return;
    delete content;
    content = widget;
    if (!content)
        return;
    layout->insertWidget(1, content, 1);
    adopt(this, content);
}

QWidget *ZMainWidget::getContentWidget() const
{
    return content;
}

void ZMainWidget::setCSTWidget(QWidget *softKeyBar)
{
    if (softKeyBar == cst)
        return;
    delete cst;
    cst = softKeyBar;
    if (!cst)
        return;
    layout->addWidget(cst);
    adopt(this, cst);
}

void ZMainWidget::setSoftKey(ZSoftKey *softKey)
{
    setCSTWidget(softKey);
}

void ZMainWidget::showEvent(QShowEvent *event)
{
    if (isWindow())
        ezxCoverMainWindow(this);
    QWidget::showEvent(event);
}

ZSoftKey *ZMainWidget::getSoftKey() const
{
    return qobject_cast<ZSoftKey *>(cst);
}
