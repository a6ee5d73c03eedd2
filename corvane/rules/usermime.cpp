#include "usermime.h"

#include "linesplitter.h"
#include "mimetypes.h"

#include <QIODevice>

#include <algorithm>
#include <cstring>

namespace {
// Width of "AppID = {", the prefix before the AppID in a claim line.
constexpr qsizetype claimIdPosition = 9;
} // namespace

bool UserMime::Claim::hasUsableType() const
{
    return found && line >= 2 && MimeTypes::isTypeName(type);
}

namespace {

// The line of `text` that starts at `start`, as LineSplitter cuts it.
QByteArrayView lineAt(QByteArrayView text, const char *start)
{
    QByteArrayView line;
    LineSplitter(QByteArrayView(start, text.data() + text.size() - start)).next(&line);
    return line;
}

// The start of the line before the line that starts at `lineStart`.
const char *previousLineStart(const char *begin, const char *lineStart)
{
    const char *p = lineStart - 1; // the line feed that ends the line before
    while (p > begin && p[-1] != '\n')
        --p;
    return p;
}

} // namespace

// The claims file is searched for the AppID itself, not walked line by
// line: of a large file only the few lines that hold the AppID are looked
// at, and the lines are counted with one pass of std::count.
UserMime::Claim UserMime::findClaim(QByteArrayView userMime, QByteArrayView appId)
{
    Claim claim;
    // A line never holds a line feed, so an AppID with one matches nothing.
    if (appId.isEmpty() || appId.contains('\n'))
        return claim;
    const char *const begin = userMime.data();
    const char *const end = begin + userMime.size();
    const char *counted = begin; // line feeds before it are in `lines`
    qsizetype lines = 0;
    const char *claimLine = nullptr;
    const char *from = begin + std::min<qsizetype>(claimIdPosition, userMime.size());
    while (from < end) {
        const char *hit = static_cast<const char *>(
                memmem(from, size_t(end - from), appId.data(), size_t(appId.size())));
        if (!hit)
            break;
        from = hit + 1;
        // At position 9 of its line, and followed by the closing brace on
        // the same line ('}' is no line terminator).
        const char *lineStart = hit - claimIdPosition;
        const char *close = hit + appId.size();
        if ((lineStart == begin || lineStart[-1] == '\n')
            && !std::memchr(lineStart, '\n', claimIdPosition) && close < end && *close == '}') {
            lines += std::count(counted, lineStart, '\n');
            counted = lineStart;
            claim.found = true;
            claim.line = lines;
            claimLine = lineStart;
        }
    }
    if (claim.found && claim.line >= 2) {
        const char *header = previousLineStart(begin, previousLineStart(begin, claimLine));
        claim.type = headerType(lineAt(userMime, header)).toByteArray();
    }
    return claim;
}

namespace {

// FNV-1a, which a text's hash can be grown by a byte at a time.
constexpr quint64 hashStart = 14695981039346656037ull;
inline quint64 hashed(quint64 hash, char byte)
{
    return (hash ^ quint8(byte)) * 1099511628211ull;
}

} // namespace

QList<UserMime::Claim> UserMime::findClaims(QByteArrayView userMime,
                                            const QList<QByteArrayView> &appIds)
{
    std::vector<bool> lengths;
    for (const QByteArrayView appId : appIds) {
        if (size_t(appId.size()) >= lengths.size())
            lengths.resize(size_t(appId.size()) + 1);
        lengths[size_t(appId.size())] = true;
    }
    const ClaimIndex index(userMime, lengths);
    QList<Claim> out(appIds.size());
    for (qsizetype i = 0; i < appIds.size(); ++i) {
        const qsizetype found = index.find(appIds.at(i));
        if (found >= 0)
            out[i] = index.claim(found);
    }
    return out;
}

// findClaim's rule, applied to every line once: a line holds the claim of
// each AppID that fills it from position 9 up to one of its closing braces.
// The bytes from position 9 are hashed as they come, and a candidate is
// kept at a brace only where it has a wanted length, so that a line costs
// its length and at most one candidate for each length asked for.
UserMime::ClaimIndex::ClaimIndex(QByteArrayView userMime, const std::vector<bool> &wantedLengths)
{
    const char *const begin = userMime.data();
    const char *const end = begin + userMime.size();
    qsizetype number = 0;
    for (const char *line = begin; line < end; ++number) {
        const char *lf = static_cast<const char *>(std::memchr(line, '\n', size_t(end - line)));
        const char *const lineEnd = lf ? lf : end;
        const char *const id = line + claimIdPosition;
        if (lineEnd - line > claimIdPosition + 1
            && std::memchr(id + 1, '}', size_t(lineEnd - id - 1))) {
            // A candidate is never empty and never holds a line feed: an
            // empty AppID, or one with a line feed, matches nothing.
            qsizetype claim = -1;
            quint64 hash = hashStart;
            for (const char *p = id; p < lineEnd; ++p) {
                const size_t size = size_t(p - id);
                if (*p == '}' && size > 0 && size < wantedLengths.size() && wantedLengths[size]) {
                    if (claim < 0) {
                        Claim found;
                        found.found = true;
                        found.line = number;
                        if (number >= 2) {
                            const char *header =
                                    previousLineStart(begin, previousLineStart(begin, line));
                            found.type = headerType(lineAt(userMime, header)).toByteArray();
                        }
                        claim = lineClaims.size();
                        lineClaims.append(found);
                    }
                    candidates.append(Candidate{hash, id, qsizetype(size), claim, -1});
                }
                hash = hashed(hash, *p);
            }
        }
        line = lineEnd + 1;
    }
    // Buckets for at most two candidates each on the average; each holds
    // its candidates latest line first, so that the first match is the
    // last line, as findClaim takes it.
    qsizetype count = 16;
    while (count < candidates.size())
        count *= 2;
    buckets = QList<qsizetype>(count, -1);
    for (qsizetype c = 0; c < candidates.size(); ++c) {
        qsizetype &head = buckets[bucketOf(candidates.at(c).hash)];
        candidates[c].next = head;
        head = c;
    }
}

