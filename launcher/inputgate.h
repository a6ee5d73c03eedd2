#ifndef INPUTGATE_H
#define INPUTGATE_H

#include <QObject>
#include <QPointer>

class QWidget;

// Drops the user's input while the launcher waits for a command. The window
// cannot take input while it is blocked, and the window system keeps what
// arrives meanwhile: without the gate, a second Return pressed during a
// slow command would run it again, and Downs would move the highlight
// afterwards. One activation runs one command.
class InputGate : public QObject
{
    Q_OBJECT
public:
    explicit InputGate(QObject *parent = nullptr);
    ~InputGate() override;

    // From now on keys, mouse buttons, the wheel and touch are dropped,
    // whichever window they are meant for.
    void close();
    // Delivers everything that is waiting, dropping the input among it,
    // and lets input through again.
    void drainAndOpen();
    bool isClosed() const { return closed; }
    // While closed, F2 and a press on the right half of bar are taken as
    // a stop, signalled, and dropped like the rest: the stop is the one
    // thing the user can do while a command runs.
    void setStopBar(QWidget *bar) { stopBar = bar; }

    // The kinds of event that the gate drops.
    static bool isUserInput(int eventType);

signals:
    void stopPressed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isStop(QObject *watched, QEvent *event) const;

    bool closed = false;
    QPointer<QWidget> stopBar;
};

#endif
