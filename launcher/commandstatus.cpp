#include "commandstatus.h"

#include <sys/wait.h>

QString commandStatusReport(const QString &line, int waitStatus)
{
    // The command line goes last: it may hold anything, colons included.
    if (waitStatus == -1)
        return QStringLiteral("launcher: the shell could not be started for: %1").arg(line);
    if (WIFSIGNALED(waitStatus))
        return QStringLiteral("launcher: command killed by signal %1: %2")
                .arg(QString::number(WTERMSIG(waitStatus)), line);
    if (!WIFEXITED(waitStatus) || WEXITSTATUS(waitStatus) == 0)
        return QString();
    const int status = WEXITSTATUS(waitStatus);
    const QString reason = status == 127 ? QStringLiteral(" (not found)")
                         : status == 126 ? QStringLiteral(" (cannot be run)")
                                         : QString();
    // One pass, so that a "%1" inside the command line stays as it is.
    return QStringLiteral("launcher: command ended with status %1%2: %3")
            .arg(QString::number(status), reason, line);
}
