#ifndef ZLISTBOXITEM_H
#define ZLISTBOXITEM_H

#include <QListWidgetItem>
#include <QPixmap>
#include <QStringList>

class ZListBox;

// A row of a ZListBox: an icon cell (0) and a text cell (1) that holds one
// line per sub-item. A new item is not in the list until insertItem().
class ZListBoxItem : public QListWidgetItem
{
public:
    // list and layout are accepted for the callers' sake; every row has the
    // layout "%I%M", an icon followed by text.
    explicit ZListBoxItem(ZListBox *list = nullptr, const QString &layout = QString());
    ~ZListBoxItem() override;

    void setPixmap(int cell, const QPixmap &pixmap);
    QPixmap pixmap(int cell) const;
    void appendSubItem(int cell, const QString &text, bool flag = false,
                       const QPixmap *pixmap = nullptr);
    // Sub-item sub of the text cell; empty when there is none.
    QString getSubItemText(int cell, int sub, bool flag = false) const;
    int subItemCount(int cell) const;

    // The display text is the sub-items, one line each; the decoration is
    // the icon of cell 0.
    QVariant data(int role) const override;

private:
    QStringList lines;
    QPixmap icon;
};

Q_DECLARE_METATYPE(ZListBoxItem *)

#endif
