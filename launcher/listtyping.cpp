#include "listtyping.h"

#include "zlistbox.h"

#include <QKeyEvent>

ListTyping::ListTyping(ZListBox *list) : QObject(list)
{
    list->installEventFilter(this);
}

ListTyping::~ListTyping() = default;

bool ListTyping::eventFilter(QObject * /*watched*/, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    if (keypad && key->key() == Qt::Key_Escape) {
        typed.clear();
        emit finished();
        return true;
    }
    if (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Escape) {
        if (typed.isEmpty())
            return false;
        if (key->key() == Qt::Key_Escape)
            typed.clear();
        else
            typed.chop(1);
        emit changed(typed);
        return true;
    }
    return keypad ? keypadKey(key->text()) : keyTyped(key->text());
}

bool ListTyping::keyTyped(const QString &text)
{
    if (text.isEmpty() || !text.at(0).isPrint())
        return false;
    // On an empty filter a digit runs its row, the phone's shortcut.
    if (typed.isEmpty() && text.at(0).isDigit())
        return false;
    // A space starts no filter: it would hide nothing, and the list
    // treats it as a select key.
    if (typed.isEmpty() && text.trimmed().isEmpty())
        return false;
    typed += text;
    emit changed(typed);
    return true;
}

bool ListTyping::keypadKey(const QString &text)
{
    if (text.isEmpty() || !text.at(0).isPrint())
        return false;
    const QChar c = text.at(0);
    if (c == QLatin1Char('0') || (c >= QLatin1Char('2') && c <= QLatin1Char('9'))) {
        typed += c;
        emit changed(typed);
    }
    // A letter of a keyboard, 1 or a blank: used up, so that nothing else
    // (a row's number, the list's jump to a letter) takes it.
    return true;
}
