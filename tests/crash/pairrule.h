#ifndef PAIRRULE_H
#define PAIRRULE_H

// What the association directory may hold after a commit, a cut or a
// recovery: each live file its old or its new version, both of the same
// side, no copy left behind. A complete journal and its second names may
// stay (their retirement into the undo record is not synced): recovery
// only retires them again.

#include "simdisk.h"

#include <QByteArray>
#include <QString>

#include <optional>

struct PairVersions
{
    // std::nullopt: the file does not exist in that version.
    std::optional<QByteArray> oldMime, newMime, oldUser, newUser;
};

// Empty when the state keeps the rule; else what breaks it. mustBeNew: a
// success was reported, so only the new pair will do.
inline QString pairViolation(const SimDisk::State &state, const PairVersions &v, bool mustBeNew)
{
    auto sides = [&](const QByteArray &name, const std::optional<QByteArray> &oldVersion,
                     const std::optional<QByteArray> &newVersion, QString *why) {
        std::optional<QByteArray> now;
        if (state.contains(name)) {
            const SimDisk::Node &node = state.value(name);
            if (node.kind != SimDisk::File) {
                *why = QString::fromUtf8(name) + " is not a file";
                return 0;
            }
            now = node.data;
        }
        const int mask = (now == oldVersion ? 1 : 0) | (now == newVersion ? 2 : 0);
        if (!mask)
            *why = QString::fromUtf8(name) + " holds neither version: "
                    + (now ? QString::fromUtf8(now->left(80)) : QStringLiteral("<missing>"));
        return mask;
    };
    QString why;
    const int mime = sides("mime.types", v.oldMime, v.newMime, &why);
    if (!mime)
        return why;
    const int user = sides("UserMime", v.oldUser, v.newUser, &why);
    if (!user)
        return why;
    if (!(mime & user))
        return QStringLiteral("mixed pair: mime.types is %1, UserMime is %2")
                .arg(mime == 2 ? "new" : "old", user == 2 ? "new" : "old");
    if (mustBeNew && !(mime & user & 2))
        return QStringLiteral("success was reported, but the old pair is there");
    for (const char *left : {"tempmime", "tempuser"}) {
        if (state.contains(left))
            return QStringLiteral("%1 is left over").arg(left);
    }
    return QString();
}

#endif
