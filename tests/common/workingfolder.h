#ifndef WORKINGFOLDER_H
#define WORKINGFOLDER_H

#include <QDir>
#include <QString>
#include <QTemporaryDir>

// A new temporary folder that is the working directory while it lives: the
// dialogs resolve bare file names ("folder.png") and open their browsers
// there. The working directory before it is given back, then the folder
// removed. Made in a test's init() and dropped in its cleanup(), so that
// no test function sees another's files.
class WorkingFolder
{
public:
    WorkingFolder() : before(QDir::currentPath())
    {
        if (dir.isValid())
            entered = QDir::setCurrent(dir.path());
    }
    ~WorkingFolder() { QDir::setCurrent(before); }
    WorkingFolder(const WorkingFolder &) = delete;
    WorkingFolder &operator=(const WorkingFolder &) = delete;

    bool isValid() const { return dir.isValid() && entered; }
    QString path() const { return dir.path(); }
    QString filePath(const QString &name) const { return dir.filePath(name); }

private:
    QTemporaryDir dir;
    QString before;
    bool entered = false;
};

#endif
