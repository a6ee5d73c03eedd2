#ifndef COMMANDRUNNER_H
#define COMMANDRUNNER_H

#include <QByteArray>
#include <QObject>

#include <sys/types.h>

// The one place where the launcher runs a shell command: "/bin/sh -c LINE"
// with the environment the launcher was started with and its working
// directory, in a process group of its own so that the whole command (the
// shell and whatever it started) can be stopped. run() waits for the shell
// in a local event loop, so that the window can still redraw and take a
// stop; which input reaches it meanwhile is for the caller to decide.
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
    // Ends the running command's process group: SIGTERM now, SIGKILL to
    // what is left of it after KillAfterMs. run() returns as soon as the
    // shell has ended.
    void stop();
    // The last run ended by stop().
    bool wasStopped() const { return stopped; }

    static constexpr int KillAfterMs = 3000;

signals:
    void started(qint64 pid);

private:
    pid_t pid = 0;
    bool stopped = false;
};

#endif
