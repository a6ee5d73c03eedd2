/*
 * Presents a title bar as a single heading without children, its name looked up in the bar's label
 * on each request.
 */
#include "zaccessibletitlebar.h"

#include <QLabel>

ZAccessibleTitleBar::ZAccessibleTitleBar(QWidget *bar)
    : QAccessibleWidget(bar, QAccessible::Heading)
{
}

QString ZAccessibleTitleBar::text(QAccessible::Text t) const
{
    if (t == QAccessible::Name) {
        // The label is found by object name at any depth; without one the name is empty.
        const auto *title = widget()->findChild<QLabel *>(QStringLiteral("ezxTitleText"));
        return title ? title->text() : QString();
    }
    return QAccessibleWidget::text(t);
}

int ZAccessibleTitleBar::childCount() const
{
    return 0;
}

QAccessibleInterface *ZAccessibleTitleBar::child(int) const
{
    return nullptr;
}

int ZAccessibleTitleBar::indexOfChild(const QAccessibleInterface *) const
{
    return -1;
}

QAccessibleInterface *ZAccessibleTitleBar::childAt(int, int) const
{
    return nullptr;
}
