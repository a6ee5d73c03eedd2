#include "zlabel.h"

#include <QAccessible>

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
    setMinimumWidth(width);
}

void ZLabel::replaceText(const QString &shown)
{
    const QString before = text();
    setText(shown);
    if (before == shown || accessibleName().isEmpty() || !QAccessible::isActive())
        return;
    QAccessibleTextUpdateEvent replaced(this, 0, before, shown);
    QAccessible::updateAccessibility(&replaced);
}
