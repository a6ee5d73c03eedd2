/*
 * Draws a menu panel at the bottom left of its window and runs the slot bound to the row chosen.
 * Rows are inserted first and bound by id with connectItem(); popup() then fits the menu to the
 * window, highlights the first row that is not a separator and takes the focus. Keys and clicks
 * lead to choose(), which closes the menu before it calls the slot. Painting, hit testing and
 * itemRect() each walk down from the first row shown with the same heights, so a change to the row
 * layout has to reach all three.
 */
#include "zoptionsmenu.h"

#include "zstyle.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr int IconSize = 18;
constexpr int Padding = 4;
constexpr int SeparatorHeight = 7;
} // namespace

ZOptionsMenu::ZOptionsMenu(const QRect & /*rect*/, QWidget *parent, const char *name,
                           unsigned int /*flags*/, int /*classId*/)
    : QWidget(parent), bar(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setFocusPolicy(Qt::StrongFocus);
    // An explicit hide keeps the menu from appearing along with its parent; popup() shows it.
    hide();
    // Open, the menu is drawn in its window and becomes the window's child;
    // it still belongs to its bar, and goes with it.
    if (bar)
        connect(bar, &QObject::destroyed, this, &QObject::deleteLater);
}

ZOptionsMenu::~ZOptionsMenu() = default;

int ZOptionsMenu::insertItem(const QString &text, ZOptionsMenu * /*submenu*/, const QPixmap *icon,
                             bool /*flag*/, int id, int index)
{
    Entry entry{id,           text,     icon ? menuIcon(*icon) : QPixmap(), false, nullptr,
                QByteArray(), QString()};
    if (index < 0 || index > entries.size())
        index = entries.size();
    entries.insert(index, entry);
    update();
    return id;
}

int ZOptionsMenu::insertItem(const QString &text, const QString &iconFile, int id, int index)
{
    const int given =
            insertItem(text, nullptr, static_cast<const QPixmap *>(nullptr), true, id, index);
    // The list has grown by one since the index was judged: with three rows before, index 5 was
    // appended at 3, and 5 >= 4 now gives 4 - 1 = 3. The file name is only noted here;
    // paintEvent() reads the file when the row is first drawn.
    entries[index < 0 || index >= entries.size() ? entries.size() - 1 : index].iconFile = iconFile;
    return given;
}

