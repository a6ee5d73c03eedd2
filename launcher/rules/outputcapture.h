#ifndef OUTPUTCAPTURE_H
#define OUTPUTCAPTURE_H

#include "commandoutput.h"

#include <QObject>

#include <memory>

class QSocketNotifier;

// Reads a command's standard output and error from the pipes it writes
// into, passes every byte on to the launcher's own standard output and
// error (a terminal, or a log, still gets them), and keeps their last
// bytes in a CommandOutput. It reads for as long as any process holds a
// pipe open, the command's own background children too, so that none of
// them meets a closed pipe; then it closes its ends and deletes itself.
class OutputCapture : public QObject
{
    Q_OBJECT
public:
    // Takes over both descriptors (the pipes' read ends).
    OutputCapture(int outFd, int errFd, std::shared_ptr<CommandOutput> record,
                  QObject *parent = nullptr);
    ~OutputCapture() override;

    // Reads what the pipes hold now, without waiting for more: what a
    // command wrote before it ended is in the record when it is reported.
    void drain();

private:
    struct Pipe
    {
        int fd = -1;
        int passTo = -1;
        CommandOutput::Stream stream = CommandOutput::Out;
        QSocketNotifier *notifier = nullptr;
    };
    void readFrom(Pipe &pipe);
    void close(Pipe &pipe);

    Pipe pipes[2];
    std::shared_ptr<CommandOutput> record;
};

#endif
