#include "zconfigindex.h"

#include <new>

#include <QCoreApplication>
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

// A hash table of empty buckets. QList(size, 0) writes through a failed
// allocation; this throws std::bad_alloc, as Qt's other allocations do, so
// that a reader short of memory can say so instead of crashing.
QList<quint32> emptyTable(qsizetype size)
{
    QList<quint32> table;
    table.reserve(size);
    if (table.capacity() < size)
        throw std::bad_alloc();
    table.resize(size); // within the capacity: zeros, no allocation
    return table;
}

// Rebuilds a table of twice the size from the records' own hashes.
template<typename Records>
void grow(QList<quint32> *table, const Records &records)
{
    QList<quint32> bigger = emptyTable(table->size() * 2);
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

// One line of the file as the format reads it: what it is, and where its
// name (a group's or a key's) and its value lie. Opening reads the header
// lines with it, indexing a group reads the group's lines, and reading the
// whole file reads every line: one reading of a line for all three.
struct Line
{
    enum Kind {
        Nothing, // blank or a comment
        Header,
        Unclosed, // '[' without its closing ']'
        TextAfterHeader,
        Key,
        NoKey, // '=' with nothing before it
        Stray, // none of these
    };
    Kind kind = Nothing;
    const char *nameBegin = nullptr;
    const char *nameEnd = nullptr;
    const char *valueBegin = nullptr;
    const char *valueEnd = nullptr;
};

// b and e: the line's text without the blanks around it; lineStop: its line
// end (the LF, or the end of the bytes).
Q_ALWAYS_INLINE Line readLine(const char *b, const char *e, const char *lineStop)
{
    Line line;
    if (b == e || *b == '#' || *b == ';')
        return line;
    if (*b == '[') {
        // "[name]", optionally followed by a comment. Any other line that
        // starts with "[" is a broken header: its entries belong to no
        // group rather than to the group before it, whose keys they would
        // otherwise replace.
        const char *close = e;
        while (close > b && close[-1] != ']')
            --close;
        const char *rest = close;
        while (rest < e && ZConfigIndex::isBlank(*rest))
            ++rest;
        if (close - b < 2) {
            line.kind = Line::Unclosed;
        } else if (rest < e && *rest != '#' && *rest != ';') {
            line.kind = Line::TextAfterHeader;
        } else {
            line.kind = Line::Header;
            line.nameBegin = b + 1;
            line.nameEnd = close - 1;
            while (line.nameBegin < line.nameEnd && ZConfigIndex::isBlank(*line.nameBegin))
                ++line.nameBegin;
            while (line.nameEnd > line.nameBegin && ZConfigIndex::isBlank(line.nameEnd[-1]))
                --line.nameEnd;
        }
        return line;
    }
    const char *eq = static_cast<const char *>(std::memchr(b, '=', e - b));
    if (!eq) {
        line.kind = Line::Stray;
        return line;
    }
    const char *ke = eq;
    while (ke > b && ZConfigIndex::isBlank(ke[-1]))
        --ke;
    if (ke == b) {
        line.kind = Line::NoKey;
        return line;
    }
    line.kind = Line::Key;
    line.nameBegin = b;
    line.nameEnd = ke;
    const char *vb = eq + 1;
    while (vb < e && ZConfigIndex::isBlank(*vb))
        ++vb;
    if (vb < e) {
        line.valueBegin = vb;
        line.valueEnd = e;
    } else {
        const char *stop = lineStop;
        if (stop > eq + 1 && stop[-1] == '\r')
            --stop;
        line.valueBegin = line.valueEnd = stop;
    }
    return line;
}

// Calls each(b, e, lineStop, next) for every line from p up to end: b and
// e are the line's text without the blanks around it, next is where the
// next line starts.
template<typename Each>
void forEachLine(const char *p, const char *const end, Each each)
{
    while (p < end) {
        const char *nl = static_cast<const char *>(std::memchr(p, '\n', end - p));
        const char *lineStop = nl ? nl : end;
        const char *next = nl ? nl + 1 : end;
        const char *b = p;
        const char *e = lineStop;
        while (b < e && ZConfigIndex::isBlank(*b))
            ++b;
        while (e > b && ZConfigIndex::isBlank(e[-1]))
            --e;
        each(b, e, lineStop, next);
        p = next;
    }
}

const char *brokenHeaderReason(Line::Kind kind)
{
    return kind == Line::Unclosed ? QT_TRANSLATE_NOOP("ZConfig",
                                                      "a group header without its closing \"]\"; "
                                                      "the keys below it are ignored")
                                  : QT_TRANSLATE_NOOP("ZConfig",
                                                      "text after the group header's \"]\"; "
                                                      "the keys below it are ignored");
}

} // namespace

