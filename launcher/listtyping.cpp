/*
 * Builds up a filter string from a list's key presses, which the event filter sees before the list
 * does. A press that changes the string emits changed() with the new text and is used up; other
 * events return false and go on.
 */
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
    // Shift is not among these, so capitals still reach the filter.
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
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
    const QString text = key->text();
    if (text.isEmpty() || !text.at(0).isPrint() || text.at(0).isDigit())
        return false;
    // A space starts no filter: it would hide nothing, and the list
    // treats it as a select key.
    if (typed.isEmpty() && text.trimmed().isEmpty())
        return false;
    typed += text;
    emit changed(typed);
    return true;
}
