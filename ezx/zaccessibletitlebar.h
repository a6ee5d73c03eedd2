#ifndef ZACCESSIBLETITLEBAR_H
#define ZACCESSIBLETITLEBAR_H

#include <QAccessibleWidget>

// A screen's title bar, named by the title it shows; its icon and text
// labels are not read again as children.
class ZAccessibleTitleBar : public QAccessibleWidget
{
public:
    explicit ZAccessibleTitleBar(QWidget *bar);

    QString text(QAccessible::Text t) const override;
    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
};

#endif
