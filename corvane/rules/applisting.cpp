#include "applisting.h"

#include "appindex.h"
#include "mimetypes.h"
#include "shownbytes.h"
#include "usermime.h"

#include <QHash>
#include <QList>

QList<AppListing::Row> AppListing::rows(const AppIndex &apps, QByteArrayView userMime,
                                        QByteArrayView mimeTypes, QByteArrayView only,
                                        bool withOpeners)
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

    QList<Row> out;
    out.reserve(shown.size());
    for (qsizetype k = 0; k < shown.size(); ++k) {
        const qsizetype i = shown.at(k);
        const UserMime::Claim &claim = claims.at(k);
        Row row{apps.appId(i), apps.name(i), apps.source(i), {}, {}, {}};
        if (claim.hasUsableType()) {
            row.type = claim.type;
            row.extensions = extensions.at(typeIndex.value(claim.type));
        }
        for (const QByteArray &extension : std::as_const(row.extensions)) {
            if (!withOpeners)
                break;
            const QByteArray first = MimeTypes::typeListing(mimeTypes, extension);
            row.openedAs.append(first == row.type ? QByteArray() : first);
        }
        out.append(row);
    }
    return out;
}

QByteArray AppListing::lines(const AppIndex &apps, QByteArrayView userMime,
                             QByteArrayView mimeTypes, QByteArrayView only)
{
    QByteArray out;
    for (const Row &row : rows(apps, userMime, mimeTypes, only)) {
        out.append(shownBytes(row.appId)).append('\t').append(shownBytes(row.name)).append('\t');
        out.append(row.source == AppRegistry::Card ? "card\t" : "phone\t");
        if (row.type.isEmpty()) {
            out.append("-\t-\n");
            continue;
        }
        out.append(shownBytes(row.type)).append('\t');
        const QList<QByteArray> &listed = row.extensions;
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
