#include "applisting.h"

#include "appindex.h"
#include "mimetypes.h"
#include "shownbytes.h"
#include "usermime.h"

#include <QHash>
#include <QList>

QByteArray AppListing::lines(const AppIndex &apps, QByteArrayView userMime,
                             QByteArrayView mimeTypes, QByteArrayView only)
{
    QList<qsizetype> shown;
    QList<QByteArrayView> appIds;
    for (qsizetype i = 0; i < apps.size(); ++i) {
        if (only.isEmpty() || apps.appId(i) == only) {
            shown.append(i);
            appIds.append(apps.appId(i));
        }
    }
    const QList<UserMime::Claim> claims = UserMime::findClaims(userMime, appIds);
    // Each type claimed is looked up once, however many claim it.
    QList<QByteArrayView> types;
    QHash<QByteArrayView, qsizetype> typeIndex;
    for (const UserMime::Claim &claim : claims) {
        if (claim.hasUsableType() && !typeIndex.contains(claim.type)) {
            typeIndex.insert(claim.type, types.size());
            types.append(claim.type);
        }
    }
    const QList<QList<QByteArray>> extensions = MimeTypes::extensionsOf(mimeTypes, types);

    QByteArray out;
    for (qsizetype k = 0; k < shown.size(); ++k) {
        const qsizetype i = shown.at(k);
        const UserMime::Claim &claim = claims.at(k);
        out.append(shownBytes(apps.appId(i))).append('\t').append(shownBytes(apps.name(i)));
        out.append('\t');
        out.append(apps.source(i) == AppRegistry::Card ? "card\t" : "phone\t");
        if (!claim.hasUsableType()) {
            out.append("-\t-\n");
            continue;
        }
        out.append(shownBytes(claim.type)).append('\t');
        const QList<QByteArray> &listed = extensions.at(typeIndex.value(claim.type));
        if (listed.isEmpty())
            out.append('-');
        for (qsizetype e = 0; e < listed.size(); ++e) {
            if (e > 0)
                out.append(' ');
            out.append(shownBytes(listed.at(e)));
        }
        out.append('\n');
    }
    return out;
}
