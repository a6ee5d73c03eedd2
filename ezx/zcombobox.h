#ifndef ZCOMBOBOX_H
#define ZCOMBOBOX_H

#include <QComboBox>
#include <QHash>
#include <QIcon>
#include <QStringList>

#include <memory>

class ZComboBoxModel;

// Items that a combo box asks for one row at a time, when a row is shown:
// a list of a hundred thousand costs nothing per item until it is drawn.
class ZComboBoxSource
{
public:
    virtual ~ZComboBoxSource() = default;
    virtual int count() const = 0;
    virtual QString text(int row) const = 0;
    // A phone path, as insertItem's pictureFile.
    virtual QString pictureFile(int row) const = 0;
};

// A combo box of icon-and-text items. It does not measure every item to
// size itself, so that thousands of items open fast.
class ZComboBox : public QComboBox
{
    Q_OBJECT
public:
    // flag is accepted for the callers' sake.
    explicit ZComboBox(QWidget *parent = nullptr, const char *name = nullptr, bool flag = true);
    ~ZComboBox() override;

    // index -1 (or past the end) appends.
    void insertItem(const QPixmap &pixmap, const QString &text, int index = -1);
    // An item whose picture is the file pictureFile, read only when the item
    // is first drawn (as the current item or a row of the open list), so
    // that thousands of items with their own icon files cost a file read
    // for each one shown, not for each one listed. Each file is read once,
    // whatever number of items name it, and a file that is missing or does
    // not load (or an empty name) shows fallback instead. pictureFile is a
    // phone path, mapped below the phone root (ezxPhonePath) only when it
    // is read: the item keeps the caller's string, not a longer copy.
    void insertItem(const QString &pictureFile, const QPixmap &fallback, const QString &text,
                    int index = -1);
    // Items texts[i] with pictureFiles[i], as insertItem makes them, in one
    // insertion: a list of thousands is not announced item by item.
    void insertItems(const QStringList &pictureFiles, const QPixmap &fallback,
                     const QStringList &texts, int index = -1);
    // Puts the source's items first, ahead of any inserted, each as an item
    // inserted with its picture file would be; items inserted later go after
    // them; clear() drops it with them. The source is asked for a row's
    // text or picture file whenever the row is shown, so it must not change
    // while the combo box shows it.
    void setItemSource(std::shared_ptr<const ZComboBoxSource> source, const QPixmap &fallback);
    // The selected item, the first until the user changes it; -1 when empty.
    int currentItem() const;

    void showPopup() override;

private:
    QIcon iconOf(const QPixmap &pixmap);

    // The icon made from each picture inserted, by the picture's cache key
    // (shared copies of a picture have the same key; a changed one a new).
    QHash<qint64, QIcon> icons;
    ZComboBoxModel *items;
};

#endif
