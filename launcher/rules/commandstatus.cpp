/*
 * Sorts the wait status of a shell command into a CommandEnd and words the message about it. The
 * report and the did-not-run test both build on that sorting, so they cannot disagree about a
 * status.
 */
#include "commandstatus.h"

#include <sys/wait.h>

CommandEnd commandEnd(int waitStatus)
{
    // This comes before the wait macros: -1 is no status from a process, and they would read
    // meaning into its bits.
    if (waitStatus == -1)
        return CommandEnd::NoShell;
    if (WIFSIGNALED(waitStatus))
        return CommandEnd::Killed;
    if (!WIFEXITED(waitStatus) || WEXITSTATUS(waitStatus) == 0)
        return CommandEnd::Success;
    // Only a normal exit with a non-zero code gets here, such as 127 for a mistyped command name.
    switch (WEXITSTATUS(waitStatus)) {
    case 127:
        return CommandEnd::NotFound;
    case 126:
        return CommandEnd::CannotRun;
    default:
        return CommandEnd::Failed;
    }
}

bool commandDidNotRun(CommandEnd end)
{
    return end == CommandEnd::NoShell || end == CommandEnd::NotFound
            || end == CommandEnd::CannotRun;
}

QString commandStatusReport(const QString &line, int waitStatus)
{
    // The command line goes last: it may hold anything, colons included.
    const CommandEnd end = commandEnd(waitStatus);
    switch (end) {
    case CommandEnd::Success:
        return QString();
    case CommandEnd::NoShell:
        return QStringLiteral("launcher: the shell could not be started for: %1").arg(line);
    case CommandEnd::Killed:
        return QStringLiteral("launcher: command killed by signal %1: %2")
                .arg(QString::number(WTERMSIG(waitStatus)), line);
    default:
        break;
    }
    // NotFound, CannotRun and Failed are left, all of them normal exits, so WEXITSTATUS holds a
    // real code.
    const QString reason = end == CommandEnd::NotFound ? QStringLiteral(" (not found)")
            : end == CommandEnd::CannotRun             ? QStringLiteral(" (cannot be run)")
                                                       : QString();
    // One pass, so that a "%1" inside the command line stays as it is.
    return QStringLiteral("launcher: command ended with status %1%2: %3")
            .arg(QString::number(WEXITSTATUS(waitStatus)), reason, line);
}
