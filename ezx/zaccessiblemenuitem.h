#ifndef ZACCESSIBLEMENUITEM_H
#define ZACCESSIBLEMENUITEM_H

#include "zaccessibleitem.h"

class ZAccessibleOptionsMenu;
class ZOptionsMenu;

// Row index of an options menu: a menu item named by its text, which
// pressing chooses, or a separator.
class ZAccessibleMenuItem : public ZAccessibleItem
{
public:
    ZAccessibleMenuItem(ZAccessibleOptionsMenu *menu, int index);

    QString text(QAccessible::Text t) const override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;

private:
    ZOptionsMenu *menu() const;
    ZAccessibleOptionsMenu *menuAccess;
};

#endif
