#ifndef RES_ICON_READER_H
#define RES_ICON_READER_H

#include <QPixmap>
#include <QString>

// The system icon set, looked up by the icon's file name. The icons are
// drawn for this framework and built in; a few names fall back to the
// desktop's icon theme. An unknown name gives an empty pixmap.
class RES_ICON_Reader
{
public:
    RES_ICON_Reader();
    ~RES_ICON_Reader();

    QPixmap getIcon(const QString &name, bool flag = false) const;
};

#endif