ZConfigIndex::ZConfigIndex(const QByteArray &bytes) : data(bytes)
{
    findHeaders();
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
quint32 ZConfigIndex::storeName(const char *begin, const char *end, quint32 *size,
                                quint32 *hash) const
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

bool ZConfigIndex::keepsProblem() const
{
    ++problemCount;
    return problems.size() < MaxDiagnostics;
}

// The reason is told in English unless the program installed a translation
// of it (context "ZConfig"); it is translated only for the problems kept.
void ZConfigIndex::addProblem(int line, const char *reason) const
{
    if (keepsProblem())
        problems.append({line, QCoreApplication::translate("ZConfig", reason)});
}

void ZConfigIndex::addProblem(int line, const char *reason, const QString &key,
                              const QString &group) const
{
    if (keepsProblem())
        problems.append({line, QCoreApplication::translate("ZConfig", reason).arg(key, group)});
}

qsizetype ZConfigIndex::addGroup(quint32 hash, quint32 nameStart, quint32 nameSize)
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
    groups.append({hash, nameStart, nameSize, NoEntry, NoEntry});
    groupSlots[s] = quint32(groups.size());
    return groups.size() - 1;
}

// A repeated key takes the slot of the one before it: the last one wins.
template<typename Table>
bool ZConfigIndex::addEntry(Table *table, const Entry &entry) const
{
    const auto &records = table->records;
    if (2 * (quint64(records.size()) + 1) > quint64(table->buckets.size()))
        grow(&table->buckets, records);
    table->records.push_back(entry);
    const quint32 id = quint32(records.size());
    const quint32 mask = quint32(table->buckets.size() - 1);
    for (quint32 s = entry.hash & mask;; s = (s + 1) & mask) {
        const quint32 old = table->buckets.at(s);
        if (!old) {
            table->buckets[s] = id;
            return true;
        }
        const Entry &e = records[old - 1];
        if (e.hash == entry.hash && e.group == entry.group
            && sameNames(e.keyStart, e.keySize, entry.keyStart, entry.keySize)) {
            table->buckets[s] = id;
            return false;
        }
    }
}

template<typename Table>
const ZConfigIndex::Entry *ZConfigIndex::lookUp(const Table &table, qsizetype group,
                                                QStringView key) const
{
    const quint32 h = entryHash(hashName(key), quint32(group));
    const quint32 mask = quint32(table.buckets.size() - 1);
    for (quint32 s = h & mask;; s = (s + 1) & mask) {
        const quint32 id = table.buckets.at(s);
        if (!id)
            return nullptr;
        const Entry &e = table.records[id - 1];
        if (e.hash == h && e.group == quint32(group) && sameName(e.keyStart, e.keySize, key))
            return &e;
    }
}

const ZConfigIndex::Entry *ZConfigIndex::findEntry(qsizetype group, QStringView key) const
{
    if (wholeRead)
        return lookUp(whole, group, key);
    if (!groups.at(group).indexed)
        indexGroup(group);
    return lookUp(byGroup, group, key);
}

qsizetype ZConfigIndex::insertPos(qsizetype group) const
{
    if (!wholeRead && !groups.at(group).indexed)
        indexGroup(group);
    return groups.at(group).insertPos;
}

int ZConfigIndex::headerLine(qsizetype group) const
{
    if (!linesCounted)
        countHeaderLines();
    return int(groups.at(group).line);
}

