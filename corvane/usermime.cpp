/*
 * Looks up one application's claim by reading the claims file line by line from its start, and
 * appends new sections. addClaim() writes the layout that findClaim() reads: the AppID from
 * position 9, the type two lines above it.
 */
#include "usermime.h"

#include "linesplitter.h"
#include "mimetypes.h"

#include <QIODevice>

namespace {
// Width of "AppID = {", the prefix before the AppID in a claim line.
constexpr qsizetype claimIdPosition = 9;
}

bool UserMime::Claim::hasUsableType() const
{
    return found && line >= 2 && MimeTypes::isTypeName(type);
}

UserMime::Claim UserMime::findClaim(QByteArrayView userMime, QByteArrayView appId)
{
    Claim claim;
    if (appId.isEmpty())
        return claim;
    // Only the two lines before the current one are kept: the header of a
    // claim is the line two above it.
    QByteArrayView above[2];
    QByteArrayView header;
    qsizetype number = 0;
    QByteArrayView line;
    LineSplitter lines(userMime);
    for (; lines.next(&line); ++number) {
        // For AppID 12 the brace must be at position 11, so that "AppID = {123}", with a 3 there,
        // is no match.
        const qsizetype close = claimIdPosition + appId.size();
        if (line.size() > close && line[close] == '}'
            && line.sliced(claimIdPosition, appId.size()) == appId) {
            // The search goes on from here: a later claim overwrites this one.
            claim.found = true;
            claim.line = number;
            header = number >= 2 ? above[0] : QByteArrayView();
        }
        above[0] = above[1];
        above[1] = line;
    }
    if (claim.found && header.size() > 2)
        claim.type = header.sliced(1, header.size() - 2).toByteArray();
    return claim;
}

UserMime::Claim UserMime::findClaim(QIODevice *device, QByteArrayView appId)
{
    return findClaim(device->readAll(), appId);
}

QByteArray UserMime::addClaim(const QByteArray &userMime, QByteArrayView type,
                              QByteArrayView appId)
{
    QByteArray out = LineSplitter::normalized(userMime);
    // The fixed text of the four lines takes 29 bytes.
    out.reserve(out.size() + 2 * appId.size() + type.size() + 30);
    out.append('[').append(type).append("]\n");
    out.append("AppList = {").append(appId).append("};\n");
    out.append("AppID = {").append(appId).append("}\n");
    out.append('\n');
    return out;
}
