#ifndef ZACCESSIBLECOMBOBOX_H
#define ZACCESSIBLECOMBOBOX_H

#include "zaccessiblechildcache.h"

#include <QAccessibleWidget>

class ZComboBox;

// A combo box: its value is the current item's text, and its one child is
// the list of its items, the current one selected. Named by its label (the
// widget's accessible name) or, without one, by its value.
class ZAccessibleComboBox : public QAccessibleWidget
{
public:
    explicit ZAccessibleComboBox(ZComboBox *combo);

    QString text(QAccessible::Text t) const override;
    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;

    ZComboBox *combo() const;

private:
    mutable ZAccessibleChildCache list;
};

#endif
