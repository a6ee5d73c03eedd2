/*
 * Keeps a tab bar and a stack of pages on the same index, with the bar in charge. Calls from code
 * and the Left and Right keys caught in a page go through setCurrentPage() to the bar. The bar's
 * change signal then switches the stack, carries the focus over and emits currentChanged. addTab()
 * silences that signal, so it sets up the first page itself.
 */
#include "znavtabwidget.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

ZNavTabWidget::ZNavTabWidget(int /*type*/, bool /*flag1*/, bool /*flag2*/, QWidget *parent,
                             const char *name, int /*classId*/)
    : ZNavTabWidget(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
}

ZNavTabWidget::ZNavTabWidget(QWidget *parent)
    : QWidget(parent), bar(new QTabBar(this)), stack(new QStackedWidget(this))
{
    bar->setObjectName(QStringLiteral("ezxTabBar"));
    bar->setExpanding(true);
    bar->setDrawBase(false);
    bar->setIconSize(QSize(24, 24));
    // The keys stay with the page; Left and Right reach the bar through it.
    bar->setFocusPolicy(Qt::NoFocus);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(bar);
    column->addWidget(stack, 1);
    connect(bar, &QTabBar::currentChanged, this, [this](int index) {
        // The signal carries the new index alone, so shownTab holds the old one until both tabs
        // have been reported.
        tellSelected(shownTab, index);
        shownTab = index;
        // Read before the switch, which hides the old page and takes its focus away.
        const bool hadFocus = stack->currentWidget() && stack->currentWidget()->hasFocus();
        stack->setCurrentIndex(index);
        QWidget *page = stack->currentWidget();
        if (page && hadFocus)
            page->setFocus(Qt::TabFocusReason);
        emit currentChanged(page);
    });
}

ZNavTabWidget::~ZNavTabWidget() = default;

int ZNavTabWidget::addTab(QWidget *page, const QIcon &iconSet, const QString &label)
{
    // QTabBar signals the first tab as a change; pages are added before anyone listens.
    const QSignalBlocker blocker(bar);
    // Page and tab are both appended, so a page has the same index in the stack as its tab has in
    // the bar.
    stack->addWidget(page);
    page->installEventFilter(this);
    const int index = bar->addTab(iconSet, label);
    if (stack->count() == 1) {
        stack->setCurrentIndex(0);
        shownTab = 0;
    }
    return index;
}

void ZNavTabWidget::setTabAccessibleName(int index, const QString &name)
{
    bar->setAccessibleTabName(index, name);
}

// The tab that is current is the selected one to a screen reader.
void ZNavTabWidget::tellSelected(int before, int now)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleInterface *tabs = QAccessible::queryAccessibleInterface(bar);
    // The tab left and the tab entered each get an event; the state in it marks what changed, not
    // the new value.
    for (int index : {before, now}) {
        QAccessibleInterface *tab = tabs ? tabs->child(index) : nullptr;
        if (!tab || before == now)
            continue;
        QAccessible::State selected;
        selected.selected = true;
        QAccessibleStateChangeEvent event(tab, selected);
        QAccessible::updateAccessibility(&event);
    }
}

int ZNavTabWidget::currentPageIndex() const
{
    return bar->currentIndex();
}

void ZNavTabWidget::setCurrentPage(int index)
{
    if (index >= 0 && index < bar->count())
        bar->setCurrentIndex(index);
}

QWidget *ZNavTabWidget::currentPage() const
{
    return stack->currentWidget();
}

int ZNavTabWidget::indexOf(QWidget *page) const
{
    return page ? stack->indexOf(page) : -1;
}

int ZNavTabWidget::count() const
{
    return bar->count();
}

bool ZNavTabWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && watched == stack->currentWidget()) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // A key that a child of the page ignores is passed up and arrives here too. At either end
        // the target, such as -1 from tab 0, is refused by setCurrentPage(), and the key is still
        // used up.
        if (key == Qt::Key_Left || key == Qt::Key_Right) {
            setCurrentPage(currentPageIndex() + (key == Qt::Key_Left ? -1 : 1));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
