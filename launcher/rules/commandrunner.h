#ifndef COMMANDRUNNER_H
#define COMMANDRUNNER_H

#include "commandoutput.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QList>
#include <QObject>
#include <QPointer>

#include <memory>

#include <sys/types.h>

class OutputCapture;

// The one place where the launcher runs a shell command: "/bin/sh -c LINE"
// with the launcher's own environment (but for a bus address of its
// making, SessionBus) and working directory, in a process group of its own
// so that the whole command (the shell and whatever it started) can be
// stopped. run() handles the application's events while it waits for the
// shell, so that the window can still redraw and take a stop; which input
// reaches it meanwhile is for the caller to decide. What run() started
// ends with the runner: its destruction ends the command still running
// and what a stop left; a command from start() leaves the launcher.
class CommandRunner : public QObject
{
    Q_OBJECT
public:
    explicit CommandRunner(QObject *parent = nullptr);
    ~CommandRunner() override;

    // The wait status of the shell, as system() gives it; -1 when the shell
    // could not be started.
    int run(const QByteArray &line);
    bool isRunning() const { return pid > 0; }
    // Ends the running command's process group: SIGTERM now (with SIGCONT,
    // so that a group stopped on a terminal read takes it), SIGKILL to what
    // is left of it after KillAfterMs. run() returns as soon as the shell
    // has ended.
    void stop();
    // Stops the running command, and waits out the grace of every group
    // that was stopped and still lives before it is killed: what the
    // launcher started does not outlive it. Blocks at most KillAfterMs.
    void finish();
    // The last run ended by stop().
    bool wasStopped() const { return stopped; }
    // What the last command started (by run or start) wrote on standard
    // output and error, passed on to the launcher's own as it came.
    std::shared_ptr<const CommandOutput> lastOutput() const { return output; }

    // Starts a command that leaves the launcher: a session of its own, not
    // waited for. Its pid, or -1 when the shell could not be started; its
    // end is signalled by backgroundEnded.
    qint64 start(const QByteArray &line);

    static constexpr int KillAfterMs = 3000;
    static constexpr int BackgroundPollMs = 100;

signals:
    void started(qint64 pid);
    // A command from start() has ended, with the wait status of its shell;
    // output: what it wrote.
    void backgroundEnded(qint64 pid, int status, std::shared_ptr<const CommandOutput> output);

private:
    pid_t spawnShell(const QByteArray &line, bool session,
                     const std::shared_ptr<CommandOutput> &record);
    // A group sent SIGTERM, to be killed at its deadline unless gone.
    struct PendingKill
    {
        pid_t group;
        QDeadlineTimer deadline;
    };
    void killDue();
    void killExpired();

    pid_t pid = 0;
    bool stopped = false;
    QList<PendingKill> pendingKills;
    std::shared_ptr<CommandOutput> output;
    // The capture of the newest command; each deletes itself once its
    // pipes are closed by every process that held them.
    QPointer<OutputCapture> capture;
};

#endif
