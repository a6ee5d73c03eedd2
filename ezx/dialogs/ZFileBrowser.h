#ifndef ZFILEBROWSER_H
#define ZFILEBROWSER_H

#include "zlistbox.h"

#include <QString>

class ZListBoxItem;
class QPixmap;

// A list of one directory: its subdirectories, then its files that match the
// name filter, each sorted by character code. Select or click a directory
// row to enter it; moving the highlight onto a file row picks that file.
class FileBrowser : public ZListBox
{
    Q_OBJECT
public:
    // classId stands for the platform's widget class id; the list ignores it.
    FileBrowser(const QString &filter, QString layout, QWidget *parent = nullptr,
                unsigned int flags = 0, int classId = 0);
    ~FileBrowser() override;

    // Replaces the rows with the listing of path. A path that is not a
    // readable directory leaves the list empty and currentDir unchanged.
    void setDir(const QString &path);

    // Read by the dialogs when they are accepted; written only by the browser.
    // The canonical path of the directory last listed; null before that.
    QString currentDir;
    // The full path of the picked file, or empty.
    QString pickedFile;

signals:
    void picked(const QString &path);
    void isFilePicked(bool isFile);

private slots:
    void itemHighlighted(int index);
    void itemSelected(int index);
    void itemClicked(ZListBoxItem *row);

private:
    void addRow(const QString &name, const QPixmap &icon, bool *sawParent);
    QString pathOf(const ZListBoxItem *row, bool highlight) const;

    QString filter;
};

#endif
