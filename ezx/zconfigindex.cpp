#include "zconfigindex.h"

#include <QUtf8StringView>

#include <cstring>

// The file format as read is described in zconfig.cpp; this is its parser.

namespace {

// FNV-1a over the characters: names are short, and the hash is computed
// once per line parsed and once per look-up. An ASCII name hashes the same
// from its bytes and from its UTF-16 text.
template<typename Char>
inline quint32 hashChars(const Char *p, qsizetype n)
{
    quint32 h = 2166136261u;
    for (qsizetype i = 0; i < n; ++i) {
        h ^= quint32(p[i]);
        h *= 16777619u;
    }
    return h;
}

inline quint32 hashName(QStringView name)
{
    return hashChars(name.utf16(), name.size());
}

inline quint32 entryHash(quint32 keyHash, quint32 group)
{
    quint32 h = keyHash ^ (group * 0x9E3779B1u);
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return h;
}

quint32 slotsFor(qsizetype count)
{
    quint32 size = 16;
    while (size < 2 * quint64(count))
        size *= 2;
    return size;
}

// Rebuilds a table of twice the size from the records' own hashes.
template<typename Records>
void grow(QList<quint32> *table, const Records &records)
{
    QList<quint32> bigger(table->size() * 2, 0);
    const quint32 mask = quint32(bigger.size() - 1);
    for (qsizetype i = 0; i < table->size(); ++i) {
        const quint32 id = table->at(i);
        if (!id)
            continue;
        quint32 s = records.at(id - 1).hash & mask;
        while (bigger.at(s))
            s = (s + 1) & mask;
        bigger[s] = id;
    }
    table->swap(bigger);
}

} // namespace

ZConfigIndex::ZConfigIndex(const QByteArray &bytes) : data(bytes)
{
    parse();
}

bool ZConfigIndex::sameName(quint32 start, quint32 size, QStringView name) const
{
    if (size & NameInNames)
        return QStringView(names.constData() + start, size & ~NameInNames) == name;
    return size == quint32(name.size())
            && QLatin1StringView(data.constData() + start, size) == name;
}

bool ZConfigIndex::sameNames(quint32 start1, quint32 size1, quint32 start2, quint32 size2) const
{
    if (size2 & NameInNames)
        return sameName(start1, size1,
                        QStringView(names.constData() + start2, size2 & ~NameInNames));
    if (size1 & NameInNames)
        return sameName(start2, size2,
                        QStringView(names.constData() + start1, size1 & ~NameInNames));
    return size1 == size2
            && std::memcmp(data.constData() + start1, data.constData() + start2, size1) == 0;
}

// The name between begin and end: its start is the result, its size (with
// NameInNames when it is held decoded) goes to *size and its hash, the
// same from the bytes as from the decoded text, to *hash. The bytes are
// looked at once for both.
quint32 ZConfigIndex::storeName(const char *begin, const char *end, quint32 *size, quint32 *hash)
{
    const qsizetype n = end - begin;
    uchar high = 0;
    quint32 h = 2166136261u;
    for (qsizetype i = 0; i < n; ++i) {
        const uchar c = uchar(begin[i]);
        high |= c;
        h ^= c;
        h *= 16777619u;
    }
    if (high >= 0x80) {
        const QString decoded = QString::fromUtf8(begin, n);
        const quint32 start = quint32(names.size());
        names += decoded;
        *size = quint32(decoded.size()) | NameInNames;
        *hash = hashName(decoded);
        return start;
    }
    *size = quint32(n);
    *hash = h;
    return quint32(begin - data.constData());
}

qsizetype ZConfigIndex::findGroup(QStringView name) const
{
    const quint32 h = hashName(name);
    const quint32 mask = quint32(groupSlots.size() - 1);
    for (quint32 s = h & mask;; s = (s + 1) & mask) {
        const quint32 id = groupSlots.at(s);
        if (!id)
            return -1;
        const Group &g = groups.at(id - 1);
        if (g.hash == h && sameName(g.nameStart, g.nameSize, name))
            return id - 1;
    }
}

const ZConfigIndex::Entry *ZConfigIndex::findEntry(qsizetype group, QStringView key) const
{
    const quint32 h = entryHash(hashName(key), quint32(group));
    const quint32 mask = quint32(entrySlots.size() - 1);
    for (quint32 s = h & mask;; s = (s + 1) & mask) {
        const quint32 id = entrySlots.at(s);
        if (!id)
            return nullptr;
        const Entry &e = entries.at(id - 1);
        if (e.hash == h && e.group == quint32(group) && sameName(e.keyStart, e.keySize, key))
            return &e;
    }
}

