/*
 * Joins the applications of an AppIndex with the types they claim in the user's MIME text and with
 * the extensions the type table gives those types. rows() returns the result as structures,
 * write() streams it as tab-separated lines through a buffer, and lines() gathers what write()
 * sends into one array. Both rows() and write() first collect the distinct usable types, look up
 * their extensions in a single call, and only then go through the applications in index order.
 */
#include "applisting.h"

#include "appindex.h"
#include "mimetypes.h"
#include "shownbytes.h"
#include "usermime.h"

#include <QHash>
#include <QList>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// Collects the pieces of the lines and hands them on when it is full.
class Pieces
{
public:
    explicit Pieces(const AppListing::Sink &sink) : sink(sink) { }
    // The last, partly filled piece goes out here, so the sink has everything only once the object
    // is destroyed.
    ~Pieces() { flush(); }

    Pieces &append(QByteArrayView bytes)
    {
        if (used + bytes.size() > Size)
            flush();
        // Too large for even an empty buffer, so it goes straight to the sink. The flush above has
        // already run in this case, which keeps the output in order.
        if (bytes.size() > Size) {
            sink(bytes);
            return *this;
        }
        std::memcpy(buffer + used, bytes.data(), size_t(bytes.size()));
        used += bytes.size();
        return *this;
    }
    Pieces &append(char c) { return append(QByteArrayView(&c, 1)); }
    // A field of a file, as shownBytes() shows it; copied only where it
    // has something to show otherwise.
    Pieces &appendShown(QByteArrayView bytes)
    {
        return shownAsIs(bytes) ? append(bytes) : append(shownBytes(bytes));
    }
    // A line ends: the lines so far go on once they fill a piece.
    void endLine()
    {
        append('\n');
        // Flushing from 65024 bytes on (65536 less 512) lets pieces mostly end at a line's end. A
        // line that outgrows the room left is still split by append(), so a sink must not take a
        // piece for whole lines.
        if (used >= Size - Reserve)
            flush();
    }

private:
    static constexpr qsizetype Size = 64 * 1024;
    static constexpr qsizetype Reserve = 512;

    void flush()
    {
        // The view points into a buffer that is filled again afterwards: a sink must use or copy
        // the bytes before it returns. With nothing buffered it is not called.
        if (used > 0)
            sink(QByteArrayView(buffer, used));
        used = 0;
    }

    // Held by reference, so the caller's sink must outlive this object.
    const AppListing::Sink &sink;
    char buffer[Size];
    qsizetype used = 0;
};

} // namespace

QList<AppListing::Row> AppListing::rows(const AppIndex &apps, QByteArrayView userMime,
                                        QByteArrayView mimeTypes, QByteArrayView only,
                                        bool withOpeners)
{
    // shown and appIds run in step: position k in both, and in claims below, is the same
    // application, while shown.at(k) is its index in apps.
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
    // The keys are views, not copies: the bytes behind each claim's type must stay in place while
    // the index is used.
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
            // The lookup cannot miss, as the loop above entered each usable type.
            row.extensions = extensions.at(typeIndex.value(claim.type));
        }
        for (const QByteArray &extension : std::as_const(row.extensions)) {
            if (!withOpeners)
                break;
            const QByteArray first = MimeTypes::typeListing(mimeTypes, extension);
            // openedAs runs in step with extensions when openers are asked for, and stays empty
            // otherwise. An empty entry covers an extension whose first listing is the row's own
            // type; a different type is named.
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
    write(apps, userMime, mimeTypes, only, [&out](QByteArrayView piece) { out.append(piece); });
    return out;
}

// Each line has five fields: AppID, name, "card" or "phone", type, and the extensions with blanks
// between them, such as "abc", "Game", "card", "application/x-abc", "def ghi".
void AppListing::write(const AppIndex &apps, QByteArrayView userMime, QByteArrayView mimeTypes,
                       QByteArrayView only, const Sink &sink)
{
    // lengths[n] tells whether some application has an AppID of n bytes; IDs of 3 and 5 bytes give
    // six slots with 3 and 5 set. It covers all applications, even when only one is asked for.
    std::vector<bool> lengths;
    for (qsizetype i = 0; i < apps.size(); ++i) {
        const size_t size = size_t(apps.appId(i).size());
        if (size >= lengths.size())
            lengths.resize(size + 1);
        lengths[size] = true;
    }
    const UserMime::ClaimIndex claims(userMime, lengths);
    // The extensions of every type claimed, each looked up once however
    // many claim it: as many as the file has claims, not applications.
    QList<QByteArrayView> types;
    QHash<QByteArrayView, qsizetype> typeIndex;
    for (const UserMime::Claim &claim : claims.claims()) {
        if (claim.hasUsableType() && !typeIndex.contains(claim.type)) {
            typeIndex.insert(claim.type, types.size());
            types.append(claim.type);
        }
    }
    const QList<QList<QByteArray>> extensions = MimeTypes::extensionsOf(mimeTypes, types);

    // On the heap: 64 KiB is a large part of a thread's stack.
    const auto out = std::make_unique<Pieces>(sink);
    for (qsizetype i = 0; i < apps.size(); ++i) {
        const QByteArrayView appId = apps.appId(i);
        if (!only.isEmpty() && appId != only)
            continue;
        out->appendShown(appId).append('\t').appendShown(apps.name(i)).append('\t');
        out->append(apps.source(i) == AppRegistry::Card ? "card\t" : "phone\t");
        const qsizetype found = claims.find(appId);
        // The sign is tested first because a negative result is no index for claim().
        if (found < 0 || !claims.claim(found).hasUsableType()) {
            // Dashes stand in for type and extensions, so that the line keeps its five fields.
            out->append("-\t-");
            out->endLine();
            continue;
        }
        const UserMime::Claim &claim = claims.claim(found);
        out->appendShown(claim.type).append('\t');
        const QList<QByteArray> &listed = extensions.at(typeIndex.value(claim.type));
        if (listed.isEmpty())
            out->append('-');
        for (qsizetype e = 0; e < listed.size(); ++e) {
            if (e > 0)
                out->append(' ');
            out->appendShown(listed.at(e));
        }
        out->endLine();
    }
}
