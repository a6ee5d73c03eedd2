#ifndef ZACCESSIBLELISTBOX_H
#define ZACCESSIBLELISTBOX_H

#include "zaccessiblechildcache.h"

#include <QAccessibleWidget>

class ZListBox;

// A list box as a list of the rows it shows: a row that a filter hides is
// not there, so that positions and counts are the user's. The current row
// is the selected one; it has the focus only while the list has it, so
// that the lists of tabs not shown claim no focus.
class ZAccessibleListBox : public QAccessibleWidget
{
public:
    explicit ZAccessibleListBox(ZListBox *list);

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *focusChild() const override;
    QAccessible::State state() const override;

    ZListBox *list() const;
    // The interface of row (the list's own numbering), null past the end.
    QAccessibleInterface *rowInterface(int row) const;
    // Another row is at row now (the rows a filter found): it gets a new
    // object, so that a screen reader hears it as the new row it is, not as
    // the one it focused there before.
    void renewRow(int row);

private:
    mutable ZAccessibleChildCache rows;
};

#endif
