#ifndef ZACCESSIBLEITEM_H
#define ZACCESSIBLEITEM_H

#include <QAccessibleActionInterface>
#include <QAccessibleInterface>

// A part of a widget that has no widget of its own (a menu entry, a list
// row, a combo box item), as assistive technology sees it: index is its
// place among the children of parent, whose interface owns it.
class ZAccessibleItem : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    ZAccessibleItem(QAccessibleInterface *parent, int index);

    bool isValid() const override;
    QObject *object() const override;
    QWindow *window() const override;
    QAccessibleInterface *focusChild() const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *parent() const override;
    QAccessibleInterface *child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    void setText(QAccessible::Text t, const QString &text) override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    QStringList keyBindingsForAction(const QString &actionName) const override;

    int index() const { return row; }

private:
    QAccessibleInterface *owner;
    int row;
};

#endif
