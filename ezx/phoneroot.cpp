#include "phoneroot.h"

namespace {
QString &root()
{
    static QString r;
    return r;
}
}

void ezxSetPhoneRoot(const QString &hostDir)
{
    QString dir = hostDir;
    while (dir.endsWith(QLatin1Char('/')))
        dir.chop(1);
    root() = dir;
}

QString ezxPhoneRoot()
{
    return root().isEmpty() ? QStringLiteral("/") : root();
}

QString ezxPhonePath(const QString &phonePath)
{
    if (root().isEmpty() || !phonePath.startsWith(QLatin1Char('/')))
        return phonePath;
    return root() + phonePath;
}
