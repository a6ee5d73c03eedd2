#include "zaccessiblesoftkey.h"

#include "zaccessiblelater.h"
#include "zoptionsmenu.h"
#include "zsoftkey.h"

#include <QLabel>
#include <QPointer>

ZAccessibleSoftKey::ZAccessibleSoftKey(QLabel *label, ZSoftKey *bar, int index)
    : QAccessibleWidget(label, QAccessible::PushButton), bar(bar), key(index)
{
}

QLabel *ZAccessibleSoftKey::label() const
{
    return static_cast<QLabel *>(widget());
}

QString ZAccessibleSoftKey::shownText() const
{
    return label()->text();
}

QString ZAccessibleSoftKey::text(QAccessible::Text t) const
{
    if (t == QAccessible::Name)
        return shownText();
    return QAccessibleWidget::text(t);
}

QAccessible::State ZAccessibleSoftKey::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    // A key without text does nothing a user could know of.
    if (shownText().isEmpty())
        state.invisible = true;
    // These flags are set after the base class has filled in the state, so they override what it
    // says of the label: a key with an options menu announces a popup, and none takes the focus.
    state.hasPopup = bar->optMenu(key) != nullptr;
    state.focusable = false;
    return state;
}

QStringList ZAccessibleSoftKey::actionNames() const
{
    return {pressAction()};
}

void ZAccessibleSoftKey::doAction(const QString &actionName)
{
    if (actionName != pressAction())
        return;
    QPointer<ZSoftKey> keys = bar;
    const int index = key;
    // The press is for the key the user heard: one whose text has changed
    // by the time the call has returned ("Stop" back to "Exit" as the
    // command ends) does something else now, and is not pressed.
    const QString pressed = shownText();
    ezxAfterAccessibleCall(bar, [keys, index, pressed] {
        if (keys && keys->text(index) == pressed)
            keys->pressKey(index);
    });
}

void *ZAccessibleSoftKey::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}
