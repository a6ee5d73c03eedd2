/*
 * Describes a combo box through Qt's widget interface, adding a value, a popup state and one child
 * list made on first request and then cached. Changes of the current index are reported from a
 * signal handler, which reaches the item through the same cached tree a client walks. Opening the
 * popup is queued, so it happens after the client's call has returned.
 */
#include "zaccessiblecombobox.h"

#include "zaccessiblecombolist.h"
#include "zaccessiblelater.h"
#include "zcombobox.h"

#include <QPointer>

ZAccessibleComboBox::ZAccessibleComboBox(ZComboBox *combo)
    : QAccessibleWidget(combo, QAccessible::ComboBox)
{
    // Qt tells of the new value; the item that became current is told as
    // selected too, as a list's row is. The connection goes with the box.
    QObject::connect(combo, &QComboBox::currentIndexChanged, combo, [combo](int index) {
        // The index is -1 when the box loses its current item, for example when it is cleared.
        if (!QAccessible::isActive() || index < 0)
            return;
        // Looked up anew each time, as the handler captures only the widget, not this interface.
        QAccessibleInterface *box = QAccessible::queryAccessibleInterface(combo);
        QAccessibleInterface *items = box ? box->child(0) : nullptr;
        if (QAccessibleInterface *item = items ? items->child(index) : nullptr) {
            QAccessibleEvent selected(item, QAccessible::Selection);
            QAccessible::updateAccessibility(&selected);
        }
    });
}

ZComboBox *ZAccessibleComboBox::combo() const
{
    return static_cast<ZComboBox *>(widget());
}

QString ZAccessibleComboBox::text(QAccessible::Text t) const
{
    switch (t) {
    case QAccessible::Name:
        return combo()->accessibleName().isEmpty() ? combo()->currentText()
                                                   : combo()->accessibleName();
    case QAccessible::Value:
        return combo()->currentText();
    default:
        return QAccessibleWidget::text(t);
    }
}

int ZAccessibleComboBox::childCount() const
{
    return 1;
}

QAccessibleInterface *ZAccessibleComboBox::child(int index) const
{
    if (index != 0)
        return nullptr;
    auto *self = const_cast<ZAccessibleComboBox *>(this);
    return list.get(0, [self] { return new ZAccessibleComboList(self); });
}

int ZAccessibleComboBox::indexOfChild(const QAccessibleInterface *child) const
{
    // Asking child(0) makes the list if need be, so the comparison is with the one cached object.
    return child && child == this->child(0) ? 0 : -1;
}

QAccessibleInterface *ZAccessibleComboBox::childAt(int, int) const
{
    return nullptr;
}

QAccessible::State ZAccessibleComboBox::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.expandable = true;
    state.hasPopup = true;
    return state;
}

QStringList ZAccessibleComboBox::actionNames() const
{
    return {showMenuAction(), setFocusAction()};
}

void ZAccessibleComboBox::doAction(const QString &actionName)
{
    QPointer<ZComboBox> box = combo();
    if (actionName == showMenuAction()) {
        // The box may be deleted before the queued call runs; the QPointer is then null.
        ezxAfterAccessibleCall(box, [box] {
            if (box)
                box->showPopup();
        });
    } else {
        QAccessibleWidget::doAction(actionName);
    }
}
