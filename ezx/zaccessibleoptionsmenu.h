#ifndef ZACCESSIBLEOPTIONSMENU_H
#define ZACCESSIBLEOPTIONSMENU_H

#include "zaccessiblechildcache.h"

#include <QAccessibleWidget>

class ZOptionsMenu;

// An options menu as a popup menu whose children are its entries (menu
// items) and separators, the highlighted entry focused while it is open.
class ZAccessibleOptionsMenu : public QAccessibleWidget
{
public:
    explicit ZAccessibleOptionsMenu(ZOptionsMenu *menu);

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *focusChild() const override;

    ZOptionsMenu *menu() const;

private:
    mutable ZAccessibleChildCache items;
};

#endif
