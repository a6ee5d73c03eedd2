#include "zlistboxitem.h"

#include "zlistbox.h"

ZListBoxItem::ZListBoxItem(ZListBox * /*list*/, const QString & /*layout*/)
    : QListWidgetItem(nullptr, QListWidgetItem::UserType)
{
}

ZListBoxItem::~ZListBoxItem() = default;

void ZListBoxItem::setPixmap(int cell, const QPixmap &pixmap)
{
    if (cell == 0)
        setData(Qt::DecorationRole, pixmap);
}

QPixmap ZListBoxItem::pixmap(int cell) const
{
    return cell == 0 ? data(Qt::DecorationRole).value<QPixmap>() : QPixmap();
}

void ZListBoxItem::appendSubItem(int cell, const QString &text, bool /*flag*/, const QPixmap * /*pixmap*/)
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
