#ifndef ZOPTIONSMENU_H
#define ZOPTIONSMENU_H

#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QWidget>

class QVBoxLayout;

// The options menu of a soft key. It opens inside its window, above the
// soft-key bar, and lists its entries and separators in index order. Up and
// Down move, Return (or the left soft key) chooses, Escape (or the right
// soft key) closes. Choosing an entry closes the menu and calls the slot
// connected to its id; getActiveItemId() gives that id.
class ZOptionsMenu : public QWidget
{
    Q_OBJECT
public:
    // rect, flags and classId are accepted for the callers' sake.
    ZOptionsMenu(const QRect &rect, QWidget *parent, const char *name = nullptr,
                 unsigned int flags = 0, int classId = 0);
    ~ZOptionsMenu() override;

    // index -1 (or past the end) appends. icon may be null. submenu and flag
    // are accepted for the callers' sake. Returns the id.
    int insertItem(const QString &text, ZOptionsMenu *submenu, const QPixmap *icon,
                   bool flag = true, int id = -1, int index = -1);
    // The same with the icon's file, read when the menu is first drawn: a
    // program starts without decoding pictures for a menu not yet open.
    int insertItem(const QString &text, const QString &iconFile, int id, int index);
    int insertSeparator(int id = -1, int index = -1);
    // slot as given by SLOT(); a slot without arguments.
    bool connectItem(int id, const QObject *receiver, const char *slot);
    void setItemSpacing(int spacing);

    int getActiveItemId() const;

    int count() const;
    int idAt(int index) const;
    QString textAt(int index) const;
    bool isSeparatorAt(int index) const;
    // The highlighted row, -1 when none.
    int currentIndex() const;
    // The first row shown: a menu taller than its window scrolls.
    int firstShownIndex() const;

    // Opens the menu over the window it belongs to.
    void popup();
    bool isOpen() const;
    // Chooses the highlighted entry, as Return does.
    void chooseCurrent();
    // Chooses entry index, as a click on it does; a separator does nothing.
    void chooseAt(int index);
    // Where row index is drawn, in the menu's coordinates; empty while the
    // menu is closed or the row is scrolled out of its panel.
    QRect itemRect(int index) const;
    void closeMenu();

signals:
    void shown();
    void hidden();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    struct Entry
    {
        int id;
        QString text;
        QPixmap icon;
        bool separator;
        QPointer<QObject> receiver;
        QByteArray slot;
        QString iconFile = QString(); // read into icon when first drawn
    };
    static QPixmap menuIcon(const QPixmap &picture);
    void moveCurrent(int step);
    // Tells assistive technology which entry is highlighted.
    void announceCurrent();
    void scrollToCurrent();
    void choose(int index);
    int rowAt(const QPoint &pos) const;
    QRect panelRect() const;
    int rowHeight(int index) const;
    int panelWidth() const;

    QList<Entry> entries;
    int current = -1;
    int first = 0; // the first row shown
    int activeId = -1;
    int spacing = 4;
    QPointer<QWidget> bar;
    QPointer<QWidget> focusBefore;
};

#endif
