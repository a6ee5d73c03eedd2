/*
 * Gives a widget's part the answers of a leaf, with no object, children or key bindings, and takes
 * its window and part of its validity from its parent.
 */
#include "zaccessibleitem.h"

ZAccessibleItem::ZAccessibleItem(QAccessibleInterface *parent, int index)
    : owner(parent), row(index)
{
}

bool ZAccessibleItem::isValid() const
{
    // A part becomes invalid by itself when its parent shrinks: with 3 children left, row 4 fails
    // and row 2 passes.
    return owner && owner->isValid() && row >= 0 && row < owner->childCount();
}

QObject *ZAccessibleItem::object() const
{
    return nullptr;
}

QWindow *ZAccessibleItem::window() const
{
    return owner ? owner->window() : nullptr;
}

QAccessibleInterface *ZAccessibleItem::focusChild() const
{
    return nullptr;
}

QAccessibleInterface *ZAccessibleItem::childAt(int, int) const
{
    return nullptr;
}

QAccessibleInterface *ZAccessibleItem::parent() const
{
    return owner;
}

QAccessibleInterface *ZAccessibleItem::child(int) const
{
    return nullptr;
}

int ZAccessibleItem::childCount() const
{
    return 0;
}

int ZAccessibleItem::indexOfChild(const QAccessibleInterface *) const
{
    return -1;
}

void ZAccessibleItem::setText(QAccessible::Text, const QString &) { }

void *ZAccessibleItem::interface_cast(QAccessible::InterfaceType type)
{
    // The cast moves the pointer to the second base class; returned as void *, a bare this would
    // point at the first.
    if (type == QAccessible::ActionInterface)
        return static_cast<QAccessibleActionInterface *>(this);
    return nullptr;
}

QStringList ZAccessibleItem::keyBindingsForAction(const QString &) const
{
    return {};
}
