#ifndef ZACCESSIBLECOMBOITEM_H
#define ZACCESSIBLECOMBOITEM_H

#include "zaccessibleitem.h"

class ZAccessibleComboList;
class ZComboBox;

// Item index of a combo box: a list item named by its text, selected when
// it is the current item. Pressing it makes it the current item, as
// picking it from the open list does.
class ZAccessibleComboItem : public ZAccessibleItem
{
public:
    ZAccessibleComboItem(ZAccessibleComboList *list, int index);

    QString text(QAccessible::Text t) const override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;

private:
    ZComboBox *combo() const;
    ZAccessibleComboList *listAccess;
};

#endif
