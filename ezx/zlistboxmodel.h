#ifndef ZLISTBOXMODEL_H
#define ZLISTBOXMODEL_H

#include <QAbstractListModel>
#include <QList>

#include <memory>

class ZListBoxItem;
class ZListBoxSource;

// The rows of a ZListBox: a source's rows first, made when first asked for,
// then the items inserted. The model owns every item in it.
class ZListBoxModel : public QAbstractListModel
{
public:
    explicit ZListBoxModel(QObject *parent = nullptr);
    ~ZListBoxModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // row is clamped to the rows that can take an insertion, after the
    // source's; a null item is not inserted.
    void insertItem(int row, ZListBoxItem *item);
    // The item of row, made from the source if it is one of its rows that
    // was never asked for; null past the end.
    ZListBoxItem *item(int row) const;
    // Drops every row and the source.
    void clear();
    // Replaces every row with the source's.
    void setSource(std::shared_ptr<const ZListBoxSource> rows);

private:
    friend class ZListBoxItem;
    int rowOf(const ZListBoxItem *item) const;
    void rowChanged(const ZListBoxItem *item);
    // An item deleted by its caller: an inserted row goes; a source's row is
    // made again when next asked for.
    void forget(const ZListBoxItem *item);
    void deleteRows(QList<ZListBoxItem *> &doomed);

    std::shared_ptr<const ZListBoxSource> source;
    int sourceRows = 0;
    // One entry per row; a source's row not yet made is null.
    mutable QList<ZListBoxItem *> rows;
};

#endif
