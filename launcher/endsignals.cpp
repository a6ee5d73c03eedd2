/*
 * Turns SIGTERM and SIGHUP into a Qt signal through a pipe: onSignal writes the number, the
 * notifier wakes the event loop, and readPipe emits received(). The pipe is file-wide because a
 * handler is given no object.
 */
#include "endsignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {
int pipeEnds[2] = {-1, -1};
constexpr int Signals[] = {SIGTERM, SIGHUP};

void onSignal(int sig)
{
    // write() may change errno, which the interrupted code may be about to read.
    const int saved = errno;
    const char byte = char(sig);
    // A full pipe already holds a request to end.
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], &byte, 1);
    errno = saved;
}
} // namespace

EndSignals::EndSignals(QObject *parent) : QObject(parent)
{
    // Non-blocking, so that the handler cannot hang and readPipe's loop ends once the pipe is
    // empty.
    if (::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    notifier = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &EndSignals::readPipe);
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int sig : Signals) {
        // A signal ignored when the launcher started (nohup) stays ignored.
        struct sigaction before = {};
        if (::sigaction(sig, nullptr, &before) == 0 && before.sa_handler != SIG_IGN)
            ::sigaction(sig, &action, nullptr);
    }
}

EndSignals::~EndSignals()
{
    if (pipeEnds[0] < 0)
        return;
    // Handlers go before the pipe closes, or a late signal would write to a closed descriptor.
    for (int sig : Signals) {
        struct sigaction now = {};
        if (::sigaction(sig, nullptr, &now) == 0 && now.sa_handler == onSignal)
            ::signal(sig, SIG_DFL);
    }
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    pipeEnds[0] = pipeEnds[1] = -1;
}

void EndSignals::readPipe()
{
    char byte = 0;
    while (::read(pipeEnds[0], &byte, 1) == 1) {
        // Later signals are drained but not reported.
        if (!signalCaught) {
            signalCaught = byte;
            emit received(signalCaught);
        }
    }
}

// With onSignal still installed, raise() would only write to the pipe again.
void EndSignals::raiseCaught() const
{
    if (!signalCaught)
        return;
    ::signal(signalCaught, SIG_DFL);
    ::raise(signalCaught);
}