QString ZConfigIndex::nameOf(quint32 start, quint32 size) const
{
    if (size & NameInNames)
        return QString(names.constData() + start, size & ~NameInNames);
    return QString::fromLatin1(data.constData() + start, size);
}

int ZConfigIndex::lineAt(qsizetype offset) const
{
    const char *p = data.constData();
    const char *const stop = p + qBound<qsizetype>(0, offset, data.size());
    int line = 1;
    while ((p = static_cast<const char *>(std::memchr(p, '\n', stop - p)))) {
        ++line;
        ++p;
    }
    return line;
}

void ZConfigIndex::addProblem(int line, const QString &reason)
{
    ++problemCount;
    if (problems.size() < MaxDiagnostics)
        problems.append({line, reason});
}

qsizetype ZConfigIndex::addGroup(quint32 hash, quint32 nameStart, quint32 nameSize, quint32 line)
{
    if (2 * (groups.size() + 1) > groupSlots.size())
        grow(&groupSlots, groups);
    const quint32 mask = quint32(groupSlots.size() - 1);
    quint32 s = hash & mask;
    for (; groupSlots.at(s); s = (s + 1) & mask) {
        const Group &g = groups.at(groupSlots.at(s) - 1);
        if (g.hash == hash && sameNames(g.nameStart, g.nameSize, nameStart, nameSize))
            return groupSlots.at(s) - 1; // a repeated group: merged
    }
    groups.append({hash, nameStart, nameSize, 0, line});
    groupSlots[s] = quint32(groups.size());
    return groups.size() - 1;
}

// A repeated key takes the slot of the one before it: the last one wins.
bool ZConfigIndex::addEntry(const Entry &entry)
{
    if (2 * (entries.size() + 1) > entrySlots.size())
        grow(&entrySlots, entries);
    entries.append(entry);
    const quint32 id = quint32(entries.size());
    const quint32 mask = quint32(entrySlots.size() - 1);
    for (quint32 s = entry.hash & mask;; s = (s + 1) & mask) {
        const quint32 old = entrySlots.at(s);
        if (!old) {
            entrySlots[s] = id;
            return true;
        }
        const Entry &e = entries.at(old - 1);
        if (e.hash == entry.hash && e.group == entry.group
            && sameNames(e.keyStart, e.keySize, entry.keyStart, entry.keySize)) {
            entrySlots[s] = id;
            return false;
        }
    }
}

