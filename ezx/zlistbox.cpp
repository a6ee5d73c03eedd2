#include "zlistbox.h"

#include "zaccessiblelistbox.h"
#include "zlistboxitem.h"
#include "zlistboxmodel.h"
#include "zstyle.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include <utility>

namespace {

constexpr int IconCell = 32;
constexpr int Margin = 3;

// The part of a line that a row of this width can show. QFontMetrics lays
// out the whole of a text before it elides it: a value of ten million
// characters took some 700 MB to draw. A character that takes room takes a
// pixel at least, so a row shows far fewer than four per pixel; a line cut
// here ends in an ellipsis in any case.
QString shownPart(const QString &line, int width)
{
    qsizetype most = 4 * qsizetype(qMax(width, 1)) + 64;
    if (line.size() <= most)
        return line;
    if (line.at(most - 1).isHighSurrogate())
        --most;
    return line.left(most) + QChar(0x2026);
}

// Draws a row as the phone does: the icon in a fixed cell, the first text
// line in the list's font and the further lines smaller and grey.
class RowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const int lines =
                qMax(1, int(index.data(Qt::DisplayRole).toString().count(QLatin1Char('\n'))) + 1);
        const QFontMetrics first(option.font);
        const QFontMetrics rest(smaller(option.font));
        const int text = first.height() + (lines - 1) * rest.height();
        return QSize(option.rect.width(), qMax(IconCell, text) + 2 * Margin);
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        const bool current = option.state & QStyle::State_Selected;
        p->save();
        if (current) {
            p->fillRect(option.rect, QColor(EzxColour::Accent));
        } else if (index.row() % 2) {
            p->fillRect(option.rect, QColor(EzxColour::Row));
        }
        const QRect cell(option.rect.left() + Margin, option.rect.top() + Margin, IconCell,
                         option.rect.height() - 2 * Margin);
        QPixmap icon = index.data(Qt::DecorationRole).value<QPixmap>();
        if (!icon.isNull()) {
            if (icon.width() > IconCell || icon.height() > cell.height())
                icon = icon.scaled(IconCell, cell.height(), Qt::KeepAspectRatio,
                                   Qt::SmoothTransformation);
            p->drawPixmap(cell.left() + (IconCell - icon.width()) / 2,
                          cell.top() + (cell.height() - icon.height()) / 2, icon);
        }
        const QStringList lines = index.data(Qt::DisplayRole).toString().split(QLatin1Char('\n'));
        QRect text = option.rect.adjusted(IconCell + 3 * Margin, Margin, -Margin, -Margin);
        const QFontMetrics first(option.font);
        const QFont small = smaller(option.font);
        const QFontMetrics rest(small);
        int height = first.height() + (lines.size() - 1) * rest.height();
        int y = text.top() + (text.height() - height) / 2;
        for (int i = 0; i < lines.size(); ++i) {
            const QFontMetrics &m = i == 0 ? first : rest;
            p->setFont(i == 0 ? option.font : small);
            p->setPen(current          ? QColor(Qt::white)
                              : i == 0 ? QColor(EzxColour::Text)
                                       : QColor(EzxColour::SecondText));
            p->drawText(
                    QRect(text.left(), y, text.width(), m.height()),
                    Qt::AlignLeft | Qt::AlignVCenter,
                    m.elidedText(shownPart(lines[i], text.width()), Qt::ElideRight, text.width()));
            y += m.height();
        }
        p->restore();
    }

private:
    static QFont smaller(QFont font)
    {
        if (font.pointSizeF() > 0)
            font.setPointSizeF(font.pointSizeF() * 0.85);
        else
            font.setPixelSize(qMax(8, font.pixelSize() * 85 / 100));
        return font;
    }
};

} // namespace

ZListBox::ZListBox(const QString & /*layout*/, QWidget *parent, unsigned int /*flags*/,
                   int /*classId*/)
    : ZListBox(parent)
{
}

ZListBox::ZListBox(QWidget *parent) : QListView(parent), rows(new ZListBoxModel(this))
{
    setModel(rows);
    // Every row has the same height, so Qt need not measure thousands of them.
    setUniformItemSizes(true);
    setItemDelegate(new RowDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { emit highlighted(current.row()); });
    connect(this, &QAbstractItemView::clicked, this,
            [this](const QModelIndex &index) { emit clicked(item(index.row())); });
}

ZListBox::~ZListBox() = default;

void ZListBox::insertItem(ZListBoxItem *row, int index, bool /*autoHighlight*/)
{
    if (!row)
        return;
    if (index < 0 || index > count())
        index = count();
    rows->insertItem(index, row);
    // A phone list always highlights a row once it has one.
    if (currentItem() < 0)
        setCurrentItem(0);
}

ZListBoxItem *ZListBox::item(int index) const
{
    return rows->item(index);
}

int ZListBox::count() const
{
    return rows->rowCount();
}

void ZListBox::clear()
{
    rows->clear();
}

