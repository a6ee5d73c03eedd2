#ifndef ZACCESSIBLELISTBOX_H
#define ZACCESSIBLELISTBOX_H

#include "zaccessiblechildcache.h"

#include <QAccessibleWidget>

class ZListBox;

// A list box as a list of its rows. The current row is the selected one;
// it has the focus only while the list has it, so that the lists of tabs
// not shown claim no focus.
class ZAccessibleListBox : public QAccessibleWidget
{
public:
    explicit ZAccessibleListBox(ZListBox *list);

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *focusChild() const override;

    ZListBox *list() const;

private:
    mutable ZAccessibleChildCache rows;
};

#endif
