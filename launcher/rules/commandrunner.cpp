#include "commandrunner.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char **environ;

namespace {
// How often the shell's end is looked for: short enough that a command of
// a few milliseconds does not hold the window noticeably.
constexpr int PollMs = 5;

// Whether a process of the group is still there (one that took another
// user's rights counts too).
bool groupAlive(pid_t group)
{
    return ::kill(-group, 0) == 0 || errno == EPERM;
}
} // namespace

CommandRunner::CommandRunner(QObject *parent) : QObject(parent) { }

CommandRunner::~CommandRunner()
{
    finish();
}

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
    // The command's group is not the terminal's foreground group: a read
    // of the terminal would stop it (SIGTTIN) until stopped by hand. Read
    // from a terminal, the command reads nothing instead.
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    if (::isatty(STDIN_FILENO))
        posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    char sh[] = "sh";
    char dashC[] = "-c";
    QByteArray command = line;
    char *argv[] = {sh, dashC, command.data(), nullptr};
    pid_t child = 0;
    const int failed = posix_spawn(&child, "/bin/sh", &files, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&files);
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
    // A stopped process keeps SIGTERM pending until it is continued.
    ::kill(-pid, SIGTERM);
    ::kill(-pid, SIGCONT);
    pendingKills.append({pid, QDeadlineTimer(KillAfterMs)});
    QTimer::singleShot(KillAfterMs, Qt::PreciseTimer, this, &CommandRunner::killDue);
}

void CommandRunner::killDue()
{
    killExpired();
    // A timer may fire a little before its deadline: the rest is looked at
    // again when it is due.
    qint64 next = -1;
    for (const PendingKill &pending : std::as_const(pendingKills)) {
        const qint64 left = pending.deadline.remainingTime();
        next = next < 0 ? left : qMin(next, left);
    }
    if (next >= 0)
        QTimer::singleShot(int(next) + 1, Qt::PreciseTimer, this, &CommandRunner::killDue);
}

void CommandRunner::killExpired()
{
    for (qsizetype i = pendingKills.size() - 1; i >= 0; --i) {
        const PendingKill &pending = pendingKills.at(i);
        if (!pending.deadline.hasExpired())
            continue;
        if (groupAlive(pending.group))
            ::kill(-pending.group, SIGKILL);
        pendingKills.removeAt(i);
    }
}

void CommandRunner::finish()
{
    stop();
    while (!pendingKills.isEmpty()) {
        // The shell is reaped here when run() no longer waits for it: as a
        // zombie it would keep its group alive.
        if (pid > 0 && ::waitpid(pid, nullptr, WNOHANG) == pid)
            pid = 0;
        for (qsizetype i = pendingKills.size() - 1; i >= 0; --i) {
            const PendingKill &pending = pendingKills.at(i);
            if (!groupAlive(pending.group))
                pendingKills.removeAt(i);
        }
        killExpired();
        if (!pendingKills.isEmpty())
            std::this_thread::sleep_for(std::chrono::milliseconds(PollMs));
    }
    if (pid > 0 && ::waitpid(pid, nullptr, 0) == pid)
        pid = 0;
}
