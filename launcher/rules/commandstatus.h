#ifndef COMMANDSTATUS_H
#define COMMANDSTATUS_H

#include <QString>

// How a command ended, from the wait status that system() returned. The
// shell uses 127 for a command it cannot find and 126 for one it found but
// cannot run (a directory, a file without the right to run it).
enum class CommandEnd {
    Success,
    NoShell, // the shell itself could not be started
    NotFound, // 127
    CannotRun, // 126
    Failed, // any other non-zero status
    Killed, // ended by a signal
};
CommandEnd commandEnd(int waitStatus);
// The command never ran: the user is told in the window whatever the
// settings say, as nothing else would show that a press did nothing.
bool commandDidNotRun(CommandEnd end);

// The one line reported on standard error for a command that did not end
// well; empty for a command that ended with status 0.
QString commandStatusReport(const QString &line, int waitStatus);

#endif
