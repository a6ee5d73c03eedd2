#include "zaccessiblelistrow.h"

#include "zaccessiblelater.h"
#include "zaccessiblelistbox.h"
#include "zlistbox.h"
#include "zlistboxitem.h"
#include "znavtabwidget.h"

#include <QPointer>

ZAccessibleListRow::ZAccessibleListRow(ZAccessibleListBox *list, int index)
    : ZAccessibleItem(list, index), listAccess(list)
{
}

ZListBox *ZAccessibleListRow::list() const
{
    return listAccess->list();
}

bool ZAccessibleListRow::isValid() const
{
    return listAccess && listAccess->isValid() && index() >= 0 && index() < list()->count();
}

QString ZAccessibleListRow::text(QAccessible::Text t) const
{
    // A row that has gone, or has no item behind it, gives empty text.
    const ZListBoxItem *row = isValid() ? list()->item(index()) : nullptr;
    if (!row)
        return QString();
    switch (t) {
    case QAccessible::Name:
        return row->getSubItemText(1, 0);
    case QAccessible::Description:
        return row->getSubItemText(1, 1);
    default:
        return QString();
    }
}

QRect ZAccessibleListRow::rect() const
{
    if (!isValid())
        return QRect();
    const QRect row = list()->visualRect(list()->model()->index(index(), 0));
    // visualRect() is in viewport coordinates; clients expect the screen's.
    return QRect(list()->viewport()->mapToGlobal(row.topLeft()), row.size());
}

QAccessible::Role ZAccessibleListRow::role() const
{
    return QAccessible::ListItem;
}

QAccessible::State ZAccessibleListRow::state() const
{
    QAccessible::State state;
    if (!isValid()) {
        state.invalid = true;
        return state;
    }
    ZListBox *view = list();
    state.focusable = true;
    state.selectable = true;
    const bool current = view->currentItem() == index();
    state.selected = current;
    state.focused = current && view->hasFocus() && !view->isRowHidden(index());
    const QRect row = view->visualRect(view->model()->index(index(), 0));
    if (!view->isVisible() || view->isRowHidden(index())
        || !view->viewport()->rect().intersects(row))
        state.invisible = true;
    return state;
}

QStringList ZAccessibleListRow::actionNames() const
{
    return {pressAction(), setFocusAction()};
}

namespace {

// A row of a tab not shown is reached as a user reaches it: its tab is
// shown first. A program asks the current tab which list a key came from.
void showTabOf(QWidget *list)
{
    for (QWidget *page = list; page && page->parentWidget(); page = page->parentWidget()) {
        // The tab widget is looked for two levels above page; indexOf() gives -1 for a widget that
        // is not one of its pages, and the climb goes on. The innermost match ends it, so outer
        // tab widgets are not switched.
        auto *tabs = qobject_cast<ZNavTabWidget *>(page->parentWidget()->parentWidget());
        const int index = tabs ? tabs->indexOf(page) : -1;
        if (index >= 0) {
            tabs->setCurrentPage(index);
            return;
        }
    }
}

} // namespace

void ZAccessibleListRow::doAction(const QString &actionName)
{
    if (!isValid())
        return;
    QPointer<ZListBox> view = list();
    const int row = index();
    if (actionName == pressAction()) {
        ezxAfterAccessibleCall(view, [view, row] {
            if (!view)
                return;
            // Comes before activate(), whose handler may ask for the current tab.
            showTabOf(view);
            view->activate(row);
        });
    } else if (actionName == setFocusAction()) {
        showTabOf(view);
        view->setCurrentItem(row);
        view->setFocus(Qt::OtherFocusReason);
    }
}
