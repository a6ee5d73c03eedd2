#ifndef ZACCESSIBLEITEM_H
#define ZACCESSIBLEITEM_H

#include <QAccessibleActionInterface>
#include <QAccessibleInterface>

#include <functional>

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

protected:
    // Runs after the accessibility call has returned: a command may open a
    // dialog with its own event loop, or run a shell command and wait, and
    // the client that asked must have its answer first.
    static void later(QObject *context, std::function<void()> work);

private:
    QAccessibleInterface *owner;
    int row;
};

#endif
