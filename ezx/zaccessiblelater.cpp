/*
 * Queues work on context's event loop; with a null context nothing runs.
 */
#include "zaccessiblelater.h"

#include <QMetaObject>
#include <QObject>

void ezxAfterAccessibleCall(QObject *context, std::function<void()> work)
{
    if (context)
        QMetaObject::invokeMethod(context, std::move(work), Qt::QueuedConnection);
}
