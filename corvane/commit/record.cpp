/*
 * Turns a change or undo record into text and back, and supplies the checksum and line frame that
 * the history index shares. Writing goes through sealed(), which appends an end line with the hash
 * of all that precedes it. Reading goes through readFrame(), which walks the lines, hands them to
 * the caller's callbacks and accepts the text only if that end line matches and is last. New
 * hashes have 16 hex digits, while 64-digit SHA-256 is still accepted on reading; the length alone
 * tells them apart.
 */
#include "record.h"

#include <QCryptographicHash>
#include <QtEndian>

namespace {

constexpr QByteArrayView changeLine("corvane change 1");
constexpr QByteArrayView undoLine("corvane undo 1");
constexpr QByteArrayView endPrefix("end ");
constexpr qsizetype hashLength = 16;
// Earlier versions' records: SHA-256.
constexpr qsizetype sha256Length = 64;
// Two entry lines at most.
constexpr int maxEntries = 2;

bool fail(QString *why, const QString &reason)
{
    if (why)
        *why = reason;
    return false;
}

QByteArray hashField(const QByteArray &hash)
{
    return hash.isEmpty() ? QByteArray("-") : hash;
}

// A single lane of the 64-bit hashes of the xxHash kind: each eight bytes
// multiplied in, then the whole mixed, about one instruction a byte.
quint64 checksum(QByteArrayView content)
{
    // Checksums are stored on disk, so changing a constant, a rotation or the order of steps would
    // make existing records and indexes fail their check.
    constexpr quint64 k1 = 0x9E3779B185EBCA87ull;
    constexpr quint64 k2 = 0xC2B2AE3D27D4EB4Full;
    constexpr quint64 k3 = 0x165667B19E3779F9ull;
    const auto rotate = [](quint64 x, int by) { return (x << by) | (x >> (64 - by)); };
    const char *at = content.data();
    qsizetype left = content.size();
    // The length is part of the start value, so contents of different lengths start from different
    // states, and empty content still has a defined hash.
    quint64 h = k3 + quint64(left);
    // Words are read as little-endian so that every machine gets the same result. Nineteen bytes
    // make two words here and leave three bytes for the loop below, where the quint8 cast keeps
    // bytes above 0x7f from being sign-extended.
    for (; left >= 8; at += 8, left -= 8) {
        const quint64 word = rotate(qFromLittleEndian<quint64>(at) * k2, 31) * k1;
        h = rotate(h ^ word, 27) * k1 + k3;
    }
    for (; left > 0; ++at, --left)
        h = rotate(h ^ (quint64(quint8(*at)) * k3), 11) * k1;
    h ^= h >> 33;
    h *= k2;
    h ^= h >> 29;
    h *= k3;
    return h ^ (h >> 32);
}

} // namespace

