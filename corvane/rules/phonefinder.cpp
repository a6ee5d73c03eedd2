/*
 * Lists mounted phones. The search folders come from the environment or the usual mount places;
 * candidates() goes one level down into each, and holdsPhone() accepts a subfolder by either
 * registry file. No state is kept, so each call looks at the disk afresh.
 */
#include "phonefinder.h"

#include "phonefiles.h"

#include <QDir>
#include <QFileInfo>

namespace PhoneFinder {

QStringList searchFolders()
{
    const QString given = qEnvironmentVariable("CORVANE_PHONE_SEARCH");
    // Set but empty is not null: the list is then empty and nothing is searched.
    if (!given.isNull())
        return given.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    const QString user = qEnvironmentVariable("USER");
    QStringList folders;
    // Without a user name the per-user mount folders would be the folders of
    // every user's mounts; /mnt alone is searched then.
    if (!user.isEmpty() && !user.contains(QLatin1Char('/')))
        folders << QStringLiteral("/media/") + user << QStringLiteral("/run/media/") + user;
    folders << QStringLiteral("/mnt");
    return folders;
}

bool holdsPhone(const QString &dir)
{
    for (const QString &registry : {PhoneFiles::phoneRegistry(), PhoneFiles::cardRegistry()}) {
        if (QFileInfo(dir + registry).isFile())
            return true;
    }
    return false;
}

QStringList candidates(const QStringList &searchFolders)
{
    QStringList found;
    for (const QString &folder : searchFolders) {
        const QDir dir(folder);
        const QStringList names = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        for (const QString &name : names) {
            // Cleaned, so that a folder listed as both /mnt and /mnt/. gives each phone once.
            const QString path = QDir::cleanPath(dir.absoluteFilePath(name));
            if (holdsPhone(path) && !found.contains(path))
                found << path;
        }
    }
    return found;
}

} // namespace PhoneFinder
