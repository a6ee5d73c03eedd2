/*
 * A one-line QLineEdit whose edited flag is Qt's own modified flag, so setText() clears it and
 * typing sets it.
 */
#include "zmultilineedit.h"

ZMultiLineEdit::ZMultiLineEdit(QWidget *parent, bool /*flag*/, int /*lines*/, const char *name)
    : QLineEdit(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
}

ZMultiLineEdit::~ZMultiLineEdit() = default;

void ZMultiLineEdit::setEdited(bool value)
{
    setModified(value);
}

bool ZMultiLineEdit::edited() const
{
    return isModified();
}
