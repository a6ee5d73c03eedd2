/*
 * Reads both live files, works out their new bytes in memory and hands them to one commit() call,
 * so a refusal before it returns with no change requested. Each fingerprint comes from the same
 * readLive() as the old bytes and travels with the new contents in its change.
 */
#include "applysteps.h"

#include "mimetypes.h"
#include "usermime.h"

Commit::Result applyAssociation(PosixIo *io, const QString &directory,
                                const Association &association, QString *error)
{
    Commit commit(directory, io);
    // As the window does before its lookup: whatever is reported, the
    // commit itself recovers again and refuses if it must.
    QString report;
    commit.recover(&report);
    QByteArray userMime;
    Commit::Fingerprint userPrint;
    if (!commit.readLive("UserMime", &userMime, &userPrint, error))
        return Commit::Refused;
    const UserMime::Claim claim = UserMime::findClaim(userMime, association.appId);

    QByteArray mimeTypes;
    Commit::Fingerprint mimePrint;
    if (!commit.readLive("mime.types", &mimeTypes, &mimePrint, error))
        return Commit::Refused;

    QList<Commit::Change> changes;
    // An AppID already claimed keeps its type, so mime.types changes alone. Otherwise the type
    // made from the description goes into both files, which ties them together.
    if (claim.found) {
        if (!claim.hasUsableType()) {
            *error = QStringLiteral("the claim names no usable type");
            return Commit::Refused;
        }
        changes.append({"mime.types", "tempmime", mimePrint,
                        MimeTypes::addExtension(mimeTypes, claim.type, association.extension)});
    } else {
        const QByteArray type = MimeTypes::typeFor(association.description);
        changes.append({"mime.types", "tempmime", mimePrint,
                        MimeTypes::addType(mimeTypes, type, association.extension)});
        changes.append({"UserMime", "tempuser", userPrint,
                        UserMime::addClaim(userMime, type, association.appId)});
    }
    return commit.commit(changes, error);
}
