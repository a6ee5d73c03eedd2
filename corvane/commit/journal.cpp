/*
 * Turns a list of file pairs into a checksummed text and back. toBytes() writes the header, a line
 * for each pair and an end line whose hash covers all that precedes it; parse() checks that hash
 * before it reads the pair lines. It then admits a pair only if isKnownPair() knows the names and
 * isHash() accepts the hashes.
 */
#include "journal.h"

#include <QCryptographicHash>
#include <QList>

namespace {

constexpr QByteArrayView magicLine("corvane journal 1");
constexpr QByteArrayView endPrefix("end ");
constexpr qsizetype hashLength = 64;

// Lets parse() give the reason and return false in one statement; why may be null.
bool fail(QString *why, const QString &reason)
{
    if (why)
        *why = reason;
    return false;
}

} // namespace

bool Journal::isHash(QByteArrayView text)
{
    if (text.size() != hashLength)
        return false;
    // Upper-case hex is refused: hash() yields lower case and hashes are compared byte for byte.
    for (const char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

QByteArray Journal::hash(QByteArrayView content)
{
    return QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex();
}

bool Journal::isKnownPair(QByteArrayView copy, QByteArrayView live)
{
    return (copy == "tempmime" && live == "mime.types")
            || (copy == "tempuser" && live == "UserMime");
}

QByteArray Journal::toBytes() const
{
    QByteArray text = magicLine.toByteArray() + '\n';
    for (const Pair &pair : pairs) {
        text += pair.copy + ' ' + pair.live + ' '
                + (pair.oldHash.isEmpty() ? QByteArray("-") : pair.oldHash) + ' ' + pair.newHash
                + '\n';
    }
    // The hash takes in the newline of the last pair line, just as body does in parse().
    return text + endPrefix.toByteArray() + hash(text) + '\n';
}

bool Journal::parse(QByteArrayView bytes, Journal *journal, QString *why)
{
    // Cleared first and filled only at the end, so a refused text leaves no pairs behind.
    journal->pairs.clear();
    if (!bytes.endsWith('\n'))
        return fail(why, QStringLiteral("cut short"));
    const qsizetype endAt = bytes.lastIndexOf(QByteArrayView("\nend "));
    if (endAt < 0)
        return fail(why, QStringLiteral("no end line"));
    // endAt is the newline before "end "; the + 1 keeps that newline in body, as it was hashed.
    const QByteArrayView body = bytes.first(endAt + 1);
    const QByteArrayView check = bytes.sliced(endAt + 1 + endPrefix.size());
    // The extra byte is the final newline: 64 + 1 = 65.
    if (check.size() != hashLength + 1 || !isHash(check.first(hashLength)))
        return fail(why, QStringLiteral("damaged end line"));
    if (hash(body) != check.first(hashLength))
        return fail(why, QStringLiteral("checksum does not match"));

    const QList<QByteArray> lines = body.toByteArray().split('\n');
    // body ends with '\n', so the last element is empty.
    if (lines.size() < 3 || lines.first() != magicLine)
        return fail(why, QStringLiteral("not a journal of this version"));
    // A line for each file replaced, and there are two files.
    if (lines.size() - 2 > 2)
        return fail(why, QStringLiteral("too many files"));
    QList<Pair> pairs;
    for (qsizetype i = 1; i < lines.size() - 1; ++i) {
        const QList<QByteArray> fields = lines.at(i).split(' ');
        if (fields.size() != 4)
            return fail(why, QStringLiteral("line %1 is malformed").arg(i + 1));
        Pair pair{fields.at(0), fields.at(1), fields.at(2) == "-" ? QByteArray() : fields.at(2),
                  fields.at(3)};
        if (!isKnownPair(pair.copy, pair.live))
            return fail(why, QStringLiteral("line %1 names files that are not ours").arg(i + 1));
        if ((!pair.oldHash.isEmpty() && !isHash(pair.oldHash)) || !isHash(pair.newHash))
            return fail(why, QStringLiteral("line %1 holds no valid hash").arg(i + 1));
        for (const Pair &earlier : std::as_const(pairs)) {
            if (earlier.live == pair.live)
                return fail(why, QStringLiteral("line %1 repeats a file").arg(i + 1));
        }
        pairs.append(pair);
    }
    journal->pairs = pairs;
    return true;
}
