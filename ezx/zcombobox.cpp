#include "zcombobox.h"

#include "phoneroot.h"

#include <QAbstractListModel>
#include <QFile>
#include <QImageReader>
#include <QListView>
#include <QMap>
#include <QPixmap>

#include <cstdlib>

namespace {

struct ComboItem
{
    QString text;
    QString pictureFile;
    // The item's icon; for a lazy item the one shown when its picture file
    // does not load.
    QIcon icon;
    QMap<int, QVariant> other;
    bool lazy = false;
};

} // namespace

// Ten thousand items grow their list by reallocation, not by copying.
Q_DECLARE_TYPEINFO(ComboItem, Q_RELOCATABLE_TYPE);

// The combo box's items. An item inserted with a picture file gets its icon
// from the file when the icon is first asked for: the combo box asks only
// for the current item's, and its list only for the rows it draws.
class ZComboBoxModel : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    // Items texts[i] with the picture files pictureFiles[i], from row on:
    // one insertion, which the combo box hears of once.
    void insertLazyItems(int row, const QStringList &texts, const QStringList &pictureFiles,
                         const QIcon &fallback)
    {
        if (texts.isEmpty())
            return;
        beginInsertRows(QModelIndex(), row, row + int(texts.size()) - 1);
        row -= sourceRows;
        QList<Item> added;
        added.reserve(texts.size());
        for (qsizetype i = 0; i < texts.size(); ++i) {
            Item item;
            item.text = texts.at(i);
            item.pictureFile = pictureFiles.value(i);
            item.icon = fallback;
            item.lazy = true;
            added.append(std::move(item));
        }
        items.insert(row, added.size(), Item());
        std::move(added.begin(), added.end(), items.begin() + row);
        endInsertRows();
    }

    // The source's rows come before the items inserted.
    void setSource(std::shared_ptr<const ZComboBoxSource> rows, const QIcon &fallback)
    {
        beginResetModel();
        source = std::move(rows);
        sourceRows = source ? source->count() : 0;
        sourceFallback = fallback;
        endResetModel();
    }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : sourceRows + int(items.size());
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= rowCount())
            return QVariant();
        if (index.row() < sourceRows)
            return sourceData(index.row(), role);
        const Item &item = items.at(index.row() - sourceRows);
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return item.text;
        case Qt::DecorationRole:
            if (item.lazy) {
                return lazyIcon(index.row(), item.pictureFile, item.icon);
            }
            return item.icon.isNull() ? QVariant() : QVariant(item.icon);
        default:
            return item.other.value(role);
        }
    }

    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        // A source's rows are the source's to change.
        if (!index.isValid() || index.row() < sourceRows || index.row() >= rowCount())
            return false;
        Item &item = items[index.row() - sourceRows];
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            item.text = value.toString();
            break;
        case Qt::DecorationRole:
            item.icon = qvariant_cast<QIcon>(value);
            item.lazy = false;
            break;
        default:
            item.other.insert(role, value);
        }
        emit dataChanged(index, index, {role});
        return true;
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
    }

    bool insertRows(int row, int count, const QModelIndex &parent) override
    {
        if (parent.isValid() || row < sourceRows || row > rowCount() || count <= 0)
            return false;
        beginInsertRows(parent, row, row + count - 1);
        items.insert(row - sourceRows, count, Item());
        endInsertRows();
        return true;
    }

    bool removeRows(int row, int count, const QModelIndex &parent) override
    {
        // Removing every row, as clear() does, drops the source too.
        if (!parent.isValid() && row == 0 && count > 0 && count == rowCount() && sourceRows > 0) {
            beginRemoveRows(parent, 0, count - 1);
            source.reset();
            sourceRows = 0;
            items.clear();
            endRemoveRows();
            return true;
        }
        if (parent.isValid() || row < sourceRows || count <= 0 || row + count > rowCount())
            return false;
        beginRemoveRows(parent, row, row + count - 1);
        items.remove(row - sourceRows, count);
        endRemoveRows();
        return true;
    }

    int firstInsertable() const { return sourceRows; }

    // While measuring, only the icons of the rows within measuredRows of
    // row measuredFrom are read for the asking.
    bool measuring = false;
    int measuredFrom = 0;
    int measuredRows = 0;

