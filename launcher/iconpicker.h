#ifndef ICONPICKER_H
#define ICONPICKER_H

#include "zphonedialog.h"

#include <QString>

class FileBrowser;
class QLabel;

// Picks a row's icon: a phone dialog over the window, titled, with OK and
// Cancel, listing the settings folder first, and the picture of the file
// highlighted shown under the list.
class IconPicker : public ZPhoneDialog
{
    Q_OBJECT
public:
    IconPicker(const QString &startFolder, QWidget *parent);
    ~IconPicker() override;

    // The file highlighted when OK was chosen; empty when none was.
    QString fileName() const { return picked; }
    // What the preview shows: the picture, or a word of why not.
    bool showsPicture() const;

private:
    void preview(const QString &path);

    FileBrowser *browser;
    QLabel *picture;
    QString picked;
};

#endif
