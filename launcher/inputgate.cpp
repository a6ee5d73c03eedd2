#include "inputgate.h"

#include <QCoreApplication>
#include <QEvent>

InputGate::InputGate(QObject *parent)
    : QObject(parent)
{
}

InputGate::~InputGate()
{
    if (closed && QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
}

void InputGate::close()
{
    if (closed)
        return;
    closed = true;
    QCoreApplication::instance()->installEventFilter(this);
}

void InputGate::drainAndOpen()
{
    if (!closed)
        return;
    // Input from the window system comes in two steps: the platform reads
    // its queue into Qt's, then Qt delivers; mouse events made from touch
    // are posted once more. Two rounds deliver all of it.
    for (int round = 0; round < 2; ++round)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    closed = false;
    QCoreApplication::instance()->removeEventFilter(this);
}

bool InputGate::isUserInput(int eventType)
{
    switch (eventType) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::ContextMenu:
        return true;
    default:
        return false;
    }
}

bool InputGate::eventFilter(QObject *watched, QEvent *event)
{
    if (closed && isUserInput(event->type()))
        return true;
    return QObject::eventFilter(watched, event);
}
