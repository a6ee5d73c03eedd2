#ifndef LISTTYPING_H
#define LISTTYPING_H

#include <QObject>
#include <QString>

class ZListBox;

// The filter typed on a list: letters (and other printable characters but
// digits, which run rows) add to it, Backspace takes the last one away,
// Escape clears it. The list's own jump to a row by its first letter never
// sees these keys. Keys that do not change the filter go on to the list.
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

signals:
    void changed(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString typed;
};

#endif
