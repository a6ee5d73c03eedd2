/*
 * Presents an options menu as a popup with one child per row. The children come from the items
 * cache, which child() supplies with a way to make the row's item, and lookups by point or focus
 * go through child() as well.
 */
#include "zaccessibleoptionsmenu.h"

#include "zaccessiblemenuitem.h"
#include "zoptionsmenu.h"

ZAccessibleOptionsMenu::ZAccessibleOptionsMenu(ZOptionsMenu *menu)
    : QAccessibleWidget(menu, QAccessible::PopupMenu)
{
}

ZOptionsMenu *ZAccessibleOptionsMenu::menu() const
{
    return static_cast<ZOptionsMenu *>(widget());
}

int ZAccessibleOptionsMenu::childCount() const
{
    return menu()->count();
}

QAccessibleInterface *ZAccessibleOptionsMenu::child(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    auto *self = const_cast<ZAccessibleOptionsMenu *>(this);
    return items.get(index, [self, index] { return new ZAccessibleMenuItem(self, index); });
}

int ZAccessibleOptionsMenu::indexOfChild(const QAccessibleInterface *child) const
{
    // A foreign interface fails the cast, and a row of another menu fails the parent test; both
    // give -1.
    const auto *item = dynamic_cast<const ZAccessibleMenuItem *>(child);
    return item && item->parent() == this ? item->index() : -1;
}

QAccessibleInterface *ZAccessibleOptionsMenu::childAt(int x, int y) const
{
    for (int i = 0; i < childCount(); ++i) {
        QAccessibleInterface *item = child(i);
        // A row without a place has a null rectangle, which contains no point, so it is passed
        // over.
        if (item->rect().contains(x, y))
            return item;
    }
    return nullptr;
}

QAccessibleInterface *ZAccessibleOptionsMenu::focusChild() const
{
    return menu()->isOpen() && menu()->currentIndex() >= 0 ? child(menu()->currentIndex())
                                                           : nullptr;
}
