#include "zcombobox.h"

#include <QListView>

ZComboBox::ZComboBox(QWidget *parent, const char *name, bool /*flag*/)
    : QComboBox(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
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

void ZComboBox::insertItem(const QPixmap &pixmap, const QString &text, int index)
{
    if (index < 0 || index > count())
        index = count();
    // Items made from one picture share one icon: a program that gives
    // thousands of items a handful of pictures makes a handful of icons.
    const qint64 key = pixmap.cacheKey();
    auto icon = icons.constFind(key);
    if (icon == icons.constEnd())
        icon = icons.insert(key, QIcon(pixmap));
    QComboBox::insertItem(index, icon.value(), text);
}

int ZComboBox::currentItem() const
{
    return currentIndex();
}
