#ifndef LISTTYPING_H
#define LISTTYPING_H

#include <QObject>
#include <QString>

class ZListBox;

// The filter typed on a list: letters (and other printable characters)
// add to it, and so do digits once it holds something (on an empty filter
// they run rows); Backspace takes the last one away, Escape clears it. The
// list's own jump to a row by its first letter never sees these keys. Keys
// that do not change the filter go on to the list.
//
// In keypad mode the filter is keys of a phone's keypad: 0 and 2 to 9 add
// to it, Backspace takes one back, Escape ends the mode (finished()); no
// other printable key does anything, and no digit runs a row.
class ListTyping : public QObject
{
    Q_OBJECT
public:
    // Watches list, of which it becomes a child.
    explicit ListTyping(ZListBox *list);
    ~ListTyping() override;

    QString text() const { return typed; }
    // Sets the filter without a signal.
    void setText(const QString &text) { typed = text; }
    void setKeypad(bool on) { keypad = on; }
    bool isKeypad() const { return keypad; }

signals:
    void changed(const QString &text);
    void finished();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool keyTyped(const QString &text);
    bool keypadKey(const QString &text);

    QString typed;
    bool keypad = false;
};

#endif
