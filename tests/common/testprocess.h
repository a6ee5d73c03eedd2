#ifndef TESTPROCESS_H
#define TESTPROCESS_H

// Runs one of our binaries from a test and collects what it wrote.
//
// QProcess cannot start a child under user-mode emulation (its clone call
// is refused there), so this uses posix_spawn, which works natively and
// under qemu alike. When the tests run under an emulator (a cross build),
// EZX_TEST_EMULATOR names it with its arguments, separated by blanks, and
// the binary is started through it.

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

struct TestRun
{
    int status = -1; // exit code; -1 when it did not start, was killed or timed out
    bool timedOut = false;
    QByteArray out;
    QByteArray err;
};

// The arguments as bytes, for names that are not UTF-8.
inline TestRun runTestProgramBytes(
        const QString &program, const QList<QByteArray> &arguments,
        const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment(),
        int timeoutMs = 60000, const QString &workingDir = QString())
{
    std::vector<QByteArray> argBytes;
    for (const QString &a : environment.value(QStringLiteral("EZX_TEST_EMULATOR"))
                                    .split(QLatin1Char(' '), Qt::SkipEmptyParts))
        argBytes.push_back(QFile::encodeName(a));
    argBytes.push_back(QFile::encodeName(program));
    for (const QByteArray &a : arguments)
        argBytes.push_back(a);
    std::vector<char *> argv;
    for (QByteArray &a : argBytes)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<QByteArray> envBytes;
    for (const QString &e : environment.toStringList())
        envBytes.push_back(e.toLocal8Bit());
    std::vector<char *> envp;
    for (QByteArray &e : envBytes)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    TestRun run;
    int outPipe[2], errPipe[2];
    if (pipe(outPipe) != 0 || pipe(errPipe) != 0)
        return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    for (int fd : {outPipe[0], outPipe[1], errPipe[0], errPipe[1]})
        posix_spawn_file_actions_addclose(&actions, fd);
    const QByteArray dir = QFile::encodeName(workingDir);
    if (!workingDir.isEmpty())
        posix_spawn_file_actions_addchdir_np(&actions, dir.constData());
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(outPipe[1]);
    close(errPipe[1]);
    if (spawned != 0) {
        close(outPipe[0]);
        close(errPipe[0]);
        run.err = "cannot start " + argBytes.front();
        return run;
    }

    QElapsedTimer clock;
    clock.start();
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    int open = 2;
    while (open > 0) {
        const int left = timeoutMs - int(clock.elapsed());
        if (left <= 0) {
            run.timedOut = true;
            kill(pid, SIGKILL);
            break;
        }
        if (poll(fds, 2, left) < 0)
            continue;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            char buffer[4096];
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                (i == 0 ? run.out : run.err).append(buffer, int(n));
            } else if (n == 0) {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    for (const pollfd &p : fds)
        if (p.fd >= 0)
            close(p.fd);
    int status = 0;
    waitpid(pid, &status, 0);
    run.status = !run.timedOut && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

inline TestRun
runTestProgram(const QString &program, const QStringList &arguments,
               const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment(),
               int timeoutMs = 60000, const QString &workingDir = QString())
{
    QList<QByteArray> bytes;
    for (const QString &a : arguments)
        bytes.append(QFile::encodeName(a));
    return runTestProgramBytes(program, bytes, environment, timeoutMs, workingDir);
}

#endif
