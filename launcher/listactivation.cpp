#include "listactivation.h"

#include "zlistbox.h"

#include <QInputDevice>
#include <QKeyEvent>
#include <QMouseEvent>

ListActivation::ListActivation(ZListBox *list) : QObject(list), list(list), view(list->viewport())
{
    list->installEventFilter(this);
    view->installEventFilter(this);
}

ListActivation::~ListActivation() = default;

bool ListActivation::eventFilter(QObject *watched, QEvent *event)
{
    // The list is not asked for anything here: events also come while it
    // is being destroyed.
    if (watched == list && event->type() == QEvent::KeyPress)
        return numberKey(event);
    if (watched == view)
        mouse(event);
    return false;
}

// The phone's shortcut: 1 runs the first row shown, 9 the ninth (rows that
// a filter hides do not count). A number beyond the list's end is used up
// and does nothing (the list would otherwise search its rows for one whose
// text begins with that digit).
bool ListActivation::numberKey(QEvent *event)
{
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() < Qt::Key_1 || key->key() > Qt::Key_9
        || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    int shown = key->key() - Qt::Key_1;
    for (int row = 0; row < list->count(); ++row) {
        if (list->isRowHidden(row) || shown-- > 0)
            continue;
        list->setCurrentItem(row, true);
        emit activated();
        break;
    }
    return true;
}

// Presses are looked at before the list sees them, while the current row
// is still the one from before the press.
void ListActivation::mouse(QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick
        && type != QEvent::MouseButtonRelease)
        return;
    auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton)
        return;
    const int row = list->indexAt(mouse->position().toPoint()).row();
    switch (type) {
    case QEvent::MouseButtonPress: {
        // A finger has no highlight to aim at first: a tap runs its row.
        const bool tap =
                mouse->device() && mouse->device()->type() == QInputDevice::DeviceType::TouchScreen;
        armedRow = row >= 0 && (tap || row == list->currentItem()) ? row : -1;
        break;
    }
    case QEvent::MouseButtonDblClick:
        // The double click's first click either highlighted the row, and
        // the second runs it, or already ran it, and the second does not
        // (the second press comes before this event, or not at all).
        armedRow = row >= 0 && !clickRan ? row : -1;
        break;
    default: {
        const bool run = armedRow >= 0 && row == armedRow;
        armedRow = -1;
        clickRan = run;
        if (run) {
            list->setCurrentItem(row, true);
            emit activated();
        }
        break;
    }
    }
}
