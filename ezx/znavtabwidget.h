#ifndef ZNAVTABWIDGET_H
#define ZNAVTABWIDGET_H

#include <QIcon>
#include <QWidget>

class QStackedWidget;
class QTabBar;

// Tabs across the top, one page each; Left and Right pressed in a page
// switch to the neighbouring tab.
class ZNavTabWidget : public QWidget
{
    Q_OBJECT
public:
    // The numbers and flags are accepted for the callers' sake.
    explicit ZNavTabWidget(int type = 1, bool flag1 = false, bool flag2 = false,
                           QWidget *parent = nullptr, const char *name = nullptr, int classId = 0);
    explicit ZNavTabWidget(QWidget *parent);
    ~ZNavTabWidget() override;

    // Pages count from 0 in the order added. The widget owns the page.
    int addTab(QWidget *page, const QIcon &iconSet, const QString &label);
    int currentPageIndex() const;
    // What assistive technology calls tab index, which may show an icon only.
    void setTabAccessibleName(int index, const QString &name);
    void setCurrentPage(int index);
    QWidget *currentPage() const;
    // The index of page, -1 when it is not one of this widget's pages.
    int indexOf(QWidget *page) const;
    int count() const;

signals:
    void currentChanged(QWidget *page);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void tellSelected(int before, int now);

    QTabBar *bar;
    int shownTab = -1;
    QStackedWidget *stack;
};

#endif
