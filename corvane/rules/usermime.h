#ifndef USERMIME_H
#define USERMIME_H

#include "formatproblem.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <functional>
#include <vector>

class QIODevice;

// The application manager's claims file: sections headed by a MIME type in
// square brackets, each naming the applications that handle the type. The
// sections this program writes have four lines:
//
//     [application/x-abc]
//     AppList = {1234};
//     AppID = {1234}
//
// and an application's claim is recognised by its "AppID = {...}" line
// alone, the header being taken from two lines above it.
class UserMime
{
public:
    struct Claim
    {
        // Some line holds the AppID whole at position 9.
        bool found = false;
        // Number (from 0) of the last such line; -1 when none.
        qsizetype line = -1;
        // What the line two above the claim holds between its brackets;
        // empty when the claim has fewer than two lines above it or that
        // line is not a header ("[" first, "]" last, something between).
        QByteArray type;

        // Whether the claim names a type this program can extend: it has a
        // header above it, and the header holds a usable type name.
        bool hasUsableType() const;
    };

    // Finds the last line in which appId stands at position 9, just after
    // "AppID = {", and is followed by the closing brace: a longer AppID that
    // merely begins with appId is another application, and an AppID in an
    // AppList line (position 11) is not a claim. An empty appId never
    // matches.
    static Claim findClaim(QByteArrayView userMime, QByteArrayView appId);
    static Claim findClaim(QIODevice *device, QByteArrayView appId);
    // findClaim for each of appIds, in one pass over the file whatever
    // their number: claims[i] is findClaim(userMime, appIds[i]).
    static QList<Claim> findClaims(QByteArrayView userMime, const QList<QByteArrayView> &appIds);

    // findClaim for any number of AppIDs after one pass over the file, in
    // memory of the file's claims, not of the AppIDs asked for: each line's
    // candidates (the bytes from position 9 up to one of its closing
    // braces) are kept by their hash, those of the lengths that will be
    // asked for alone, so that a line full of braces costs no more than a
    // few.
    class ClaimIndex
    {
    public:
        // wantedLengths[n]: AppIDs of n bytes will be asked for.
        ClaimIndex(QByteArrayView userMime, const std::vector<bool> &wantedLengths);

        // findClaim(userMime, appId) for an AppID of a wanted length, as an
        // index for claim(); -1 when it finds nothing.
        qsizetype find(QByteArrayView appId) const;
        const Claim &claim(qsizetype index) const { return lineClaims.at(index); }
        // Every claim found, one per line that holds one.
        const QList<Claim> &claims() const { return lineClaims; }

    private:
        struct Candidate
        {
            quint64 hash;
            const char *start;
            qsizetype size;
            qsizetype claim; // in lineClaims
            qsizetype next; // the candidate of an earlier line in its bucket, or -1
        };
        qsizetype bucketOf(quint64 hash) const;

        QList<Claim> lineClaims;
        QList<Candidate> candidates;
        QList<qsizetype> buckets; // the last candidate of each, or -1
    };

    // Every claim line of the file ("AppID = {" at the start, "}" at the end),
    // each with the AppID between them; for check-ups of the whole file.
    struct ClaimLine
    {
        QByteArray appId;
        Claim claim;
    };
    static QList<ClaimLine> claims(QByteArrayView userMime);
    // The AppIDs of the claims whose type is type, in the file's order: as
    // claims() would give them, without a copy of every claim.
    static QList<QByteArray> claimantsOf(QByteArrayView userMime, QByteArrayView type);

    // The type a header line names: the bytes between its brackets; empty
    // when the line is not "[type]".
    static QByteArrayView headerType(QByteArrayView line);

    // Hands every problem of the file to report, in line order: an AppID
    // line without its closing brace, a claim with no header two lines
    // above it, a header that is not "[type]" (named at its own line), a
    // type name that cannot stand in mime.types.
    static void check(QByteArrayView userMime, const FormatProblem::Sink &report);

    // The file with a new section for appId claiming type appended, every
    // line of the original kept in its order and ended by a line feed.
    static QByteArray addClaim(const QByteArray &userMime, QByteArrayView type,
                               QByteArrayView appId);
};

#endif
