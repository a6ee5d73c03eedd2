/*
 * Hands parent to QWidget and keeps a non-null name as objectName.
 */
#include "zwidget.h"

ZWidget::ZWidget(QWidget *parent, const char *name, unsigned int /*flags*/, int /*classId*/)
    : QWidget(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
}

ZWidget::~ZWidget() = default;
