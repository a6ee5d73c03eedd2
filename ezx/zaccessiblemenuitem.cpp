/*
 * Answers for one row of an options menu by asking the menu afresh on each call, so no copy of an
 * entry can go stale here. The row number is the sole link to the entry, and it is checked with
 * isValid() before it reaches the menu. A press is handed to ezxAfterAccessibleCall rather than
 * carried out in doAction().
 */
#include "zaccessiblemenuitem.h"

#include "zaccessiblelater.h"
#include "zaccessibleoptionsmenu.h"
#include "zoptionsmenu.h"

#include <QPointer>

ZAccessibleMenuItem::ZAccessibleMenuItem(ZAccessibleOptionsMenu *menu, int index)
    : ZAccessibleItem(menu, index), menuAccess(menu)
{
}

ZOptionsMenu *ZAccessibleMenuItem::menu() const
{
    return menuAccess->menu();
}

QString ZAccessibleMenuItem::text(QAccessible::Text t) const
{
    // Programs indent entries with spaces to make room for their icons.
    if (t == QAccessible::Name && isValid())
        return menu()->textAt(index()).trimmed();
    return QString();
}

QRect ZAccessibleMenuItem::rect() const
{
    if (!isValid())
        return QRect();
    // itemRect() is relative to the menu, while accessibility clients expect screen coordinates.
    // An empty row becomes a null rectangle, which state() turns into invisible.
    const QRect row = menu()->itemRect(index());
    return row.isEmpty() ? QRect() : QRect(menu()->mapToGlobal(row.topLeft()), row.size());
}

QAccessible::Role ZAccessibleMenuItem::role() const
{
    return isValid() && menu()->isSeparatorAt(index()) ? QAccessible::Separator
                                                       : QAccessible::MenuItem;
}

QAccessible::State ZAccessibleMenuItem::state() const
{
    QAccessible::State state;
    if (!isValid()) {
        state.invalid = true;
        return state;
    }
    if (rect().isEmpty())
        state.invisible = true;
    // A separator leaves here, so it is not reported as focusable or focused.
    if (menu()->isSeparatorAt(index()))
        return state;
    state.focusable = true;
    state.focused = menu()->isOpen() && menu()->currentIndex() == index();
    return state;
}

QStringList ZAccessibleMenuItem::actionNames() const
{
    if (!isValid() || menu()->isSeparatorAt(index()))
        return {};
    return {pressAction()};
}

void ZAccessibleMenuItem::doAction(const QString &actionName)
{
    if (actionName != pressAction() || !isValid())
        return;
    // The guarded pointer and the copied row stand in for this, so the delayed call needs neither
    // the item nor a menu that still exists.
    QPointer<ZOptionsMenu> target = menu();
    const int row = index();
    ezxAfterAccessibleCall(target, [target, row] {
        if (target)
            target->chooseAt(row);
    });
}
