#ifndef ZCOMBOBOX_H
#define ZCOMBOBOX_H

#include <QComboBox>
#include <QHash>
#include <QIcon>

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
    // The selected item, the first until the user changes it; -1 when empty.
    int currentItem() const;

private:
    // The icon made from each picture inserted, by the picture's cache key
    // (shared copies of a picture have the same key; a changed one a new).
    QHash<qint64, QIcon> icons;
};

#endif
