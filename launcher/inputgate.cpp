#include "inputgate.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

InputGate::InputGate(QObject *parent) : QObject(parent) { }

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

bool InputGate::isStop(QObject *watched, QEvent *event) const
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        return key->key() == Qt::Key_F2 && !key->isAutoRepeat();
    }
    if (event->type() != QEvent::MouseButtonPress || !stopBar)
        return false;
    auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    // From the window system the press comes to the window first, in its
    // coordinates; a press sent to a widget comes to it alone.
    QPoint at;
    if (auto *widget = qobject_cast<QWidget *>(watched)) {
        if (widget != stopBar && !stopBar->isAncestorOf(widget))
            return false;
        at = widget->mapTo(stopBar, mouse->position().toPoint());
    } else if (watched == stopBar->window()->windowHandle()) {
        at = stopBar->mapFrom(stopBar->window(), mouse->position().toPoint());
    } else {
        return false;
    }
    return stopBar->rect().contains(at) && at.x() >= stopBar->width() / 2;
}

bool InputGate::eventFilter(QObject *watched, QEvent *event)
{
    if (closed && isUserInput(event->type())) {
        // Dropped at its first receiver, an event is seen here once.
        if (isStop(watched, event))
            emit stopPressed();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
