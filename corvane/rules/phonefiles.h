#ifndef PHONEFILES_H
#define PHONEFILES_H

#include "phoneroot.h"

#include <QString>

// The application manager's files, as phone paths: every use maps them
// below the phone root (ezxPhonePath).
namespace PhoneFiles {

inline QString cardRegistry()
{
    return QStringLiteral("/mmc/mmca1/.system/java/CardRegistry");
}

inline QString phoneRegistry()
{
    return QStringLiteral("/ezxlocal/download/appwrite/am/UserRegistry");
}

// The association directory: UserMime, mime.types, their copies, the
// commit's journal and lock, and the lookup's log.
inline QString associationDirectory()
{
    return QStringLiteral("/ezxlocal/download/appwrite/am/");
}

// The association directory and its files where this run finds them:
// below the phone root (--root), as host paths.
inline QString hostAssociationDirectory()
{
    return ezxPhonePath(associationDirectory());
}

inline QString hostAssociationFile(const char *name)
{
    return hostAssociationDirectory() + QLatin1String(name);
}

} // namespace PhoneFiles

#endif
