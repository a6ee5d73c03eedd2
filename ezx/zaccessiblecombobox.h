#ifndef ZACCESSIBLECOMBOBOX_H
#define ZACCESSIBLECOMBOBOX_H

#include "zaccessiblechildcache.h"
#include "zaccessiblestatictext.h"

#include <QAccessibleWidget>

class ZComboBox;

// A combo box: its value is the current item's text, and its one child is
// the list of its items, the current one selected. Named by its value
// unless given an accessible name; a label whose buddy it is labels it.
class ZAccessibleComboBox : public QAccessibleWidget, public ZAccessibleStaticText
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
    void *interface_cast(QAccessible::InterfaceType type) override;

    // The current item's text, which a screen reader reads as the value;
    // all of it is selected, as the value chosen.
    QString shownText() const override;
    int selectionCount() const override;
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override;

    ZComboBox *combo() const;

private:
    mutable ZAccessibleChildCache list;
};

#endif
