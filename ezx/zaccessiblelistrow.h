#ifndef ZACCESSIBLELISTROW_H
#define ZACCESSIBLELISTROW_H

#include "zaccessibleitem.h"

class ZAccessibleListBox;
class ZListBox;

// Row index of a list box: a list item whose name is its first line and
// whose description is its second. Pressing it selects it, as the select
// key does; SetFocus only makes it current.
class ZAccessibleListRow : public ZAccessibleItem
{
public:
    ZAccessibleListRow(ZAccessibleListBox *list, int index);

    // index is the list's own row number, whatever the filter hides.
    bool isValid() const override;
    QString text(QAccessible::Text t) const override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;

private:
    ZListBox *list() const;
    ZAccessibleListBox *listAccess;
};

#endif
