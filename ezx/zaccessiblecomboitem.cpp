/*
 * Presents one item by its index alone: text and selection are read from the combo box at each
 * call, so no copy has to follow its changes. A press is queued and works on the index and a
 * guarded pointer, not on this object. The resulting index change is what makes the box's
 * interface report the selection.
 */
#include "zaccessiblecomboitem.h"

#include "zaccessiblecombolist.h"
#include "zaccessiblelater.h"
#include "zcombobox.h"

#include <QPointer>

ZAccessibleComboItem::ZAccessibleComboItem(ZAccessibleComboList *list, int index)
    : ZAccessibleItem(list, index), listAccess(list)
{
}

ZComboBox *ZAccessibleComboItem::combo() const
{
    return listAccess->combo();
}

QString ZAccessibleComboItem::text(QAccessible::Text t) const
{
    return t == QAccessible::Name && isValid() ? combo()->itemText(index()) : QString();
}

// The items have no place of their own on screen while the list is closed.
QRect ZAccessibleComboItem::rect() const
{
    return QRect();
}

QAccessible::Role ZAccessibleComboItem::role() const
{
    return QAccessible::ListItem;
}

QAccessible::State ZAccessibleComboItem::state() const
{
    QAccessible::State state;
    if (!isValid()) {
        state.invalid = true;
        return state;
    }
    state.selectable = true;
    state.selected = combo()->currentIndex() == index();
    // Follows the closed box, which shows the current item alone.
    state.invisible = !state.selected;
    return state;
}

QStringList ZAccessibleComboItem::actionNames() const
{
    return {pressAction()};
}

void ZAccessibleComboItem::doAction(const QString &actionName)
{
    if (actionName != pressAction() || !isValid())
        return;
    QPointer<ZComboBox> box = combo();
    const int item = index();
    ezxAfterAccessibleCall(box, [box, item] {
        // Items may have been removed since the press was queued.
        if (box && item < box->count())
            box->setCurrentIndex(item);
    });
}
