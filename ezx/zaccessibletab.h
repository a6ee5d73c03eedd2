#ifndef ZACCESSIBLETAB_H
#define ZACCESSIBLETAB_H

#include "zaccessibleitem.h"

class ZAccessibleTabBar;

// Tab index of the tab navigator: a page tab named by its accessible name
// (the tabs may show icons only), selected while it is current; pressing
// it shows its page.
class ZAccessibleTab : public ZAccessibleItem
{
public:
    ZAccessibleTab(ZAccessibleTabBar *bar, int index);

    QString text(QAccessible::Text t) const override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;

private:
    ZAccessibleTabBar *barAccess;
};

#endif
