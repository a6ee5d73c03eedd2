#ifndef LISTACTIVATION_H
#define LISTACTIVATION_H

#include <QObject>

class QWidget;
class ZListBox;

// The other ways to run a list's row besides its select key: a click on the
// row that is already highlighted (a click on another row only highlights
// it), a double click, a tap on a touch screen, and the number keys 1 to 9
// for the first to ninth row. Each makes the row current and signals
// activated(), once per click, double click or tap.
class ListActivation : public QObject
{
    Q_OBJECT
public:
    // Watches list, of which it becomes a child.
    explicit ListActivation(ZListBox *list);
    ~ListActivation() override;

signals:
    void activated();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool numberKey(QEvent *event);
    void mouse(QEvent *event);

    ZListBox *list;
    QWidget *view; // the list's viewport, which gets its mouse events
    // The row a left press began on, when that press is to run it at its
    // release; -1 otherwise.
    int armedRow = -1;
    // The last release ran its row: a double click that it began runs
    // nothing more.
    bool clickRan = false;
};

#endif
