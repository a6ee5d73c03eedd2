/*
 * Maps a list widget onto a flat tree of cached row interfaces, each known by its row number.
 */
#include "zaccessiblelistbox.h"

#include "zaccessiblelistrow.h"
#include "zlistbox.h"

ZAccessibleListBox::ZAccessibleListBox(ZListBox *list) : QAccessibleWidget(list, QAccessible::List)
{
}

ZListBox *ZAccessibleListBox::list() const
{
    return static_cast<ZListBox *>(widget());
}

int ZAccessibleListBox::childCount() const
{
    return list()->count();
}

QAccessibleInterface *ZAccessibleListBox::child(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    auto *self = const_cast<ZAccessibleListBox *>(this);
    return rows.get(index, [self, index] { return new ZAccessibleListRow(self, index); });
}

int ZAccessibleListBox::indexOfChild(const QAccessibleInterface *child) const
{
    // A null or foreign child gives -1; a row of another list box is turned away by the parent
    // test.
    const auto *row = dynamic_cast<const ZAccessibleListRow *>(child);
    return row && row->parent() == this ? row->index() : -1;
}

QAccessibleInterface *ZAccessibleListBox::childAt(int x, int y) const
{
    // indexAt() expects viewport coordinates, while clients give screen ones; a point below the
    // last row gives an invalid index and so null.
    const QPoint at = list()->viewport()->mapFromGlobal(QPoint(x, y));
    const QModelIndex index = list()->indexAt(at);
    return index.isValid() ? child(index.row()) : nullptr;
}

QAccessibleInterface *ZAccessibleListBox::focusChild() const
{
    return list()->hasFocus() && list()->currentItem() >= 0 ? child(list()->currentItem())
                                                            : nullptr;
}
