#ifndef ZLISTBOX_H
#define ZLISTBOX_H

#include "zlistboxitem.h"

#include <QAccessible>
#include <QListView>

#include <memory>

class ZListBoxModel;
class ZListBoxSource;

// A list of icon-and-text rows. Up and Down move the highlight, Return is
// the select key. Signals: highlighted(int) when the current row changes,
// selected(int) and returnPressed(item) on the select key, clicked(item)
// on a mouse click.
class ZListBox : public QListView
{
    Q_OBJECT
public:
    // layout, flags and classId are accepted for the callers' sake.
    explicit ZListBox(const QString &layout, QWidget *parent = nullptr, unsigned int flags = 0,
                      int classId = 0);
    explicit ZListBox(QWidget *parent = nullptr);
    ~ZListBox() override;

    // index -1 (or past the end) appends, 0 puts on top. The list owns the
    // item. The first row of an empty list becomes current.
    void insertItem(ZListBoxItem *item, int index = -1, bool autoHighlight = true);
    // The item of row index, null past the end. A source's row is made when
    // first asked for (drawn, or by this) and kept.
    ZListBoxItem *item(int index) const;
    int count() const;
    // Drops every row, and the source.
    void clear();
    // Replaces every row with the source's rows, made one by one when first
    // shown or asked for; items inserted later go after them. The first row
    // becomes current. The source must not change while the list shows it.
    void setItemSource(std::shared_ptr<const ZListBoxSource> source);
    // -1 when no row is current.
    int currentItem() const;
    // An index past the end, or below 0, leaves no row current.
    void setCurrentItem(int index, bool highlight = true);
    // Makes row index current and selects it, as the select key does on
    // the current row.
    void activate(int index);

    // The rows a user sees, when some are hidden (a filter's): how many,
    // the place of row index among them (-1 for a hidden row), and the row
    // at such a place (-1 past the end). A screen reader counts and names
    // rows by these.
    int shownCount() const;
    int shownPosition(int index) const;
    int shownRow(int position) const;

signals:
    void highlighted(int index);
    void selected(int index);
    void clicked(ZListBoxItem *item);
    void returnPressed(ZListBoxItem *item);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void selectionChanged(const QItemSelection &selected,
                          const QItemSelection &deselected) override;

private:
    // again: told even if the row told last has it still (the list took the
    // focus back); otherwise a row is told once while it keeps the focus.
    void tellFocusLater(bool again = false);

    ZListBoxModel *rows;
    bool focusTellPending = false;
    bool focusTellAgain = false;
    QAccessible::Id focusTold = 0;
};

#endif
