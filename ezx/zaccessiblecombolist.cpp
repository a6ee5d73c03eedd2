/*
 * Sits between the combo box's interface and its items, holding no copy of them: the count and the
 * current index come from the widget at each call. Items are made on request and cached by index.
 * The list has no name and no actions of its own.
 */
#include "zaccessiblecombolist.h"

#include "zaccessiblecombobox.h"
#include "zaccessiblecomboitem.h"
#include "zcombobox.h"

// Index 0 matches the box's single child, so the list is valid as long as the box's interface is.
ZAccessibleComboList::ZAccessibleComboList(ZAccessibleComboBox *combo)
    : ZAccessibleItem(combo, 0), comboAccess(combo)
{
}

ZComboBox *ZAccessibleComboList::combo() const
{
    return comboAccess->combo();
}

QString ZAccessibleComboList::text(QAccessible::Text) const
{
    return QString();
}

QRect ZAccessibleComboList::rect() const
{
    return comboAccess->rect();
}

QAccessible::Role ZAccessibleComboList::role() const
{
    return QAccessible::List;
}

QAccessible::State ZAccessibleComboList::state() const
{
    QAccessible::State state;
    if (!isValid())
        state.invalid = true;
    return state;
}

QAccessibleInterface *ZAccessibleComboList::child(int index) const
{
    // The range check comes before the cache, which would make an item for any index.
    if (index < 0 || index >= childCount())
        return nullptr;
    auto *self = const_cast<ZAccessibleComboList *>(this);
    return items.get(index, [self, index] { return new ZAccessibleComboItem(self, index); });
}

int ZAccessibleComboList::childCount() const
{
    return isValid() ? combo()->count() : 0;
}

int ZAccessibleComboList::indexOfChild(const QAccessibleInterface *child) const
{
    const auto *item = dynamic_cast<const ZAccessibleComboItem *>(child);
    return item && item->parent() == this ? item->index() : -1;
}

QAccessibleInterface *ZAccessibleComboList::focusChild() const
{
    return isValid() && combo()->currentIndex() >= 0 ? child(combo()->currentIndex()) : nullptr;
}

QStringList ZAccessibleComboList::actionNames() const
{
    return {};
}

void ZAccessibleComboList::doAction(const QString &) { }
