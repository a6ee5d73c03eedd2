/*
 * Switches between two descriptions on one test, whether the label has an accessible name. With
 * one, that name and the shown text are told apart as Name and Value, and the role becomes
 * read-only text; without one, the shown text is the name and the value is empty. The test is made
 * at each call, so a name set later takes effect at once.
 */
#include "zaccessiblelabel.h"

#include <QLabel>

ZAccessibleLabel::ZAccessibleLabel(QLabel *label)
    : QAccessibleWidget(label, QAccessible::StaticText)
{
}

QLabel *ZAccessibleLabel::label() const
{
    return static_cast<QLabel *>(widget());
}

bool ZAccessibleLabel::labelled() const
{
    return !label()->accessibleName().isEmpty();
}

QString ZAccessibleLabel::shownText() const
{
    return label()->text();
}

QString ZAccessibleLabel::text(QAccessible::Text t) const
{
    if (t == QAccessible::Name)
        return labelled() ? label()->accessibleName() : label()->text();
    if (t == QAccessible::Value)
        return labelled() ? label()->text() : QString();
    return QAccessibleWidget::text(t);
}

QAccessible::Role ZAccessibleLabel::role() const
{
    return labelled() ? QAccessible::EditableText : QAccessible::StaticText;
}

QAccessible::State ZAccessibleLabel::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    if (labelled()) {
        state.readOnly = true;
        state.multiLine = label()->text().contains(QLatin1Char('\n')) || label()->wordWrap();
    }
    return state;
}

void *ZAccessibleLabel::interface_cast(QAccessible::InterfaceType type)
{
    // Offered in both cases, named or not.
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}