bool Record::isHash(QByteArrayView text)
{
    if (text.size() != hashLength && text.size() != sha256Length)
        return false;
    // Capitals are refused because hashes are compared as text, and both kinds are written in
    // lower case.
    for (const char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

QByteArray Record::hash(QByteArrayView content)
{
    // number() drops leading zeros, so 0x1f would come out as "1f"; padding to 16 digits keeps the
    // length that isHash() and matches() go by.
    return QByteArray::number(checksum(content), 16).rightJustified(hashLength, '0');
}

// Any other length, including the empty hash of an absent file, matches nothing.
bool Record::matches(QByteArrayView content, QByteArrayView hash)
{
    if (hash.size() == sha256Length)
        return QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex() == hash;
    return hash.size() == hashLength && Record::hash(content) == hash;
}

// parse() also uses this as its list of permitted names: an empty result means the name is not one
// of the two live files.
QByteArray Record::copyOf(QByteArrayView live)
{
    if (live == "mime.types")
        return "tempmime";
    if (live == "UserMime")
        return "tempuser";
    return QByteArray();
}

QByteArray Record::toBytes() const
{
    QByteArray text = (kind == Undo ? undoLine : changeLine).toByteArray() + '\n';
    for (const Entry &entry : entries) {
        text += entry.live + ' ' + hashField(entry.oldHash) + ' ' + hashField(entry.newHash) + '\n';
    }
    return sealed(text);
}

bool Record::parse(QByteArrayView bytes, Record *record, QString *why)
{
    // The caller's record is reset at once and filled only after every check has passed, so a
    // failure leaves an empty Change and never half a record.
    record->entries.clear();
    record->kind = Change;
    if (bytes.size() > maxSize)
        return fail(why, QStringLiteral("larger than %1 bytes").arg(maxSize));

    Record read;
    const auto head = [&](QByteArrayView line, int, QString *why) {
        if (line != changeLine && line != undoLine)
            return fail(why, QStringLiteral("not a record of this version"));
        read.kind = line == undoLine ? Undo : Change;
        return true;
    };
    const auto entry = [&](QByteArrayView line, int lineNumber, QString *why) {
        if (read.entries.size() == maxEntries)
            return fail(why, QStringLiteral("line %1: more files than there are").arg(lineNumber));
        // name, old, new: three fields, one blank between each.
        const qsizetype first = line.indexOf(' ');
        // For "mime.types - <hash>" the blanks are at 10 and 12, so the old field is the one byte
        // at 11 and the new one starts at 13. A third blank makes the line malformed.
        const qsizetype second = first < 0 ? -1 : line.indexOf(' ', first + 1);
        if (second < 0 || line.indexOf(' ', second + 1) >= 0)
            return fail(why, QStringLiteral("line %1 is malformed").arg(lineNumber));
        const QByteArrayView live = line.first(first);
        const QByteArrayView oldField = line.sliced(first + 1, second - first - 1);
        const QByteArrayView newField = line.sliced(second + 1);
        if (copyOf(live).isEmpty())
            return fail(why,
                        QStringLiteral("line %1 names a file that is not ours").arg(lineNumber));
        // "-" stands for no file: as old, the change created it; as new, it removed it. Both at
        // once would describe no change.
        if ((oldField != "-" && !isHash(oldField)) || (newField != "-" && !isHash(newField))
            || (oldField == "-" && newField == "-"))
            return fail(why, QStringLiteral("line %1 holds no valid hash").arg(lineNumber));
        for (const Entry &earlier : std::as_const(read.entries)) {
            if (earlier.live == live)
                return fail(why, QStringLiteral("line %1 repeats a file").arg(lineNumber));
        }
        read.entries.append({live.toByteArray(),
                             oldField == "-" ? QByteArray() : oldField.toByteArray(),
                             newField == "-" ? QByteArray() : newField.toByteArray()});
        return true;
    };
    // Passing true lets records that end in a SHA-256 line be read too; the history index passes
    // false.
    if (!readFrame(bytes, head, entry, true, why))
        return false;
    if (read.entries.isEmpty())
        return fail(why, QStringLiteral("names no file"));
    *record = read;
    return true;
}

QByteArray Record::sealed(const QByteArray &lines)
{
    // The text passed in must end with a line feed, both to put "end " at the start of a line and
    // because the hash covers that byte.
    return lines + endPrefix.toByteArray() + hash(lines) + '\n';
}

bool Record::readFrame(QByteArrayView bytes, const LineReader &head, const LineReader &body,
                       bool earlierHashes, QString *why)
{
    // This also refuses empty input, and it guarantees that the search for a line feed in the loop
    // always finds one.
    if (!bytes.endsWith('\n'))
        return fail(why, QStringLiteral("cut short"));
    qsizetype at = 0;
    int lineNumber = 0;
    while (at < bytes.size()) {
        const qsizetype lf = bytes.indexOf('\n', at);
        const QByteArrayView line = bytes.sliced(at, lf - at);
        // Taken before at moves on, so that for the end line it spans exactly the bytes that
        // sealed() hashed.
        const QByteArrayView before = bytes.first(at);
        at = lf + 1;
        ++lineNumber;
        if (lineNumber == 1) {
            if (!head(line, lineNumber, why))
                return false;
            continue;
        }
        // Tested ahead of body, so no body line may begin with "end "; index lines begin with a
        // digit and record lines with a live file's name.
        if (line.startsWith(endPrefix)) {
            const QByteArrayView check = line.sliced(endPrefix.size());
            if (!isHash(check) || (!earlierHashes && check.size() != hashLength))
                return fail(why, QStringLiteral("damaged end line"));
            if (!matches(before, check))
                return fail(why, QStringLiteral("checksum does not match"));
            if (at != bytes.size())
                return fail(why, QStringLiteral("bytes after the end line"));
            return true;
        }
        // The body callback runs before the checksum is known to match, so what it collects is
        // provisional until readFrame() returns true.
        if (!body(line, lineNumber, why))
            return false;
    }
    return fail(why, QStringLiteral("no end line"));
}
