#include "commandrunner.h"

#include "sessionbus.h"

#include <QElapsedTimer>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>

namespace {
// How often the shell's end is looked for: short enough that a command of
// a few milliseconds does not hold the window noticeably.
constexpr int PollMs = 5;

// SIGKILL to a process group, later, unless it is gone by then; the window
// does not wait for it.
void killLater(pid_t group, int afterMs)
{
    QTimer::singleShot(afterMs, [group] {
        if (::kill(-group, 0) == 0)
            ::kill(-group, SIGKILL);
    });
}
} // namespace

CommandRunner::CommandRunner(QObject *parent) : QObject(parent) { }

CommandRunner::~CommandRunner() = default;

int CommandRunner::run(const QByteArray &line)
{
    stopped = false;
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A group of its own, the signals the launcher may have changed set
    // back to their defaults, and none blocked, as system() gives them.
    posix_spawnattr_setpgroup(&attributes, 0);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int sig : {SIGINT, SIGQUIT, SIGPIPE, SIGTERM, SIGCHLD, SIGHUP})
        sigaddset(&defaults, sig);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(
            &attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    char sh[] = "sh";
    char dashC[] = "-c";
    QByteArray command = line;
    char *argv[] = {sh, dashC, command.data(), nullptr};
    pid_t child = 0;
    const int failed = posix_spawn(&child, "/bin/sh", nullptr, &attributes, argv,
                                   SessionBus::startEnvironment());
    posix_spawnattr_destroy(&attributes);
    if (failed != 0)
        return -1;
    pid = child;
    emit started(qint64(child));

    int status = -1;
    bool done = false;
    QTimer poll;
    poll.setInterval(PollMs);
    connect(&poll, &QTimer::timeout, this, [&] {
        const pid_t got = ::waitpid(child, &status, WNOHANG);
        if (got == child || (got < 0 && errno != EINTR))
            done = true;
    });
    poll.start();
    // The usual command is short: one look before the first round. Events
    // are handled by hand, not by a local QEventLoop, which would not run
    // at all once the application has been asked to quit.
    done = ::waitpid(child, &status, WNOHANG) == child;
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    pid = 0;
    return status;
}

void CommandRunner::stop()
{
    if (pid <= 0 || stopped)
        return;
    stopped = true;
    ::kill(-pid, SIGTERM);
    killLater(pid, KillAfterMs);
}
