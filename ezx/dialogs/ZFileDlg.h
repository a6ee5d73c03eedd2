#ifndef ZFILEDLG_H
#define ZFILEDLG_H

#include "BaseDlg.h"

#include <QString>

class FileBrowser;
class ZMultiLineEdit;

// Picks an existing file. The dialog opens in "/"; it opens no file itself,
// it only hands back what was picked.
class ZFileOpenDialog : public MyBaseDlg
{
    Q_OBJECT
public:
    ZFileOpenDialog();
    ~ZFileOpenDialog() override;

    // Set by Accept, for the owner to read after exec(); null until then.
    // The picked file's full path, empty when none was picked.
    QString fileName;
    // The directory shown when the dialog was accepted.
    QString dirPath;

protected:
    void accept() override;

private:
    FileBrowser *browser;
};

// Asks for a file name and a directory. It creates no file itself.
class ZFileSaveDialog : public MyBaseDlg
{
    Q_OBJECT
public:
    ZFileSaveDialog();
    ~ZFileSaveDialog() override;

    // Set by Accept, for the owner to read after exec(); null until then.
    // The name exactly as typed (not a path).
    QString fileName;
    // The directory shown when the dialog was accepted.
    QString dirPath;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    // Refuses an empty name with a message and stays open.
    void accept() override;

private:
    ZMultiLineEdit *nameEdit;
    FileBrowser *browser;
};

#endif
