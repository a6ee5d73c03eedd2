#ifndef ZACCESSIBLELABEL_H
#define ZACCESSIBLELABEL_H

#include "zaccessiblestatictext.h"

#include <QAccessibleWidget>

class QLabel;

// A ZLabel. Given an accessible name it is a labelled, read-only text of
// one or more lines, which a screen reader reads line by line; without one
// it is a plain label named by its text.
class ZAccessibleLabel : public QAccessibleWidget, public ZAccessibleStaticText
{
public:
    explicit ZAccessibleLabel(QLabel *label);

    QString text(QAccessible::Text t) const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    QString shownText() const override;

private:
    bool labelled() const;
    QLabel *label() const;
};

#endif
