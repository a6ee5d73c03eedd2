#include "zaccessibletabbar.h"

#include "zaccessibletab.h"

#include <QTabBar>

ZAccessibleTabBar::ZAccessibleTabBar(QTabBar *bar)
    : QAccessibleWidget(bar, QAccessible::PageTabList)
{
}

QTabBar *ZAccessibleTabBar::bar() const
{
    return static_cast<QTabBar *>(widget());
}

QString ZAccessibleTabBar::text(QAccessible::Text t) const
{
    if (t == QAccessible::Name) {
        QAccessibleInterface *current = child(bar()->currentIndex());
        return current ? current->text(QAccessible::Name) : QString();
    }
    return QAccessibleWidget::text(t);
}

int ZAccessibleTabBar::childCount() const
{
    return bar()->count();
}

QAccessibleInterface *ZAccessibleTabBar::child(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    auto *self = const_cast<ZAccessibleTabBar *>(this);
    return tabs.get(index, [self, index] { return new ZAccessibleTab(self, index); });
}

int ZAccessibleTabBar::indexOfChild(const QAccessibleInterface *child) const
{
    const auto *tab = dynamic_cast<const ZAccessibleTab *>(child);
    return tab && tab->parent() == this ? tab->index() : -1;
}

QAccessibleInterface *ZAccessibleTabBar::childAt(int x, int y) const
{
    const int index = bar()->tabAt(bar()->mapFromGlobal(QPoint(x, y)));
    return child(index);
}

QAccessibleInterface *ZAccessibleTabBar::focusChild() const
{
    return nullptr;
}