// One pass over the lines that start with '[' (after blanks): the
// headers, whole and broken, which cut the file into parts. Nothing else
// of a line is looked at, so a search for '[' skips the other lines whole.
void ZConfigIndex::findHeaders()
{
    const char *const begin = data.constData();
    const char *const end = begin + data.size();
    bom = (data.size() >= 3 && std::memcmp(begin, "\xEF\xBB\xBF", 3) == 0) ? 3 : 0;
    const char *const first = begin + bom;

    const char *firstNewline = static_cast<const char *>(std::memchr(begin, '\n', data.size()));
    newline = (firstNewline && firstNewline > begin && firstNewline[-1] == '\r')
            ? QByteArrayLiteral("\r\n")
            : QByteArrayLiteral("\n");

    groupSlots = emptyTable(slotsFor(16));
    byGroup.buckets = emptyTable(slotsFor(16));
    // The group "" always exists; until it has an entry, keys written to it
    // go to the very start of the file.
    addGroup(hashName(QStringView()), quint32(bom), 0);
    parts.append({0, quint32(bom), quint32(data.size()), NoEntry});
    groups[0].firstPart = groups[0].lastPart = 0;

    const char *p = first;
    while (const char *open = static_cast<const char *>(std::memchr(p, '[', end - p))) {
        const char *lineStart = open;
        while (lineStart > first && isBlank(lineStart[-1]))
            --lineStart;
        if (lineStart > first && lineStart[-1] != '\n') {
            p = open + 1;
            continue;
        }
        const char *nl = static_cast<const char *>(std::memchr(open, '\n', end - open));
        const char *lineStop = nl ? nl : end;
        const char *next = nl ? nl + 1 : end;
        const char *e = lineStop;
        while (e > open && isBlank(e[-1]))
            --e;
        const Line line = readLine(open, e, lineStop);
        quint32 group = NoEntry;
        if (line.kind == Line::Header) {
            quint32 size = 0;
            quint32 hash = 0;
            const quint32 start = storeName(line.nameBegin, line.nameEnd, &size, &hash);
            group = quint32(addGroup(hash, start, size));
        }
        parts.last().end = quint32(lineStart - begin);
        const quint32 part = quint32(parts.size());
        parts.append({group, quint32(next - begin), quint32(data.size()), NoEntry});
        if (group != NoEntry) {
            Group &g = groups[group];
            if (g.lastPart == NoEntry)
                g.firstPart = part;
            else
                parts[g.lastPart].next = part;
            g.lastPart = part;
        }
        p = next;
    }
}

inline ZConfigIndex::Entry ZConfigIndex::makeEntry(quint32 group, const char *keyBegin,
                                                   const char *keyEnd, const char *valueBegin,
                                                   const char *valueEnd) const
{
    Entry entry;
    entry.group = group;
    entry.valueStart = quint32(valueBegin - data.constData());
    entry.valueEnd = quint32(valueEnd - data.constData());
    quint32 keyHash = 0;
    entry.keyStart = storeName(keyBegin, keyEnd, &entry.keySize, &keyHash);
    entry.hash = entryHash(keyHash, group);
    return entry;
}

// The group's parts in the order of the file, with the rules of the whole
// reading below less its diagnostics.
void ZConfigIndex::indexGroup(qsizetype group) const
{
    Group &g = groups[group];
    g.indexed = true;
    const char *const begin = data.constData();
    for (quint32 i = g.firstPart; i != NoEntry; i = parts.at(i).next) {
        const Part &part = parts.at(i);
        g.insertPos = part.start;
        forEachLine(begin + part.start, begin + part.end,
                    [&](const char *b, const char *e, const char *lineStop, const char *next) {
                        const Line line = readLine(b, e, lineStop);
                        if (line.kind != Line::Key)
                            return;
                        addEntry(&byGroup,
                                 makeEntry(quint32(group), line.nameBegin, line.nameEnd,
                                           line.valueBegin, line.valueEnd));
                        g.insertPos = quint32(next - begin);
                    });
    }
}

