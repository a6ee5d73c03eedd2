#include "res_icon_reader.h"

#include <QFile>
#include <QFileInfo>
#include <QIcon>

RES_ICON_Reader::RES_ICON_Reader() = default;
RES_ICON_Reader::~RES_ICON_Reader() = default;

QPixmap RES_ICON_Reader::getIcon(const QString &name, bool /*flag*/) const
{
    if (name.isEmpty() || name.contains(QLatin1Char('/')))
        return QPixmap();
    const QString builtIn = QStringLiteral(":/ezx/icons/") + name;
    if (QFile::exists(builtIn))
        return QPixmap(builtIn);
    // Other names are tried in the desktop's icon theme, without their
    // extension ("utilities-terminal.png" is the theme's utilities-terminal).
    const QIcon themed = QIcon::fromTheme(QFileInfo(name).completeBaseName());
    return themed.isNull() ? QPixmap() : themed.pixmap(24, 24);
}
