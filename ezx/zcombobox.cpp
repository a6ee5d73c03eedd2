#include "zcombobox.h"

ZComboBox::ZComboBox(QWidget *parent, const char *name, bool /*flag*/)
    : QComboBox(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    // Sizing to the contents would measure every item before the first paint.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(18);
    setIconSize(QSize(16, 16));
}

ZComboBox::~ZComboBox() = default;

void ZComboBox::insertItem(const QPixmap &pixmap, const QString &text, int index)
{
    if (index < 0 || index > count())
        index = count();
    QComboBox::insertItem(index, QIcon(pixmap), text);
}

int ZComboBox::currentItem() const
{
    return currentIndex();
}
