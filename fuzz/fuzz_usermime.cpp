// The claims file: lookup and writer on any bytes. The input's first line
// is the AppID, its second the description, the rest the file.

#include "fuzzcheck.h"
#include "mimetypes.h"
#include "usermime.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArrayView input(reinterpret_cast<const char *>(data), qsizetype(size));
    const QByteArray appId = takeLine(&input);
    const QByteArray description = takeLine(&input);
    const QByteArray file = input.toByteArray();

    const QList<QByteArray> lines = splitLines(file);
    const UserMime::Claim claim = UserMime::findClaim(file, appId);
    FUZZ_CHECK(!claim.found || (claim.line >= 0 && claim.line < lines.size()));
    FUZZ_CHECK(claim.found || claim.type.isEmpty());
    // Asked among others (prefixes of it and itself twice), findClaims
    // answers for each as findClaim does.
    const QList<QByteArrayView> asked{appId, QByteArrayView(appId).first(appId.size() / 2), "",
                                      appId};
    const QList<UserMime::Claim> claims = UserMime::findClaims(file, asked);
    FUZZ_CHECK(claims.size() == asked.size());
    for (qsizetype i = 0; i < asked.size(); ++i) {
        const UserMime::Claim one = UserMime::findClaim(file, asked.at(i));
        FUZZ_CHECK(claims.at(i).found == one.found && claims.at(i).line == one.line
                   && claims.at(i).type == one.type);
    }

    const QByteArray type = MimeTypes::typeFor(description);
    const QByteArray copy = UserMime::addClaim(file, type, appId);
    // The copy holds every line of the file in its order, then the section.
    const QList<QByteArray> out = splitLines(copy);
    FUZZ_CHECK(copy.endsWith('\n'));
    if (!appId.contains('\r') && !type.contains('\r')) {
        FUZZ_CHECK(out.size() == lines.size() + 4);
        FUZZ_CHECK(out.mid(0, lines.size()) == lines);
        FUZZ_CHECK(out.at(lines.size()) == '[' + type + ']');
        FUZZ_CHECK(out.at(lines.size() + 2) == "AppID = {" + appId + '}');
        FUZZ_CHECK(out.last().isEmpty());
        // The new claim is found, with its type.
        if (!appId.isEmpty()) {
            const UserMime::Claim added = UserMime::findClaim(copy, appId);
            FUZZ_CHECK(added.found && added.line == lines.size() + 2 && added.type == type);
        }
    }
    return 0;
}
