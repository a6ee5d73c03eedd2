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
    return list()->shownCount();
}

QAccessibleInterface *ZAccessibleListBox::child(int index) const
{
    return rowInterface(list()->shownRow(index));
}

// A row keeps its interface (and its id) while a filter hides it and
// shows it again.
QAccessibleInterface *ZAccessibleListBox::rowInterface(int row) const
{
    if (row < 0 || row >= list()->count())
        return nullptr;
    auto *self = const_cast<ZAccessibleListBox *>(this);
    return rows.get(row, [self, row] { return new ZAccessibleListRow(self, row); });
}

void ZAccessibleListBox::renewRow(int row)
{
    if (row < 0 || row >= list()->count())
        return;
    rows.renew(row, [this, row] { return new ZAccessibleListRow(this, row); });
}

int ZAccessibleListBox::indexOfChild(const QAccessibleInterface *child) const
{
    const auto *row = dynamic_cast<const ZAccessibleListRow *>(child);
    return row && row->parent() == this ? list()->shownPosition(row->index()) : -1;
}

QAccessibleInterface *ZAccessibleListBox::childAt(int x, int y) const
{
    const QPoint at = list()->viewport()->mapFromGlobal(QPoint(x, y));
    const QModelIndex index = list()->indexAt(at);
    // A hidden row takes no room: what is under the point is shown.
    return index.isValid() ? rowInterface(index.row()) : nullptr;
}

QAccessibleInterface *ZAccessibleListBox::focusChild() const
{
    const int row = list()->currentItem();
    return list()->hasFocus() && list()->shownPosition(row) >= 0 ? rowInterface(row) : nullptr;
}

// One node has the focus: the row, while the list shows one to have it.
QAccessible::State ZAccessibleListBox::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    if (state.focused && focusChild())
        state.focused = false;
    return state;
}