QPixmap ZOptionsMenu::menuIcon(const QPixmap &picture)
{
    // A picture 24 wide and 36 high becomes 12 by 18; a low one is not enlarged.
    if (!picture.isNull() && picture.height() > IconSize)
        return picture.scaled(IconSize, IconSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return picture;
}

int ZOptionsMenu::insertSeparator(int id, int index)
{
    if (index < 0 || index > entries.size())
        index = entries.size();
    entries.insert(index, Entry{id, QString(), QPixmap(), true, nullptr, QByteArray()});
    update();
    return id;
}

bool ZOptionsMenu::connectItem(int id, const QObject *receiver, const char *slot)
{
    if (!receiver || !slot || !*slot)
        return false;
    // SLOT() puts a type code before the signature.
    const QByteArray signature = QMetaObject::normalizedSignature(slot + 1);
    // Checked at binding, so a misspelt slot is reported now and not when the row is chosen.
    if (receiver->metaObject()->indexOfMethod(signature.constData()) < 0) {
        qWarning("ZOptionsMenu::connectItem: %s has no slot %s",
                 receiver->metaObject()->className(), signature.constData());
        return false;
    }
    // The first row with this id takes the slot, replacing one bound before, so the row has to be
    // inserted first.
    for (Entry &entry : entries) {
        if (entry.id == id && !entry.separator) {
            entry.receiver = const_cast<QObject *>(receiver);
            entry.slot = signature;
            return true;
        }
    }
    return false;
}

void ZOptionsMenu::setItemSpacing(int value)
{
    spacing = qMax(0, value);
    update();
}

int ZOptionsMenu::getActiveItemId() const
{
    return activeId;
}

int ZOptionsMenu::count() const
{
    return entries.size();
}

int ZOptionsMenu::idAt(int index) const
{
    return index >= 0 && index < entries.size() ? entries[index].id : -1;
}

QString ZOptionsMenu::textAt(int index) const
{
    return index >= 0 && index < entries.size() ? entries[index].text : QString();
}

bool ZOptionsMenu::isSeparatorAt(int index) const
{
    return index >= 0 && index < entries.size() && entries[index].separator;
}

int ZOptionsMenu::currentIndex() const
{
    return current;
}

int ZOptionsMenu::firstShownIndex() const
{
    return first;
}

void ZOptionsMenu::popup()
{
    QWidget *home = bar ? bar->window() : parentWidget() ? parentWidget()->window() : nullptr;
    if (!home)
        return;
    // The menu is drawn inside its window, over everything but the soft-key bar.
    if (parentWidget() != home)
        setParent(home);
    // Ending at the bar's top edge leaves the soft keys in view; when the bar is itself the
    // window, the menu takes the full height.
    const int bottom = bar && bar != home ? bar->mapTo(home, QPoint(0, 0)).y() : home->height();
    setGeometry(0, 0, home->width(), bottom);
    // From -1 a step down tries row 0 first. The geometry must be set by now, since scrolling
    // measures rows against the menu's height. A menu with nothing but separators stays at -1,
    // without a highlight.
    current = -1;
    first = 0;
    moveCurrent(1);
    // Noted before the menu takes the focus, so that closeMenu() can give it back.
    focusBefore = QApplication::focusWidget();
    show();
    raise();
    setFocus(Qt::PopupFocusReason);
    if (QAccessible::isActive()) {
        QAccessibleEvent start(this, QAccessible::PopupMenuStart);
        QAccessible::updateAccessibility(&start);
    }
    // moveCurrent() announces nothing while the menu is hidden, so the first row is told here,
    // after show().
    announceCurrent();
    emit shown();
}

bool ZOptionsMenu::isOpen() const
{
    return isVisible();
}

void ZOptionsMenu::chooseCurrent()
{
    choose(current);
}

void ZOptionsMenu::chooseAt(int index)
{
    choose(index);
}

QRect ZOptionsMenu::itemRect(int index) const
{
    if (!isVisible() || index < first || index >= entries.size())
        return QRect();
    const QRect panel = panelRect();
    int y = panel.top() + Padding;
    for (int i = first; i < index; ++i)
        y += rowHeight(i);
    const QRect row(panel.left() + Padding, y, panel.width() - 2 * Padding, rowHeight(index));
    // A row that would begin below the panel's inner edge is not shown and gets an empty
    // rectangle; one cut off partway keeps its full height.
    return row.top() < panel.bottom() - Padding ? row : QRect();
}

void ZOptionsMenu::announceCurrent()
{
    if (!QAccessible::isActive() || !isVisible() || current < 0)
        return;
    QAccessibleEvent focus(this, QAccessible::Focus);
    // The rows are painted, not widgets, so the event names one by its child number, which is its
    // index in entries.
    focus.setChild(current);
    QAccessible::updateAccessibility(&focus);
}

void ZOptionsMenu::closeMenu()
{
    if (!isVisible())
        return;
    hide();
    if (QAccessible::isActive()) {
        QAccessibleEvent end(this, QAccessible::PopupMenuEnd);
        QAccessible::updateAccessibility(&end);
    }
    if (focusBefore)
        focusBefore->setFocus(Qt::PopupFocusReason);
    emit hidden();
}

void ZOptionsMenu::choose(int index)
{
    if (index < 0 || index >= entries.size() || entries[index].separator)
        return;
    // A copy, because closeMenu() emits hidden() and a listener may change entries. The id is
    // stored before that, so the listener already reads the new choice. The focus is back in place
    // before the slot runs, so a slot that moves it has the last word.
    const Entry entry = entries[index];
    activeId = entry.id;
    closeMenu();
    if (entry.receiver) {
        const QMetaObject *meta = entry.receiver->metaObject();
        const int method = meta->indexOfMethod(entry.slot.constData());
        if (method >= 0)
            meta->method(method).invoke(entry.receiver.data(), Qt::DirectConnection);
    }
}

void ZOptionsMenu::moveCurrent(int step)
{
    const int n = entries.size();
    for (int tried = 0, i = current; tried < n; ++tried) {
        // A remainder keeps the sign of a negative number, hence the added n: from row 0 of 4, a
        // step of -1 gives (-1 + 4) % 4 = 3. Counting the tries ends the search when every row is
        // a separator, and with no rows the division is never reached.
        i = ((i + step) % n + n) % n;
        if (!entries[i].separator) {
            current = i;
            scrollToCurrent();
            update();
            announceCurrent();
            return;
        }
    }
}

// A menu taller than its window shows a window of its rows that follows the
// highlight.
void ZOptionsMenu::scrollToCurrent()
{
    if (current < 0)
        return;
    if (current < first) {
        first = current;
        return;
    }
    const int room = panelRect().height() - 2 * Padding;
    auto shown = [this](int from) {
        int used = 0;
        for (int i = from; i <= current; ++i)
            used += rowHeight(i);
        return used;
    };
    // Rows leave at the top until the current one fits. With rows 20 high, room for 60 and row 4
    // current, the sums 100, 80 and 60 stop first at 2. The test against current keeps a row
    // taller than the room as the first one shown.
    while (first < current && shown(first) > room)
        ++first;
}

void ZOptionsMenu::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Up:
        moveCurrent(-1);
        break;
    case Qt::Key_Down:
        moveCurrent(1);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Select:
        chooseCurrent();
        break;
    case Qt::Key_Escape:
        closeMenu();
        break;
    default:
        // F1 and F2 go on to the window, whose soft keys choose or close.
        event->ignore();
    }
}

