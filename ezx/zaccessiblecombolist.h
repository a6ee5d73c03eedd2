/*
 * Declares the middle level of a three-level tree, box, list and item, in which each parent's
 * cache owns its children and each child keeps a plain pointer back up.
 */
#ifndef ZACCESSIBLECOMBOLIST_H
#define ZACCESSIBLECOMBOLIST_H

#include "zaccessiblechildcache.h"
#include "zaccessibleitem.h"

class ZAccessibleComboBox;
class ZComboBox;

// The items of a combo box as a list, whether its popup is open or not.
class ZAccessibleComboList : public ZAccessibleItem
{
public:
    explicit ZAccessibleComboList(ZAccessibleComboBox *combo);

    QString text(QAccessible::Text t) const override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    QAccessibleInterface *child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *focusChild() const override;
    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;

    ZComboBox *combo() const;

private:
    ZAccessibleComboBox *comboAccess;
    // Mutable because child() is const yet makes items on demand; they are deleted with this list,
    // so none outlives its parent.
    mutable ZAccessibleChildCache items;
};

#endif
