#include "commandrunner.h"

#include "outputcapture.h"
#include "sessionbus.h"

#include <QElapsedTimer>
#include <QPointer>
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
#include <vector>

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

CommandRunner::CommandRunner(QObject *parent) : QObject(parent)
{
    // The commands' output is passed on to the launcher's own: a reader of
    // it that has gone away must not end the launcher (the commands get
    // SIGPIPE back as their default).
    std::signal(SIGPIPE, SIG_IGN);
}

CommandRunner::~CommandRunner()
{
    finish();
}

// Starts "/bin/sh -c line" with its standard output and error into pipes
// read by an OutputCapture that keeps them in record. session: a session
// of its own (a command that leaves the launcher), else a process group of
// its own. 0 when the shell could not be started.
pid_t CommandRunner::spawnShell(const QByteArray &line, bool session,
                                const std::shared_ptr<CommandOutput> &record)
{
    int out[2] = {-1, -1};
    int err[2] = {-1, -1};
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) {
        for (int fd : {out[0], out[1], err[0], err[1]})
            if (fd >= 0)
                ::close(fd);
        return 0;
    }
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_adddup2(&files, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&files, err[1], STDERR_FILENO);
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
    posix_spawnattr_setflags(&attributes,
                             (session ? POSIX_SPAWN_SETSID : POSIX_SPAWN_SETPGROUP)
                                     | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    // The command's group is not the terminal's foreground group: a read
    // of the terminal would stop it (SIGTTIN) until stopped by hand. Read
    // from a terminal, the command reads nothing instead.
    if (::isatty(STDIN_FILENO))
        posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    char sh[] = "sh";
    char dashC[] = "-c";
    QByteArray command = line;
    char *argv[] = {sh, dashC, command.data(), nullptr};
    pid_t child = 0;
    std::vector<char *> environment = SessionBus::environmentForCommands();
    const int failed =
            posix_spawn(&child, "/bin/sh", &files, &attributes, argv, environment.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&files);
    ::close(out[1]);
    ::close(err[1]);
    if (failed != 0) {
        ::close(out[0]);
        ::close(err[0]);
        return 0;
    }
    capture = new OutputCapture(out[0], err[0], record, this);
    return child;
}

int CommandRunner::run(const QByteArray &line)
{
    stopped = false;
    output = std::make_shared<CommandOutput>();
    const pid_t child = spawnShell(line, false, output);
    if (child == 0)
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
    // What it wrote just before it ended is still in the pipes.
    if (capture)
        capture->drain();
    return status;
}

qint64 CommandRunner::start(const QByteArray &line)
{
    output = std::make_shared<CommandOutput>();
    const pid_t child = spawnShell(line, true, output);
    if (child == 0)
        return -1;
    QPointer<OutputCapture> itsCapture = capture;
    const std::shared_ptr<CommandOutput> record = output;
    // Its end is looked for now and then, so that it leaves no zombie and
    // a shell that could not start its program is told.
    auto *poll = new QTimer(this);
    poll->setInterval(BackgroundPollMs);
    connect(poll, &QTimer::timeout, this, [this, poll, child, itsCapture, record] {
        int status = 0;
        const pid_t got = ::waitpid(child, &status, WNOHANG);
        if (got == 0 || (got < 0 && errno == EINTR))
            return;
        poll->deleteLater();
        if (itsCapture)
            itsCapture->drain();
        emit backgroundEnded(qint64(child), got == child ? status : 0, record);
    });
    poll->start();
    return qint64(child);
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
