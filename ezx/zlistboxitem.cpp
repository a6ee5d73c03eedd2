#include "zlistboxitem.h"

ZListBoxItem::ZListBoxItem(ZListBox * /*list*/, const QString & /*layout*/)
    : QListWidgetItem(nullptr, QListWidgetItem::UserType)
{
}

ZListBoxItem::~ZListBoxItem() = default;

// The icon is held as a pixmap and handed out as data() when the view asks
// for it; a row already in a list tells its view that it changed.
void ZListBoxItem::setPixmap(int cell, const QPixmap &pixmap)
{
    if (cell != 0)
        return;
    icon = pixmap;
    picture.reset();
    if (listWidget())
        QListWidgetItem::setData(Qt::DecorationRole, pixmap);
}

void ZListBoxItem::setPixmap(int cell, std::shared_ptr<const ZListBoxPicture> made)
{
    if (cell != 0)
        return;
    icon = QPixmap();
    picture = std::move(made);
    if (listWidget())
        QListWidgetItem::setData(Qt::DecorationRole, QVariant());
}

QPixmap ZListBoxItem::pixmap(int cell) const
{
    if (cell != 0)
        return QPixmap();
    return picture ? picture->pixmap() : icon;
}

void ZListBoxItem::appendSubItem(int cell, const QString &text, bool /*flag*/,
                                 const QPixmap * /*pixmap*/)
{
    if (cell != 1)
        return;
    lines.append(text);
    // The text is joined when asked for (data()); a row already in a list
    // tells its view that it changed.
    if (listWidget())
        QListWidgetItem::setData(Qt::DisplayRole, lines.join(QLatin1Char('\n')));
}

QVariant ZListBoxItem::data(int role) const
{
    if (role == Qt::DisplayRole && !lines.isEmpty())
        return lines.size() == 1 ? lines.front() : lines.join(QLatin1Char('\n'));
    if (role == Qt::DecorationRole) {
        const QPixmap shown = pixmap(0);
        if (!shown.isNull())
            return shown;
    }
    return QListWidgetItem::data(role);
}

QString ZListBoxItem::getSubItemText(int cell, int sub, bool /*flag*/) const
{
    return cell == 1 ? lines.value(sub) : QString();
}

int ZListBoxItem::subItemCount(int cell) const
{
    return cell == 1 ? lines.size() : 0;
}
