/*
 * Reads two pipes through one path: each pipe's notifier and drain() both call readFrom(), which
 * empties the pipe until it would block, ends or fails. An fd of -1 marks a closed pipe, so
 * readFrom() and close() do nothing when called on it again.
 */
#include "outputcapture.h"

#include "posixio.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

OutputCapture::OutputCapture(int outFd, int errFd, std::shared_ptr<CommandOutput> record,
                             QObject *parent)
    : QObject(parent), record(std::move(record))
{
    pipes[0] = {outFd, STDOUT_FILENO, CommandOutput::Out, nullptr};
    pipes[1] = {errFd, STDERR_FILENO, CommandOutput::Err, nullptr};
    // Without O_NONBLOCK, the read after the last waiting byte would stall the event loop until
    // the command wrote more.
    for (Pipe &pipe : pipes) {
        ::fcntl(pipe.fd, F_SETFL, ::fcntl(pipe.fd, F_GETFL) | O_NONBLOCK);
        pipe.notifier = new QSocketNotifier(pipe.fd, QSocketNotifier::Read, this);
        connect(pipe.notifier, &QSocketNotifier::activated, this, [this, &pipe] {
            readFrom(pipe);
            if (pipes[0].fd < 0 && pipes[1].fd < 0)
                deleteLater();
        });
    }
}

OutputCapture::~OutputCapture()
{
    for (Pipe &pipe : pipes)
        close(pipe);
}

void OutputCapture::drain()
{
    for (Pipe &pipe : pipes)
        readFrom(pipe);
}

void OutputCapture::readFrom(Pipe &pipe)
{
    if (pipe.fd < 0)
        return;
    PosixIo *io = PosixIo::system();
    char buffer[4096];
    // 10000 waiting bytes may come as 4096, 4096 and 1808; the next read then gives EAGAIN.
    for (;;) {
        const ssize_t got =
                retryOnInterrupt([&] { return io->read(pipe.fd, buffer, sizeof buffer); });
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        // 0 means no process holds the write end any more; other errors end the pipe too.
        if (got <= 0) {
            close(pipe);
            return;
        }
        const QByteArrayView bytes(buffer, got);
        record->append(pipe.stream, bytes);
        // A launcher whose own output goes nowhere still runs the command.
        io->writeAll(pipe.passTo, bytes);
    }
}

void OutputCapture::close(Pipe &pipe)
{
    if (pipe.fd < 0)
        return;
    // Closed from the notifier's own signal, too: it goes once that returns.
    pipe.notifier->setEnabled(false);
    pipe.notifier->deleteLater();
    pipe.notifier = nullptr;
    // Closed only after the notifier is disabled, since the system may reuse the descriptor's
    // number at once.
    PosixIo::system()->close(pipe.fd);
    pipe.fd = -1;
}
