/*
 * A text label whose preferred width is also its minimum.
 */
#include "zlabel.h"

ZLabel::ZLabel(const QString &text, QWidget *parent, const char *name, unsigned int /*flags*/,
               int /*classId*/)
    : QLabel(text, parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
}

ZLabel::~ZLabel() = default;

void ZLabel::setPreferredWidth(int width)
{
    resize(width, sizeHint().height());
    // A layout may still widen the label past this.
    setMinimumWidth(width);
}
