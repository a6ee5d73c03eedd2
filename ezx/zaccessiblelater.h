#ifndef ZACCESSIBLELATER_H
#define ZACCESSIBLELATER_H

#include <functional>

class QObject;

// Runs work once the accessibility call that asked for it has returned,
// unless context is gone by then. Every action of the framework's
// interfaces goes through here: Qt's AT-SPI bridge answers a DoAction only
// after the action, and a command may open a dialog with its own event
// loop, or run a shell command and wait, while the client that pressed is
// still waiting for its answer.
void ezxAfterAccessibleCall(QObject *context, std::function<void()> work);

#endif
