#ifndef ZLISTBOXITEM_H
#define ZLISTBOXITEM_H

#include <QMetaType>
#include <QPixmap>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

class ZListBox;
class ZListBoxModel;

// A row's picture made when a row first shows it, once for all the rows
// that share it: a list of thousands of rows decodes only the pictures of
// the rows on screen.
class ZListBoxPicture
{
public:
    explicit ZListBoxPicture(std::function<QPixmap()> make) : make(std::move(make)) { }

    const QPixmap &pixmap() const
    {
        if (make) {
            made = make();
            make = nullptr;
        }
        return made;
    }

private:
    mutable std::function<QPixmap()> make;
    mutable QPixmap made;
};

// A row of a ZListBox: an icon cell (0) and a text cell (1) that holds one
// line per sub-item. A new item is not in the list until insertItem(); the
// list owns the items in it.
class ZListBoxItem
{
public:
    // list and layout are accepted for the callers' sake; every row has the
    // layout "%I%M", an icon followed by text.
    explicit ZListBoxItem(ZListBox *list = nullptr, const QString &layout = QString());
    // An item deleted while in a list leaves it.
    ~ZListBoxItem();
    ZListBoxItem(const ZListBoxItem &) = delete;
    ZListBoxItem &operator=(const ZListBoxItem &) = delete;

    void setPixmap(int cell, const QPixmap &pixmap);
    // The picture is made when the row is first drawn or asked for it.
    void setPixmap(int cell, std::shared_ptr<const ZListBoxPicture> picture);
    QPixmap pixmap(int cell) const;
    void appendSubItem(int cell, const QString &text, bool flag = false,
                       const QPixmap *pixmap = nullptr);
    // Sub-item sub of the text cell; empty when there is none.
    QString getSubItemText(int cell, int sub, bool flag = false) const;
    int subItemCount(int cell) const;

    // The display text is the sub-items, one line each; the decoration is
    // the icon of cell 0. Other roles hold nothing.
    QVariant data(int role) const;

private:
    friend class ZListBoxModel;
    // A row in a list tells its view when it changes.
    void changed();

    QStringList lines;
    QPixmap icon;
    std::shared_ptr<const ZListBoxPicture> picture;
    ZListBoxModel *owner = nullptr;
    // Where the item last was in its model, looked at before the rows are
    // searched: rows added at the end leave it true.
    mutable int rowHint = -1;
};

Q_DECLARE_METATYPE(ZListBoxItem *)

#endif
