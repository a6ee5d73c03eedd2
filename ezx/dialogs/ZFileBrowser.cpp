#include "ZFileBrowser.h"

#include "res_icon_reader.h"
#include "zlistboxitem.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QPixmap>
#include <QStringList>

#include <utility>

FileBrowser::FileBrowser(const QString &filter, QString layout, QWidget *parent, unsigned int flags,
                         int classId)
    : ZListBox(layout, parent, flags, classId), pickedFile(QLatin1String("")), filter(filter)
{
    setDir(QDir::currentPath());
    connect(this, &ZListBox::highlighted, this, &FileBrowser::itemHighlighted);
    connect(this, &ZListBox::selected, this, &FileBrowser::itemSelected);
    connect(this, &ZListBox::clicked, this, &FileBrowser::itemClicked);
}

FileBrowser::~FileBrowser() = default;

void FileBrowser::setDir(const QString &path)
{
    clear();

    // QDir::isReadable() says yes for a readable file, and a directory must
    // also be searchable to be listed with its entries' types.
    const QFileInfo info(path);
    if (!info.isDir() || !info.isReadable() || !info.isExecutable())
        return;

    // One pass over the directory gives both kinds: every directory whatever
    // its name (AllDirs), the files that match the filter, and the hidden
    // ones of both (Hidden). Qt lists "." and ".." as the directory has them.
    // A pass per kind would read a large directory twice for the same
    // result.
    QDirIterator entries(path, QDir::nameFiltersFromString(filter),
                         QDir::Dirs | QDir::Files | QDir::AllDirs | QDir::Hidden);

    // Set before the rows go in: the list highlights its first row as soon as
    // it has one, and that row's path must be joined to the new directory.
    currentDir = QDir(path).canonicalPath();

    QStringList dirNames;
    QStringList fileNames;
    while (entries.hasNext()) {
        entries.next();
        (entries.fileInfo().isDir() ? dirNames : fileNames) << entries.fileName();
    }
    // Each kind is shown sorted by character code, case-sensitive, and the
    // directory comes unsorted: under that order no two names of one
    // directory tie, so a sort by QDir before it could change nothing.
    dirNames.sort(Qt::CaseSensitive);
    fileNames.sort(Qt::CaseSensitive);

    // One picture of each kind for all the rows.
    const RES_ICON_Reader icons;
    const QPixmap folderIcon = icons.getIcon(QStringLiteral("FMMS_Personal_Folder_S.gif"), false);
    const QPixmap fileIcon = icons.getIcon(QStringLiteral("FMMS_Personal_File_S.gif"), false);

    bool sawParent = false;
    for (const QString &name : std::as_const(dirNames))
        addRow(name, folderIcon, &sawParent);
    for (const QString &name : std::as_const(fileNames))
        addRow(name, fileIcon, &sawParent);

    // Only for a file system that does not list "..".
    if (!sawParent && currentDir != QLatin1String("/") && currentDir.size() > 1) {
        auto *row = new ZListBoxItem(this, QStringLiteral("%I%M"));
        row->setPixmap(0, folderIcon);
        row->appendSubItem(1, QStringLiteral(".."), false, nullptr);
        insertItem(row, 0, true);
    }
}

void FileBrowser::addRow(const QString &name, const QPixmap &icon, bool *sawParent)
{
    if (name == QLatin1String("."))
        return;
    if (name == QLatin1String(".."))
        *sawParent = true;
    auto *row = new ZListBoxItem(this, QStringLiteral("%I%M"));
    row->setPixmap(0, icon);
    row->appendSubItem(1, name, false, nullptr);
    insertItem(row, -1, true);
}

// Joined without normalising: in "/" a name becomes "//name".
QString FileBrowser::pathOf(const ZListBoxItem *row, bool highlight) const
{
    return currentDir + QLatin1Char('/') + row->getSubItemText(1, 0, highlight);
}

void FileBrowser::itemHighlighted(int index)
{
    // The list also reports that no row is current any more.
    const ZListBoxItem *row = item(index);
    if (!row)
        return;
    const QString path = pathOf(row, true);
    if (QFileInfo(path).isFile()) {
        pickedFile = path;
        emit picked(path);
        emit isFilePicked(true);
    } else {
        pickedFile = QLatin1String("");
        emit isFilePicked(false);
    }
}

void FileBrowser::itemSelected(int index)
{
    const ZListBoxItem *row = item(index);
    if (!row)
        return;
    const QString path = pathOf(row, false);
    const QFileInfo info(path);
    if (info.isDir()) {
        clear();
        setDir(path);
    } else if (info.isFile()) {
        pickedFile = path;
    }
}

void FileBrowser::itemClicked(ZListBoxItem *row)
{
    if (!row)
        return;
    const QString path = pathOf(row, false);
    if (QFileInfo(path).isDir())
        setDir(path);
}
