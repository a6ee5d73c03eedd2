#ifndef COMMANDSTATUS_H
#define COMMANDSTATUS_H

#include <QString>

// The one line reported on standard error for a command that did not end
// well, from the wait status that system() returned; empty for a command
// that ended with status 0. The shell uses 127 for a command it cannot find
// and 126 for one it found but cannot run.
QString commandStatusReport(const QString &line, int waitStatus);

#endif
