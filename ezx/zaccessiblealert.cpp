#include "zaccessiblealert.h"

#include <QAccessible>
#include <QString>

void ezxAccessibleAlert(QObject *source, const QString &text)
{
    if (!source || !QAccessible::isActive())
        return;
    // Qt's AT-SPI bridge passes no alert event on (Qt 6.4); the text event
    // is what a client hears there.
    QAccessibleEvent alert(source, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
    QAccessibleTextInsertEvent inserted(source, 0, text);
    QAccessible::updateAccessibility(&inserted);
}