void ZListBox::setItemSource(std::shared_ptr<const ZListBoxSource> source)
{
    const auto shownAt = [this](int row) {
        const ZListBoxItem *at = row >= 0 && row < count() ? item(row) : nullptr;
        return at ? at->getSubItemText(1, 0) + QLatin1Char('\n') + at->getSubItemText(2, 0)
                  : QString();
    };
    const int position = currentItem();
    const QString was = QAccessible::isActive() ? shownAt(position) : QString();
    rows->setSource(std::move(source));
    if (count() > 0 && currentItem() < 0)
        setCurrentItem(0);
    // The current place holds another row now (the rows a filter found):
    // the focus is told again, on a new object for it (a screen reader
    // says nothing of a focus on the object it has already). A list filled
    // again with the same rows (a refresh) tells nothing.
    if (QAccessible::isActive() && shownAt(position) != was) {
        if (auto *access =
                    dynamic_cast<ZAccessibleListBox *>(QAccessible::queryAccessibleInterface(this)))
            access->renewRow(position);
        tellFocusLater();
    }
}

int ZListBox::currentItem() const
{
    return currentIndex().row();
}

void ZListBox::setCurrentItem(int index, bool /*highlight*/)
{
    // The current row is the one row selected: the highlight is the selection.
    const QModelIndex row = index < 0 || index >= count() ? QModelIndex() : rows->index(index);
    selectionModel()->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect);
    if (row.isValid())
        scrollTo(row);
}

void ZListBox::activate(int index)
{
    if (index < 0 || index >= count())
        return;
    if (index != currentItem())
        setCurrentItem(index);
    emit returnPressed(item(index));
    emit selected(index);
}

int ZListBox::shownCount() const
{
    int shown = 0;
    for (int row = 0; row < count(); ++row)
        shown += !isRowHidden(row);
    return shown;
}

int ZListBox::shownPosition(int index) const
{
    if (index < 0 || index >= count() || isRowHidden(index))
        return -1;
    int position = 0;
    for (int row = 0; row < index; ++row)
        position += !isRowHidden(row);
    return position;
}

int ZListBox::shownRow(int position) const
{
    for (int row = 0; row < count() && position >= 0; ++row) {
        if (!isRowHidden(row) && position-- == 0)
            return row;
    }
    return -1;
}

// A list that takes the focus (its tab shown, a menu closed) says which row
// has it; Qt tells of the list alone, once this handler has returned.
void ZListBox::focusInEvent(QFocusEvent *event)
{
    QListView::focusInEvent(event);
    tellFocusLater(true);
}

// This list's interface has the rows shown as its children, as a user
// counts them; a row that a filter hides is never told as focused.
void ZListBox::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    tellFocusLater();
    QAbstractItemView::currentChanged(current, previous);
}

// Told once the event loop is back, for the row current then: a list
// refilled (a refresh after a run) passes through its first row on the way
// back to the one that ran, and a screen reader would hear that row.
void ZListBox::tellFocusLater(bool again)
{
    if (!QAccessible::isActive())
        return;
    focusTellAgain = focusTellAgain || again;
    if (focusTellPending)
        return;
    focusTellPending = true;
    QMetaObject::invokeMethod(
            this,
            [this] {
                focusTellPending = false;
                const bool again = std::exchange(focusTellAgain, false);
                const int position = shownPosition(currentItem());
                if (!hasFocus() || position < 0)
                    return;
                // A list filled again keeps its row's object: the row the
                // user is on is not told twice.
                QAccessibleInterface *access = QAccessible::queryAccessibleInterface(this);
                QAccessibleInterface *row = access ? access->child(position) : nullptr;
                const QAccessible::Id id = row ? QAccessible::uniqueId(row) : 0;
                if (!again && id && id == focusTold)
                    return;
                focusTold = id;
                QAccessibleEvent focus(this, QAccessible::Focus);
                focus.setChild(position);
                QAccessible::updateAccessibility(&focus);
            },
            Qt::QueuedConnection);
}

void ZListBox::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    if (QAccessible::isActive()) {
        const QModelIndex added = selected.indexes().value(0);
        if (added.isValid() && shownPosition(added.row()) >= 0) {
            QAccessibleEvent event(this, QAccessible::SelectionAdd);
            event.setChild(shownPosition(added.row()));
            QAccessible::updateAccessibility(&event);
        }
        const QModelIndex removed = deselected.indexes().value(0);
        if (removed.isValid() && shownPosition(removed.row()) >= 0) {
            QAccessibleEvent event(this, QAccessible::SelectionRemove);
            event.setChild(shownPosition(removed.row()));
            QAccessible::updateAccessibility(&event);
        }
    }
    QAbstractItemView::selectionChanged(selected, deselected);
}

void ZListBox::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Select:
        if (currentItem() >= 0)
            activate(currentItem());
        break;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_F1:
    case Qt::Key_F2:
        // Tabs and soft keys belong to the window.
        event->ignore();
        break;
    default:
        QListView::keyPressEvent(event);
    }
}
