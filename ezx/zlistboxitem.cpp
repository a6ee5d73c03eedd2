/*
 * Holds one row's text lines and icon, which the view reads through data(). Each accepted change
 * goes through changed() to the owning model, which announces the row as changed. An item without
 * an owner reports nothing, so it can be filled before it is in a list.
 */
#include "zlistboxitem.h"

#include "zlistboxmodel.h"

ZListBoxItem::ZListBoxItem(ZListBox * /*list*/, const QString & /*layout*/) { }

ZListBoxItem::~ZListBoxItem()
{
    // The model clears owner before deleting its own items, so this runs only for a deletion from
    // elsewhere.
    if (owner)
        owner->forget(this);
}

void ZListBoxItem::changed()
{
    if (owner)
        owner->rowChanged(this);
}

void ZListBoxItem::setPixmap(int cell, const QPixmap &pixmap)
{
    if (cell != 0)
        return;
    icon = pixmap;
    // A picture left here would hide the new icon, as pixmap() prefers it.
    picture.reset();
    changed();
}

void ZListBoxItem::setPixmap(int cell, std::shared_ptr<const ZListBoxPicture> made)
{
    if (cell != 0)
        return;
    icon = QPixmap();
    picture = std::move(made);
    changed();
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
    changed();
}

QVariant ZListBoxItem::data(int role) const
{
    // The text is joined when asked for, not at every appended line.
    if (role == Qt::DisplayRole && !lines.isEmpty())
        return lines.size() == 1 ? lines.front() : lines.join(QLatin1Char('\n'));
    if (role == Qt::DecorationRole) {
        const QPixmap shown = pixmap(0);
        if (!shown.isNull())
            return shown;
    }
    return QVariant();
}

QString ZListBoxItem::getSubItemText(int cell, int sub, bool /*flag*/) const
{
    return cell == 1 ? lines.value(sub) : QString();
}

int ZListBoxItem::subItemCount(int cell) const
{
    return cell == 1 ? lines.size() : 0;
}
