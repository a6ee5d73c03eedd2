#ifndef FOLDERDIALOG_H
#define FOLDERDIALOG_H

#include "BaseDlg.h"

#include <QString>

class FileBrowser;

// Picks a folder with the dialog kit's browser: Return enters the
// highlighted folder, the left soft key takes the folder shown.
class FolderDialog : public MyBaseDlg
{
    Q_OBJECT
public:
    FolderDialog(const QString &title, const QString &startDir);
    ~FolderDialog() override;

    // The folder shown when the dialog was accepted; null until then.
    QString folder;

protected:
    void accept() override;

private:
    FileBrowser *browser;
};

#endif
