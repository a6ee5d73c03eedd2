#ifndef ZACCESSIBLESOFTKEY_H
#define ZACCESSIBLESOFTKEY_H

#include "zaccessiblestatictext.h"

#include <QAccessibleWidget>

class QLabel;
class ZSoftKey;

// One soft key, the label that shows its text, as a push button named by
// that text: pressing it does what F1 or F2 does.
class ZAccessibleSoftKey : public QAccessibleWidget, public ZAccessibleStaticText
{
public:
    ZAccessibleSoftKey(QLabel *label, ZSoftKey *bar, int index);

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    QString shownText() const override;

private:
    QLabel *label() const;
    ZSoftKey *bar;
    int key;
};

#endif
