#ifndef FOLDERDIALOG_H
#define FOLDERDIALOG_H

#include "BaseDlg.h"

#include <QString>

class FileBrowser;

// Picks a folder with the dialog kit's browser: Return enters the
// highlighted folder, the left soft key takes the folder shown, the right
// one or Escape cancels.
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
    // Escape cancels, as in the framework's dialogs.
    void keyPressEvent(QKeyEvent *event) override;

private:
    FileBrowser *browser;
};

#endif