void ZConfigIndex::parse()
{
    const char *const begin = data.constData();
    const char *const end = begin + data.size();
    bom = (data.size() >= 3 && std::memcmp(begin, "\xEF\xBB\xBF", 3) == 0) ? 3 : 0;

    const char *firstNewline = static_cast<const char *>(std::memchr(begin, '\n', data.size()));
    newline = (firstNewline && firstNewline > begin && firstNewline[-1] == '\r')
            ? QByteArrayLiteral("\r\n")
            : QByteArrayLiteral("\n");

    // Room for an entry per line that holds an '=', counted first, so that
    // the entry table is never rebuilt while it fills: rebuilding makes the
    // cost per byte jump at each power of two. Counting '=' lines rather
    // than lines keeps a file of blank lines from taking eight times its
    // size. The records themselves grow as they come.
    qsizetype entryLines = 0;
    for (const char *q = begin; q < end;) {
        const char *nl = static_cast<const char *>(std::memchr(q, '\n', end - q));
        const char *stop = nl ? nl : end;
        entryLines += std::memchr(q, '=', stop - q) != nullptr;
        q = stop + 1;
    }
    entrySlots = QList<quint32>(slotsFor(entryLines), 0);
    groupSlots = QList<quint32>(slotsFor(16), 0);

    // The group "" always exists; until it has an entry, keys written to it
    // go to the very start of the file.
    addGroup(hashName(QStringView()), quint32(bom), 0, 0);
    groups[0].insertPos = quint32(bom);
    qsizetype current = 0;

    // A file valid as a whole has no line that is not (a line ends at an
    // ASCII byte, which no sequence of UTF-8 holds): one check of the whole
    // spares one per line, and lines are looked at only in a file that
    // fails it.
    const bool validUtf8 = QUtf8StringView(begin, end - begin).isValidUtf8();

    const char *p = begin + bom;
    int line = 0;
    while (p < end) {
        ++line;
        const char *nl = static_cast<const char *>(std::memchr(p, '\n', end - p));
        const char *lineStop = nl ? nl : end;
        const char *next = nl ? nl + 1 : end;

        const char *b = p;
        const char *e = lineStop;
        while (b < e && isBlank(*b))
            ++b;
        while (e > b && isBlank(e[-1]))
            --e;

        // Read as it stands, but said: the value reads with U+FFFD in
        // place of the bytes, which is not what the file holds.
        if (!validUtf8 && b != e && *b != '#' && *b != ';'
            && !QUtf8StringView(b, e - b).isValidUtf8())
            addProblem(line, QStringLiteral("not valid UTF-8 text"));
        if (b == e || *b == '#' || *b == ';') {
            // blank line or comment
        } else if (*b == '[') {
            // "[name]", optionally followed by a comment. Any other line that
            // starts with "[" is a broken header: its entries belong to no
            // group rather than to the group before it, whose keys they
            // would otherwise replace.
            const char *close = e;
            while (close > b && close[-1] != ']')
                --close;
            const char *rest = close;
            while (rest < e && isBlank(*rest))
                ++rest;
            if (close - b < 2 || (rest < e && *rest != '#' && *rest != ';')) {
                current = -1;
                addProblem(line,
                           close - b < 2
                                   ? QStringLiteral("a group header without its closing \"]\"; "
                                                    "the keys below it are ignored")
                                   : QStringLiteral("text after the group header's \"]\"; "
                                                    "the keys below it are ignored"));
            } else {
                const char *nb = b + 1;
                const char *ne = close - 1;
                while (nb < ne && isBlank(*nb))
                    ++nb;
                while (ne > nb && isBlank(ne[-1]))
                    --ne;
                quint32 size = 0;
                quint32 hash = 0;
                const quint32 start = storeName(nb, ne, &size, &hash);
                current = addGroup(hash, start, size, quint32(line));
                groups[current].insertPos = quint32(next - begin);
            }
        } else if (const char *eq = static_cast<const char *>(std::memchr(b, '=', e - b))) {
            const char *ke = eq;
            while (ke > b && isBlank(ke[-1]))
                --ke;
            if (ke == b) {
                addProblem(line, QStringLiteral("a value without a key; ignored"));
            } else if (current < 0) {
                addProblem(line, QStringLiteral("ignored: the group header above it is broken"));
            } else {
                const char *vb = eq + 1;
                while (vb < e && isBlank(*vb))
                    ++vb;
                Entry entry;
                entry.group = quint32(current);
                if (vb < e) {
                    entry.valueStart = quint32(vb - begin);
                    entry.valueEnd = quint32(e - begin);
                } else {
                    const char *stop = lineStop;
                    if (stop > eq + 1 && stop[-1] == '\r')
                        --stop;
                    entry.valueStart = entry.valueEnd = quint32(stop - begin);
                }
                quint32 keyHash = 0;
                entry.keyStart = storeName(b, ke, &entry.keySize, &keyHash);
                entry.hash = entryHash(keyHash, entry.group);
                if (!addEntry(entry)) {
                    addProblem(line,
                               QStringLiteral(
                                       "\"%1\" is set again in [%2]; this value is the one used")
                                       .arg(keyName(entry), groupName(current)));
                }
                groups[current].insertPos = quint32(next - begin);
            }
        } else {
            addProblem(line,
                       QStringLiteral("neither a group, a key, a comment nor blank; ignored"));
        }
        p = next;
    }
}

namespace {

struct Kept
{
    QString path;
    std::shared_ptr<const ZConfigIndex> index;
};

// A program reads one or two settings files and a language file.
constexpr int KeptFiles = 4;

QList<Kept> &keptFiles()
{
    static thread_local QList<Kept> files;
    return files;
}

} // namespace

std::shared_ptr<const ZConfigIndex> ZConfigIndex::shared(const QString &path,
                                                         const QByteArray &bytes)
{
    QList<Kept> &kept = keptFiles();
    for (qsizetype i = 0; i < kept.size(); ++i) {
        const QByteArray &known = kept.at(i).index->bytes();
        if (known.size() != bytes.size() || known != bytes)
            continue;
        if (i > 0)
            kept.move(i, 0);
        kept[0].path = path;
        return kept.at(0).index;
    }
    auto index = std::make_shared<const ZConfigIndex>(bytes);
    // A file read anew replaces its own older version: a file that a
    // program rewrites is not kept once for every version it had.
    for (qsizetype i = 0; i < kept.size(); ++i) {
        if (kept.at(i).path == path) {
            kept.removeAt(i);
            break;
        }
    }
    if (kept.size() >= KeptFiles)
        kept.removeLast();
    kept.prepend({path, index});
    return index;
}
