#include "zaccessibletab.h"

#include "zaccessiblelater.h"
#include "zaccessibletabbar.h"

#include <QPointer>
#include <QTabBar>

ZAccessibleTab::ZAccessibleTab(ZAccessibleTabBar *bar, int index)
    : ZAccessibleItem(bar, index), barAccess(bar)
{
}

QString ZAccessibleTab::text(QAccessible::Text t) const
{
    if (!isValid())
        return QString();
    QTabBar *bar = barAccess->bar();
    switch (t) {
    case QAccessible::Name: {
        const QString name = bar->accessibleTabName(index());
        return name.isEmpty() ? bar->tabText(index()) : name;
    }
    case QAccessible::Description:
        return bar->tabToolTip(index());
    default:
        return QString();
    }
}

QRect ZAccessibleTab::rect() const
{
    if (!isValid())
        return QRect();
    QTabBar *bar = barAccess->bar();
    const QRect tab = bar->tabRect(index());
    return QRect(bar->mapToGlobal(tab.topLeft()), tab.size());
}

QAccessible::Role ZAccessibleTab::role() const
{
    return QAccessible::PageTab;
}

QAccessible::State ZAccessibleTab::state() const
{
    QAccessible::State state;
    if (!isValid()) {
        state.invalid = true;
        return state;
    }
    QTabBar *bar = barAccess->bar();
    state.selectable = true;
    state.selected = bar->currentIndex() == index();
    state.disabled = !bar->isTabEnabled(index());
    if (!bar->isVisible() || !bar->rect().intersects(bar->tabRect(index())))
        state.invisible = true;
    return state;
}

QStringList ZAccessibleTab::actionNames() const
{
    return {pressAction()};
}

void ZAccessibleTab::doAction(const QString &actionName)
{
    if (actionName != pressAction() || !isValid())
        return;
    QPointer<QTabBar> bar = barAccess->bar();
    const int tab = index();
    ezxAfterAccessibleCall(bar, [bar, tab] {
        if (bar)
            bar->setCurrentIndex(tab);
    });
}
