#include "zmainwidget.h"

#include "zsoftkey.h"
#include "zstyle.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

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
    content->setParent(this);
    layout->insertWidget(1, content, 1);
    content->show();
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
    cst->setParent(this);
    layout->addWidget(cst);
    cst->show();
}

void ZMainWidget::setSoftKey(ZSoftKey *softKey)
{
    setCSTWidget(softKey);
}

ZSoftKey *ZMainWidget::getSoftKey() const
{
    return qobject_cast<ZSoftKey *>(cst);
}