// Every line in order, with what it says about itself: the diagnostics
// come in the order of the lines whatever was looked up before, and the
// entries in the order of the file. The entries of groups indexed before
// stay where they were, for the pointers handed out to them; from now on
// every look-up is answered from here.
void ZConfigIndex::readWhole() const
{
    if (wholeRead)
        return;
    wholeRead = true;
    const char *const begin = data.constData();
    const char *const end = begin + data.size();

    // Room for an entry per line that holds an '=', counted first, so that
    // the entry table is never rebuilt while it fills: rebuilding makes the
    // cost per byte jump at each power of two. Counting '=' lines rather
    // than lines keeps a file of blank lines from taking eight times its
    // size. The room for the records is taken at once too: they must not
    // move once a pointer to one is handed out.
    qsizetype entryLines = 0;
    for (const char *q = begin; q < end;) {
        const char *nl = static_cast<const char *>(std::memchr(q, '\n', end - q));
        const char *stop = nl ? nl : end;
        entryLines += std::memchr(q, '=', stop - q) != nullptr;
        q = stop + 1;
    }
    whole.buckets = emptyTable(slotsFor(entryLines));
    whole.records.reserve(entryLines);
    byGroup.buckets = QList<quint32>();

    // A file valid as a whole has no line that is not (a line ends at an
    // ASCII byte, which no sequence of UTF-8 holds): one check of the whole
    // spares one per line, and lines are looked at only in a file that
    // fails it.
    const bool validUtf8 = QUtf8StringView(begin, end - begin).isValidUtf8();

    groups[0].insertPos = quint32(bom);
    qsizetype part = 0;
    qsizetype current = 0;
    int number = 0;
    forEachLine(begin + bom, end,
                [&](const char *b, const char *e, const char *lineStop, const char *next) {
                    ++number;
                    // Read as it stands, but said: the value reads with U+FFFD
                    // in place of the bytes, which is not what the file holds.
                    if (!validUtf8 && b != e && *b != '#' && *b != ';'
                        && !QUtf8StringView(b, e - b).isValidUtf8())
                        addProblem(number, QT_TRANSLATE_NOOP("ZConfig", "not valid UTF-8 text"));
                    const Line line = readLine(b, e, lineStop);
                    switch (line.kind) {
                    case Line::Nothing:
                        break;
                    case Line::Header:
                    case Line::Unclosed:
                    case Line::TextAfterHeader:
                        // The header that opening found here.
                        ++part;
                        Q_ASSERT(parts.at(part).start == quint32(next - begin));
                        // Both passes read lines alike; were they ever to
                        // disagree, the keys below go to no group rather
                        // than past the end of the parts.
                        if (part >= parts.size()) {
                            current = -1;
                            break;
                        }
                        current = parts.at(part).group == NoEntry ? qsizetype(-1)
                                                                  : qsizetype(parts.at(part).group);
                        if (current < 0) {
                            addProblem(number, brokenHeaderReason(line.kind));
                            break;
                        }
                        groups[current].insertPos = quint32(next - begin);
                        // The lines of the headers come free here.
                        if (current != 0 && groups.at(current).line == 0)
                            groups[current].line = quint32(number);
                        break;
                    case Line::NoKey:
                        addProblem(number,
                                   QT_TRANSLATE_NOOP("ZConfig", "a value without a key; ignored"));
                        break;
                    case Line::Key:
                        if (current < 0) {
                            addProblem(number,
                                       QT_TRANSLATE_NOOP(
                                               "ZConfig",
                                               "ignored: the group header above it is broken"));
                            break;
                        }
                        {
                            const Entry entry =
                                    makeEntry(quint32(current), line.nameBegin, line.nameEnd,
                                              line.valueBegin, line.valueEnd);
                            if (!addEntry(&whole, entry)) {
                                addProblem(number,
                                           QT_TRANSLATE_NOOP("ZConfig",
                                                             "\"%1\" is set again in [%2]; this "
                                                             "value is the one used"),
                                           keyName(entry), groupName(current));
                            }
                        }
                        groups[current].insertPos = quint32(next - begin);
                        break;
                    case Line::Stray:
                        addProblem(number,
                                   QT_TRANSLATE_NOOP("ZConfig",
                                                     "neither a group, a key, a comment "
                                                     "nor blank; ignored"));
                        break;
                    }
                });
    Q_ASSERT(part == parts.size() - 1);
    linesCounted = true;
}

// The line of each group's first header, counted once for all of them.
void ZConfigIndex::countHeaderLines() const
{
    linesCounted = true;
    const char *p = data.constData();
    int line = 1;
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const char *const header = data.constData() + parts.at(i - 1).end;
        while ((p = static_cast<const char *>(std::memchr(p, '\n', header - p)))) {
            ++line;
            ++p;
        }
        p = header;
        const quint32 group = parts.at(i).group;
        if (group != NoEntry && group != 0 && groups.at(group).line == 0)
            groups[group].line = quint32(line);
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
