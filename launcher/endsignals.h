#ifndef ENDSIGNALS_H
#define ENDSIGNALS_H

#include <QObject>

class QSocketNotifier;

// SIGTERM and SIGHUP to the launcher, taken as a request to end: the
// signal's default would end the process at once and leave the command it
// runs (a process group of its own) orphaned. The handler only writes the
// signal's number to a pipe; received() is emitted from the event loop.
// One object at a time.
class EndSignals : public QObject
{
    Q_OBJECT
public:
    explicit EndSignals(QObject *parent = nullptr);
    ~EndSignals() override;

    // The signal that came, 0 for none.
    int caught() const { return signalCaught; }
    // Ends the process by the signal that came, with its default action, so
    // that whoever sent it sees the launcher ended by it.
    void raiseCaught() const;

signals:
    void received(int signal);

private:
    void readPipe();

    QSocketNotifier *notifier = nullptr;
    int signalCaught = 0;
};

#endif
