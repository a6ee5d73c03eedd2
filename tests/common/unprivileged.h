#ifndef UNPRIVILEGED_H
#define UNPRIVILEGED_H

// Root reads and writes every file whatever its mode, so a test that a mode
// stops the program must run as someone else: attempt() runs in a child
// process as the user nobody, or right here when the test is not root.

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

enum class UnprivilegedRun { Passed, Failed, CannotDropPrivileges };

inline UnprivilegedRun runUnprivileged(const std::function<bool()> &attempt)
{
    if (::geteuid() != 0)
        return attempt() ? UnprivilegedRun::Passed : UnprivilegedRun::Failed;
    const pid_t child = ::fork();
    if (child < 0)
        return UnprivilegedRun::CannotDropPrivileges;
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(2);
        ::_exit(attempt() ? 0 : 1);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return UnprivilegedRun::Failed;
    switch (WEXITSTATUS(status)) {
    case 0:
        return UnprivilegedRun::Passed;
    case 2:
        return UnprivilegedRun::CannotDropPrivileges;
    default:
        return UnprivilegedRun::Failed;
    }
}

#endif