void ZOptionsMenu::mousePressEvent(QMouseEvent *event)
{
    // Both a separator and the panel's padding give -1, and a press there leaves the menu open; a
    // press outside the panel closes it.
    const int row = rowAt(event->position().toPoint());
    if (row >= 0)
        choose(row);
    else if (!panelRect().contains(event->position().toPoint()))
        closeMenu();
}

int ZOptionsMenu::rowHeight(int index) const
{
    if (entries[index].separator)
        return SeparatorHeight;
    return qMax(fontMetrics().height(), IconSize) + spacing;
}

int ZOptionsMenu::panelWidth() const
{
    int widest = 0;
    for (const Entry &entry : entries)
        widest = qMax(widest, fontMetrics().horizontalAdvance(entry.text));
    const int wanted = widest + IconSize + 8 * Padding;
    // The inner qMin keeps the lower bound from passing the upper one in a narrow window. In a
    // width of 240, a widest text of 50 wants 50 + 18 + 32 = 100 and gets 140, while one of 250
    // wants 300 and gets 232.
    return qBound(qMin(140, width() - 8), wanted, width() - 8);
}

QRect ZOptionsMenu::panelRect() const
{
    int height = 2 * Padding;
    for (int i = 0; i < entries.size(); ++i)
        height += rowHeight(i);
    // The cap leaves 2 pixels above and below: in a height of 290 a long menu is 286 high and
    // starts at 2, and a short one of 98 starts at 190.
    height = qMin(height, this->height() - 4);
    return QRect(2, this->height() - height - 2, panelWidth(), height);
}

int ZOptionsMenu::rowAt(const QPoint &pos) const
{
    const QRect panel = panelRect();
    if (!panel.contains(pos))
        return -1;
    int y = panel.top() + Padding;
    for (int i = first; i < entries.size() && y < panel.bottom() - Padding; ++i) {
        const int h = rowHeight(i);
        if (pos.y() >= y && pos.y() < y + h)
            return entries[i].separator ? -1 : i;
        y += h;
    }
    return -1;
}

void ZOptionsMenu::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, 70));
    const QRect panel = panelRect();
    p.setPen(QColor(EzxColour::AccentDark));
    p.setBrush(QColor(EzxColour::Menu));
    p.drawRoundedRect(panel.adjusted(0, 0, -1, -1), 4, 4);
    // The last row may start inside the panel and run past its end; the clip cuts it off there.
    p.setClipRect(panel.adjusted(1, 1, -1, -1));

    int y = panel.top() + Padding;
    for (int i = first; i < entries.size() && y < panel.bottom() - Padding; ++i) {
        const Entry &entry = entries[i];
        const int h = rowHeight(i);
        const QRect row(panel.left() + Padding, y, panel.width() - 2 * Padding, h);
        if (entry.separator) {
            p.setPen(QColor(EzxColour::Rule));
            p.drawLine(row.left() + 2, row.center().y(), row.right() - 2, row.center().y());
        } else {
            const bool highlighted = i == current;
            if (highlighted) {
                p.setPen(Qt::NoPen);
                p.setBrush(QColor(EzxColour::Accent));
                p.drawRoundedRect(row, 3, 3);
            }
            if (!entry.iconFile.isEmpty()) {
                // Read once; a file that does not load leaves no icon.
                Entry &reading = entries[i];
                // entry refers to the same element as reading, so the check below already sees the
                // picture loaded here. Clearing the name is what stops another read at the next
                // paint.
                reading.icon = menuIcon(QPixmap(reading.iconFile));
                reading.iconFile.clear();
            }
            if (!entry.icon.isNull()) {
                const QPoint at(row.left() + 2 + (IconSize - entry.icon.width()) / 2,
                                row.top() + (h - entry.icon.height()) / 2);
                p.drawPixmap(at, entry.icon);
            }
            p.setPen(highlighted ? Qt::white : QColor(EzxColour::MenuText));
            // The icon column is left free in a row without an icon too, so the texts line up.
            p.drawText(row.adjusted(IconSize + 3 * Padding, 0, 0, 0),
                       Qt::AlignVCenter | Qt::AlignLeft, entry.text);
        }
        y += h;
    }
}
