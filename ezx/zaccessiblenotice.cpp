#include "zaccessiblenotice.h"

#include "znoticedlg.h"

#include <QStringList>

ZAccessibleNotice::ZAccessibleNotice(ZNoticeDlg *notice)
    : QAccessibleWidget(notice, QAccessible::Notification)
{
}

ZNoticeDlg *ZAccessibleNotice::notice() const
{
    return static_cast<ZNoticeDlg *>(widget());
}

QString ZAccessibleNotice::text(QAccessible::Text t) const
{
    switch (t) {
    // A screen reader speaks a notification's name and then its
    // description: the name says it all, once.
    case QAccessible::Name:
        return notice()->spokenText();
    default:
        return QString();
    }
}

QString ZAccessibleNotice::shownText() const
{
    return notice()->texts().join(QLatin1Char('\n'));
}

// Its labels say nothing that its name and description do not.
int ZAccessibleNotice::childCount() const
{
    return 0;
}

QAccessibleInterface *ZAccessibleNotice::child(int) const
{
    return nullptr;
}

int ZAccessibleNotice::indexOfChild(const QAccessibleInterface *) const
{
    return -1;
}

QAccessibleInterface *ZAccessibleNotice::childAt(int, int) const
{
    return nullptr;
}

void *ZAccessibleNotice::interface_cast(QAccessible::InterfaceType type)
{
    // The cast selects the text interface's part of this object: with two base classes, a plain
    // this converted to void * could have the wrong address.
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}
