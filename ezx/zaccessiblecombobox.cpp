#include "zaccessiblecombobox.h"

#include "zaccessiblecombolist.h"
#include "zaccessiblelater.h"
#include "zcombobox.h"

#include <QPointer>

ZAccessibleComboBox::ZAccessibleComboBox(ZComboBox *combo)
    : QAccessibleWidget(combo, QAccessible::ComboBox)
{
    // The value is the current item, which Up and Down change while the
    // list is closed: a screen reader hears the new value on the box that
    // has the focus (Qt's bridge tells it as a new name and selection of a
    // combo box). The connection goes with the box.
    // A screen reader that reads the box as a text hears the new text, the
    // whole of it selected as a chosen value is.
    QObject::connect(combo, &QComboBox::currentIndexChanged, combo, [combo](int index) {
        if (!QAccessible::isActive() || index < 0)
            return;
        const QString shown = combo->currentText();
        QAccessibleValueChangeEvent changed(combo, shown);
        QAccessible::updateAccessibility(&changed);
        // As an insertion alone: a removal of selected text is heard as
        // "selection deleted".
        QAccessibleTextInsertEvent inserted(combo, 0, shown);
        QAccessible::updateAccessibility(&inserted);
    });
}

ZComboBox *ZAccessibleComboBox::combo() const
{
    return static_cast<ZComboBox *>(widget());
}

QString ZAccessibleComboBox::text(QAccessible::Text t) const
{
    switch (t) {
    // Named by its value, as Qt's own combo boxes are; its label is its
    // label (a relation), which a screen reader says before the name.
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

QString ZAccessibleComboBox::shownText() const
{
    return combo()->currentText();
}

void *ZAccessibleComboBox::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

int ZAccessibleComboBox::selectionCount() const
{
    return shownText().isEmpty() ? 0 : 1;
}

void ZAccessibleComboBox::selection(int selectionIndex, int *startOffset, int *endOffset) const
{
    const bool whole = selectionIndex == 0 && selectionCount() == 1;
    *startOffset = 0;
    *endOffset = whole ? int(shownText().size()) : 0;
}