private:
    using Item = ComboItem;

    QVariant sourceData(int row, int role) const
    {
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return source->text(row);
        case Qt::DecorationRole:
            // Far rows, asked while the list opens, are not made text at all.
            if (measuring && std::abs(row - measuredFrom) > measuredRows)
                return placeholder();
            return lazyIcon(row, source->pictureFile(row), sourceFallback);
        default:
            return QVariant();
        }
    }

    // The icon of a row drawn from a picture file, or fallback.
    QVariant lazyIcon(int row, const QString &file, const QIcon &fallback) const
    {
        // Opening the list asks every item whether it has an icon, to size
        // the list: an item too far from the current one to be shown answers
        // yes without its file being read.
        if (measuring && std::abs(row - measuredFrom) > measuredRows && !pictures.contains(file))
            return placeholder();
        const QIcon icon = pictureOf(file);
        return icon.isNull() ? fallback : icon;
    }

    // The icon of a picture file, read on the first call; a null icon for a
    // file that did not load, which is not tried again.
    QIcon pictureOf(const QString &file) const
    {
        auto known = pictures.constFind(file);
        if (known != pictures.constEnd())
            return known.value();
        QIcon icon;
        QFile device(ezxPhonePath(file));
        // The file is opened here rather than named to the reader: a reader
        // given a name that does not open tries it again with every image
        // suffix it knows appended.
        if (!file.isEmpty() && device.open(QIODevice::ReadOnly)) {
            QImageReader reader(&device);
            const QImage image = reader.read();
            if (!image.isNull())
                icon = QIcon(QPixmap::fromImage(image));
        }
        pictures.insert(file, icon);
        return icon;
    }

    static const QIcon &placeholder()
    {
        static const QIcon icon = [] {
            QPixmap empty(1, 1);
            empty.fill(Qt::transparent);
            return QIcon(empty);
        }();
        return icon;
    }

    std::shared_ptr<const ZComboBoxSource> source;
    int sourceRows = 0;
    QIcon sourceFallback;
    QList<Item> items;
    mutable QHash<QString, QIcon> pictures;
};

ZComboBox::ZComboBox(QWidget *parent, const char *name, bool /*flag*/)
    : QComboBox(parent), items(new ZComboBoxModel(this))
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setModel(items);
    // Sizing to the contents would measure every item before the first paint.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(18);
    setIconSize(QSize(16, 16));
    // Every item is one line with a 16-pixel icon, so the popup's list
    // measures one row, not thousands, whenever it lays itself out (on a
    // change of style, as when the box is moved into a panel, or when it
    // opens).
    if (auto *list = qobject_cast<QListView *>(view()))
        list->setUniformItemSizes(true);
}

ZComboBox::~ZComboBox() = default;

QIcon ZComboBox::iconOf(const QPixmap &pixmap)
{
    // Items made from one picture share one icon: a program that gives
    // thousands of items a handful of pictures makes a handful of icons.
    const qint64 key = pixmap.cacheKey();
    auto icon = icons.constFind(key);
    if (icon == icons.constEnd())
        icon = icons.insert(key, QIcon(pixmap));
    return icon.value();
}

void ZComboBox::insertItem(const QPixmap &pixmap, const QString &text, int index)
{
    if (index < items->firstInsertable() || index > count())
        index = count();
    QComboBox::insertItem(index, iconOf(pixmap), text);
}

void ZComboBox::insertItem(const QString &pictureFile, const QPixmap &fallback, const QString &text,
                           int index)
{
    if (index < items->firstInsertable() || index > count())
        index = count();
    items->insertLazyItems(index, {text}, {pictureFile}, iconOf(fallback));
}

void ZComboBox::insertItems(const QStringList &pictureFiles, const QPixmap &fallback,
                            const QStringList &texts, int index)
{
    if (index < items->firstInsertable() || index > count())
        index = count();
    items->insertLazyItems(index, texts, pictureFiles, iconOf(fallback));
}

void ZComboBox::setItemSource(std::shared_ptr<const ZComboBoxSource> source,
                              const QPixmap &fallback)
{
    items->setSource(std::move(source), iconOf(fallback));
    // A reset leaves no item current; the first is, as after an insertion.
    if (count() > 0 && currentIndex() < 0)
        setCurrentIndex(0);
}

void ZComboBox::showPopup()
{
    // The list opens around the current item and shows at most
    // maxVisibleItems() rows; those may be drawn before showPopup returns.
    items->measuring = true;
    items->measuredFrom = qMax(0, currentIndex());
    items->measuredRows = maxVisibleItems();
    QComboBox::showPopup();
    items->measuring = false;
}

int ZComboBox::currentItem() const
{
    return currentIndex();
}
