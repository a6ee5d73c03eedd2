#ifndef ZACCESSIBLENOTICE_H
#define ZACCESSIBLENOTICE_H

#include "zaccessiblestatictext.h"

#include <QAccessibleWidget>

class ZNoticeDlg;

// A notice as a notification, which a screen reader speaks as it shows,
// wherever the user is: named by all its texts, the outcome first, and its
// text is all of them as shown, one a line.
class ZAccessibleNotice : public QAccessibleWidget, public ZAccessibleStaticText
{
public:
    explicit ZAccessibleNotice(ZNoticeDlg *notice);

    QString text(QAccessible::Text t) const override;
    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    QString shownText() const override;

private:
    ZNoticeDlg *notice() const;
};

#endif