qsizetype UserMime::ClaimIndex::bucketOf(quint64 hash) const
{
    return qsizetype((hash ^ (hash >> 29)) & quint64(buckets.size() - 1));
}

qsizetype UserMime::ClaimIndex::find(QByteArrayView appId) const
{
    if (appId.isEmpty())
        return -1;
    quint64 hash = hashStart;
    for (char byte : appId)
        hash = hashed(hash, byte);
    for (qsizetype c = buckets.at(bucketOf(hash)); c >= 0; c = candidates.at(c).next) {
        const Candidate &candidate = candidates.at(c);
        if (candidate.hash == hash && candidate.size == appId.size()
            && std::memcmp(candidate.start, appId.data(), size_t(appId.size())) == 0)
            return candidate.claim;
    }
    return -1;
}

namespace {

// Every claim line of the file, in order, to visit: its AppID, its number
// and the type of its header.
void forEachClaimLine(QByteArrayView userMime,
                      const std::function<void(QByteArrayView appId, qsizetype number,
                                               QByteArrayView type)> &visit)
{
    // The two lines before the current one: a claim's header is two above.
    QByteArrayView before[2];
    qsizetype number = 0;
    QByteArrayView line;
    LineSplitter lines(userMime);
    for (; lines.next(&line); ++number) {
        if (line.startsWith("AppID = {") && line.endsWith('}')
            && line.size() > claimIdPosition + 1) {
            visit(line.sliced(claimIdPosition, line.size() - claimIdPosition - 1), number,
                  number >= 2 ? UserMime::headerType(before[0]) : QByteArrayView());
        }
        before[0] = before[1];
        before[1] = line;
    }
}

} // namespace

QList<UserMime::ClaimLine> UserMime::claims(QByteArrayView userMime)
{
    QList<ClaimLine> out;
    forEachClaimLine(userMime, [&out](QByteArrayView appId, qsizetype number, QByteArrayView type) {
        ClaimLine found;
        found.appId = appId.toByteArray();
        found.claim.found = true;
        found.claim.line = number;
        found.claim.type = type.toByteArray();
        out.append(found);
    });
    return out;
}

QList<QByteArray> UserMime::claimantsOf(QByteArrayView userMime, QByteArrayView type)
{
    QList<QByteArray> out;
    forEachClaimLine(userMime, [&](QByteArrayView appId, qsizetype, QByteArrayView claimType) {
        if (claimType == type)
            out.append(appId.toByteArray());
    });
    return out;
}

// The claim takes its type from the line two above it whatever that line
// is; only a real header gives one, so that "junk" there never becomes the
// type "un".
QByteArrayView UserMime::headerType(QByteArrayView line)
{
    if (line.size() <= 2 || line.front() != '[' || line.back() != ']')
        return {};
    return line.sliced(1, line.size() - 2);
}

void UserMime::check(QByteArrayView userMime, const FormatProblem::Sink &report)
{
    QByteArrayView before[2];
    qsizetype number = 0;
    QByteArrayView line;
    LineSplitter lines(userMime);
    for (; lines.next(&line); ++number) {
        if (line.startsWith("AppID = {")) {
            if (!line.endsWith('}')) {
                report({number, "AppID line without its closing brace"});
            } else if (line.size() > claimIdPosition + 1) {
                const QByteArray appId =
                        line.sliced(claimIdPosition, line.size() - claimIdPosition - 1)
                                .toByteArray();
                const QByteArrayView type = number >= 2 ? headerType(before[0]) : QByteArrayView();
                if (number < 2)
                    report({number,
                            "the claim of " + appId
                                    + " has no header two lines above it (no usable type)"});
                else if (type.isEmpty())
                    report({number - 2,
                            "not a [type] header, so the claim of " + appId + " on line "
                                    + QByteArray::number(number + 1)
                                    + " has no usable type: " + before[0].toByteArray()});
                else if (!MimeTypes::isTypeName(type))
                    report({number - 2,
                            "the type of the claim of " + appId
                                    + " holds a blank or a tab (no usable type)"});
            }
        }
        before[0] = before[1];
        before[1] = line;
    }
}

UserMime::Claim UserMime::findClaim(QIODevice *device, QByteArrayView appId)
{
    return findClaim(device->readAll(), appId);
}

QByteArray UserMime::addClaim(const QByteArray &userMime, QByteArrayView type, QByteArrayView appId)
{
    QByteArray out = LineSplitter::normalized(userMime);
    out.reserve(out.size() + 2 * appId.size() + type.size() + 30);
    out.append('[').append(type).append("]\n");
    out.append("AppList = {").append(appId).append("};\n");
    out.append("AppID = {").append(appId).append("}\n");
    out.append('\n');
    return out;
}
