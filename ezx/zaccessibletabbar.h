#ifndef ZACCESSIBLETABBAR_H
#define ZACCESSIBLETABBAR_H

#include "zaccessiblechildcache.h"

#include <QAccessibleWidget>

class QTabBar;

// The tab navigator's bar as a page tab list of its tabs alone (the bar's
// scroll buttons move nothing a user could reach otherwise). The current
// tab is the selected one; a tab never claims the focus, which stays with
// its page.
class ZAccessibleTabBar : public QAccessibleWidget
{
public:
    explicit ZAccessibleTabBar(QTabBar *bar);

    QString text(QAccessible::Text t) const override;
    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *focusChild() const override;

    QTabBar *bar() const;

private:
    mutable ZAccessibleChildCache tabs;
};

#endif
