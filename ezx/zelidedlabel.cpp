/*
 * Cuts the text to the label's current width at each paint, so text() keeps the whole string and a
 * wider label shows more.
 */
#include "zelidedlabel.h"

#include <QPainter>
#include <QStyle>

ZElidedLabel::ZElidedLabel(QWidget *parent) : QLabel(parent)
{
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

QSize ZElidedLabel::minimumSizeHint() const
{
    // Zero width lets a layout shrink the label below its text.
    return QSize(0, QLabel::minimumSizeHint().height());
}

void ZElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect room = contentsRect();
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, room.width());
    style()->drawItemText(&painter, room, int(alignment()), palette(), isEnabled(), shown,
                          foregroundRole());
}
