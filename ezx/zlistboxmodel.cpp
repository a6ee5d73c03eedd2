/*
 * Keeps one pointer per row: a source's rows start null and item() fills them when data() or a
 * caller asks. They take indexes 0 to sourceRows - 1 and inserted items follow, so that bound
 * tells forget() whether a row can be made again. Items report back through their owner pointer,
 * and rowOf() finds their row.
 */
#include "zlistboxmodel.h"

#include "zlistboxitem.h"
#include "zlistboxsource.h"

ZListBoxModel::ZListBoxModel(QObject *parent) : QAbstractListModel(parent) { }

ZListBoxModel::~ZListBoxModel()
{
    deleteRows(rows);
}

void ZListBoxModel::deleteRows(QList<ZListBoxItem *> &doomed)
{
    for (ZListBoxItem *item : std::as_const(doomed)) {
        if (item) {
            // With no owner, the destructor skips forget(), which would search and alter rows
            // during this loop.
            item->owner = nullptr;
            delete item;
        }
    }
    doomed.clear();
}

int ZListBoxModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(rows.size());
}

QVariant ZListBoxModel::data(const QModelIndex &index, int role) const
{
    const ZListBoxItem *row = index.isValid() ? item(index.row()) : nullptr;
    return row ? row->data(role) : QVariant();
}

Qt::ItemFlags ZListBoxModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}

void ZListBoxModel::insertItem(int row, ZListBoxItem *item)
{
    if (!item || item->owner)
        return;
    // With 10 source rows and 12 in all, row 3 becomes 10 and row 20 becomes 12.
    row = qBound(sourceRows, row, int(rows.size()));
    beginInsertRows(QModelIndex(), row, row);
    rows.insert(row, item);
    item->owner = this;
    item->rowHint = row;
    endInsertRows();
}

ZListBoxItem *ZListBoxModel::item(int row) const
{
    if (row < 0 || row >= rows.size())
        return nullptr;
    ZListBoxItem *&made = rows[row];
    // Only a source's row can be null, so source is set here.
    if (!made) {
        auto *fresh = new ZListBoxItem;
        // Filled before it is the model's: its first lines are no change.
        source->makeRow(row, *fresh);
        fresh->owner = const_cast<ZListBoxModel *>(this);
        fresh->rowHint = row;
        made = fresh;
    }
    return made;
}

void ZListBoxModel::clear()
{
    QList<ZListBoxItem *> old;
    beginResetModel();
    old.swap(rows);
    source.reset();
    sourceRows = 0;
    endResetModel();
    // Deleted after the reset, when the model no longer hands out these items.
    deleteRows(old);
}

void ZListBoxModel::setSource(std::shared_ptr<const ZListBoxSource> made)
{
    QList<ZListBoxItem *> old;
    beginResetModel();
    old.swap(rows);
    source = std::move(made);
    sourceRows = source ? qMax(0, source->count()) : 0;
    rows.resize(sourceRows);
    endResetModel();
    deleteRows(old);
}

int ZListBoxModel::rowOf(const ZListBoxItem *item) const
{
    // Insertions or removals further up make the hint stale; the comparison catches that and the
    // list is searched, giving -1 if the item is absent.
    const int hint = item->rowHint;
    if (hint >= 0 && hint < rows.size() && rows.at(hint) == item)
        return hint;
    item->rowHint = int(rows.indexOf(const_cast<ZListBoxItem *>(item)));
    return item->rowHint;
}

void ZListBoxModel::rowChanged(const ZListBoxItem *item)
{
    const int row = rowOf(item);
    if (row >= 0)
        emit dataChanged(index(row), index(row));
}

void ZListBoxModel::forget(const ZListBoxItem *item)
{
    const int row = rowOf(item);
    if (row < 0)
        return;
    if (row < sourceRows) {
        rows[row] = nullptr;
        // The row count stays the same; the next request for this row makes a new item.
        emit dataChanged(index(row), index(row));
        return;
    }
    beginRemoveRows(QModelIndex(), row, row);
    rows.remove(row);
    endRemoveRows();
}
