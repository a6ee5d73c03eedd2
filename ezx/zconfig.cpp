#include "zconfig.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

// File format, as read:
// - The file is UTF-8; a leading byte-order mark is skipped (and kept on
//   save). Bytes that are not valid UTF-8 decode to U+FFFD.
// - Lines end at LF; a CR before the LF belongs to the line end.
// - Blanks (space, tab, CR, VT, FF) around names and values are dropped.
// - A line whose first non-blank byte is '#' or ';' is a comment. Anywhere
//   else these bytes are ordinary text, so "!cmd a; b" is a whole value.
// - "[name]" opens a group; the name is everything between the first '['
//   and the last ']', so "[application/x-foo]" and "[a]b]" are each one
//   group. A line starting with '[' but not ending with ']' is ignored.
//   Groups that appear more than once are merged.
// - "key = value" splits at the first '='; a line without '=' or with an
//   empty key is ignored. Entries before the first group belong to the
//   group "". Names are case-sensitive; the last of repeated keys wins.
// Nothing is unescaped or unquoted.

namespace {

inline bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

inline bool isBlank(QChar c)
{
    return c.unicode() < 0x80 && isBlank(char(c.unicode()));
}

// The same blanks the parser drops, so that a written value reads back as it
// is held in memory. QString::trimmed() would also drop non-ASCII spaces
// such as U+00A0, which the parser keeps.
QString trimBlanks(const QString &s)
{
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && isBlank(s.at(b)))
        ++b;
    while (e > b && isBlank(s.at(e - 1)))
        --e;
    return (b == 0 && e == s.size()) ? s : s.mid(b, e - b);
}

// A whole decimal integer with an optional sign; anything else, including
// a value outside int, is no number. Works on the decoded text and on the
// file's UTF-8 bytes alike: every character it accepts is ASCII, and any
// other character or byte makes the value no number.
inline char16_t codeAt(const QString &s, qsizetype i)
{
    return s.at(i).unicode();
}

inline char16_t codeAt(QByteArrayView s, qsizetype i)
{
    return uchar(s.at(i));
}

inline bool isBlankCode(char16_t c)
{
    return c < 0x80 && isBlank(char(c));
}

template <typename Text>
bool parseInt(const Text &s, int *result)
{
    qsizetype i = 0;
    qsizetype n = s.size();
    while (i < n && isBlankCode(codeAt(s, i)))
        ++i;
    while (n > i && isBlankCode(codeAt(s, n - 1)))
        --n;
    bool negative = false;
    if (i < n && (codeAt(s, i) == u'+' || codeAt(s, i) == u'-')) {
        negative = codeAt(s, i) == u'-';
        ++i;
    }
    if (i == n)
        return false;
    qint64 v = 0;
    for (; i < n; ++i) {
        const char16_t c = codeAt(s, i);
        if (c < u'0' || c > u'9')
            return false;
        v = v * 10 + (c - u'0');
        if (v > qint64(INT_MAX) + 1)
            return false;
    }
    if (negative)
        v = -v;
    if (v > INT_MAX)
        return false;
    *result = int(v);
    return true;
}

// Names that would not read back as themselves are refused: a line end
// would break the file, '=' would end the key early, a leading '#', ';' or
// '[' would turn the line into a comment or a header, and surrounding
// blanks would be dropped.
bool isStorableKey(const QString &key)
{
    if (key.isEmpty() || isBlank(key.front()) || isBlank(key.back()))
        return false;
    const QChar first = key.front();
    if (first == QLatin1Char('#') || first == QLatin1Char(';') || first == QLatin1Char('['))
        return false;
    for (QChar c : key) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('='))
            return false;
    }
    return true;
}

bool isStorableGroup(const QString &group)
{
    if (group.isEmpty())
        return true;
    if (isBlank(group.front()) || isBlank(group.back()))
        return false;
    return !group.contains(QLatin1Char('\n')) && !group.contains(QLatin1Char('\r'));
}

// Makes the rename that replaced the file durable: the new directory entry
// is only safe on disk once the directory itself has been synced.
bool syncDirectory(const QString &dir, QString *reason)
{
    const int fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        *reason = qt_error_string(errno);
        return false;
    }
    // EINVAL: the file system cannot sync directories; nothing more to do.
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL;
    if (!ok)
        *reason = qt_error_string(errno);
    ::close(fd);
    return ok;
}

} // namespace

ZConfig::ZConfig(const QString &path, bool /*flag*/)
    : path(path)
{
    QByteArray bytes;
    // Only regular files are read: a directory reads as empty, and a FIFO
    // or a device node could block or never end.
    const QFileInfo info(path);
    if (info.isFile()) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            bytes = file.readAll();
        unreadable = !file.isOpen() || file.error() != QFileDevice::NoError;
        if (unreadable)
            error = QStringLiteral("Cannot read %1: %2").arg(path, file.errorString());
    } else if (info.exists()) {
        unreadable = true;
        error = QStringLiteral("Cannot read %1: not a regular file").arg(path);
    }
    if (!takeCached(bytes)) {
        parse(bytes);
        storeCached();
    }
}

// The programs open the same files again and again, one object per
// operation, so that a change to a file shows at the next operation. Each
// opening still reads the whole file; only when its bytes are the same as
// those of a file parsed before is that parse reused. The parse depends on
// nothing but the bytes, so the result is the same as parsing anew, however
// quickly the file was rewritten (a check of size and times could miss a
// rewrite within one tick of the file system's clock).
struct ZConfig::Cached {
    QByteArray data;
    qsizetype bomLength = 0;
    QByteArray lineEnd;
    QList<Group> groups;
    QHash<QString, qsizetype> groupIndex;
    QString keyStore;
};

namespace {
// A few files: a program reads one or two settings files and a language file.
constexpr int CacheSlots = 4;
// Larger files are parsed each time rather than kept in memory.
constexpr qsizetype CacheMaxBytes = 8 * 1024 * 1024;
} // namespace

QList<ZConfig::Cached> &ZConfig::parsedFiles()
{
    static thread_local QList<Cached> files;
    return files;
}

bool ZConfig::takeCached(const QByteArray &bytes)
{
    QList<Cached> &cache = parsedFiles();
    for (qsizetype i = 0; i < cache.size(); ++i) {
        const Cached &c = cache.at(i);
        if (c.data.size() != bytes.size() || c.data != bytes)
            continue;
        // The cached copy of the bytes is kept, so that the one just read
        // is freed at once and the index refers to the bytes it was made of.
        data = c.data;
        bomLength = c.bomLength;
        lineEnd = c.lineEnd;
        groups = c.groups;
        groupIndex = c.groupIndex;
        keyStore = c.keyStore;
        lastGroupIndex = -1;
        changedEntries.clear();
        addedGroups.clear();
        dirty = false;
        if (i > 0)
            cache.move(i, 0);
        return true;
    }
    return false;
}

void ZConfig::storeCached() const
{
    if (data.size() > CacheMaxBytes)
        return;
    QList<Cached> &cache = parsedFiles();
    if (cache.size() >= CacheSlots)
        cache.removeLast();
    cache.prepend({data, bomLength, lineEnd, groups, groupIndex, keyStore});
}

ZConfig::ZConfig(QIODevice *device)
    : fromDevice(true)
{
    QByteArray bytes;
    if (device) {
        const bool openedHere = !device->isOpen() && device->open(QIODevice::ReadOnly);
        if (device->isReadable())
            bytes = device->readAll();
        if (openedHere)
            device->close();
    }
    parse(bytes);
}

ZConfig::~ZConfig()
{
    if (dirty && !fromDevice && !flushFailed)
        flush();
}

void ZConfig::parse(const QByteArray &bytes)
{
    lastGroupIndex = -1;
    data = bytes;
    groups.clear();
    groupIndex.clear();
    changedEntries.clear();
    addedGroups.clear();
    dirty = false;

    const char *const begin = data.constData();
    const char *const end = begin + data.size();
    bomLength = (data.size() >= 3 && std::memcmp(begin, "\xEF\xBB\xBF", 3) == 0) ? 3 : 0;

    const char *firstNewline = static_cast<const char *>(std::memchr(begin, '\n', data.size()));
    lineEnd = (firstNewline && firstNewline > begin && firstNewline[-1] == '\r')
            ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\n");

    // The keys read from the file are decoded into one buffer, each key a
    // string over its part of it, so that indexing a file makes no string
    // (and no allocation) per key. UTF-8 never takes fewer bytes than
    // UTF-16 takes code units, so the file's size is room enough, and the
    // buffer is never resized or written again once parsing is done.
    keyStore = QString(data.size(), Qt::Uninitialized);
    QChar *keyOut = keyStore.data();

    // For each line that starts with '[', the number of lines up to the next
    // such line: room enough for the keys of the group it may open, so that
    // a group of thousands of keys is not rehashed as it grows.
    QList<qsizetype> linesAfterHeader;
    for (const char *q = begin + bomLength; q < end;) {
        const char *nl = static_cast<const char *>(std::memchr(q, '\n', size_t(end - q)));
        while (q < (nl ? nl : end) && isBlank(*q))
            ++q;
        if (q < end && *q == '[')
            linesAfterHeader.append(0);
        else if (!linesAfterHeader.isEmpty())
            ++linesAfterHeader.last();
        q = nl ? nl + 1 : end;
    }
    qsizetype headersSeen = 0;

    // The group "" always exists; until it has an entry, keys written to it
    // go to the very start of the file.
    Group top;
    top.insertPos = bomLength;
    groups.append(top);
    groupIndex.insert(QString(), 0);
    qsizetype current = 0;

    const char *p = begin + bomLength;
    while (p < end) {
        const char *nl = static_cast<const char *>(std::memchr(p, '\n', end - p));
        const char *lineStop = nl ? nl : end;
        const char *next = nl ? nl + 1 : end;

        const char *b = p;
        const char *e = lineStop;
        while (b < e && isBlank(*b))
            ++b;
        while (e > b && isBlank(e[-1]))
            --e;

        if (b == e || *b == '#' || *b == ';') {
            // blank line or comment
        } else if (*b == '[') {
            const qsizetype room = linesAfterHeader.value(headersSeen++);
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
            } else {
                const char *nb = b + 1;
                const char *ne = close - 1;
                while (nb < ne && isBlank(*nb))
                    ++nb;
                while (ne > nb && isBlank(ne[-1]))
                    --ne;
                const QString name = QString::fromUtf8(nb, ne - nb);
                const auto it = groupIndex.constFind(name);
                if (it != groupIndex.constEnd()) {
                    current = it.value();
                } else {
                    current = groups.size();
                    Group g;
                    g.name = name;
                    groups.append(g);
                    groupIndex.insert(name, current);
                }
                Group &g = groups[current];
                g.entries.reserve(g.entries.size() + room);
                g.insertPos = next - begin;
            }
        } else if (const char *eq = static_cast<const char *>(std::memchr(b, '=', e - b))) {
            const char *ke = eq;
            while (ke > b && isBlank(ke[-1]))
                --ke;
            if (ke > b && current >= 0) {
                const char *vb = eq + 1;
                while (vb < e && isBlank(*vb))
                    ++vb;
                Entry entry;
                if (vb < e) {
                    entry.valueStart = vb - begin;
                    entry.valueEnd = e - begin;
                } else {
                    // An empty value is replaced at the end of the line's
                    // text, so blanks typed after '=' stay in front of it.
                    const char *stop = lineStop;
                    if (stop > eq + 1 && stop[-1] == '\r')
                        --stop;
                    entry.valueStart = entry.valueEnd = stop - begin;
                }
                Group &g = groups[current];
                g.entries.insert(storeKey(b, ke - b, &keyOut), entry);
                g.insertPos = next - begin;
            }
        }
        p = next;
    }
}

// A key of the file as a string over the key buffer, decoded as
// QString::fromUtf8() decodes it.
QString ZConfig::storeKey(const char *bytes, qsizetype size, QChar **out)
{
    QChar *const start = *out;
    QChar *p = start;
    bool ascii = true;
    for (qsizetype i = 0; i < size; ++i) {
        if (uchar(bytes[i]) >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii) {
        for (qsizetype i = 0; i < size; ++i)
            *p++ = QLatin1Char(bytes[i]);
    } else {
        const QString decoded = QString::fromUtf8(bytes, size);
        std::memcpy(static_cast<void *>(p), decoded.constData(), size_t(decoded.size()) * sizeof(QChar));
        p += decoded.size();
    }
    *out = p;
    return QString::fromRawData(start, p - start);
}

const ZConfig::Entry *ZConfig::findEntry(const QString &group, const QString &key) const
{
    // Callers read many keys of one group in a row: the group found last is
    // remembered (group indexes never change until the next parse).
    if (lastGroupIndex < 0 || group != lastGroup) {
        const auto gi = groupIndex.constFind(group);
        if (gi == groupIndex.constEnd())
            return nullptr;
        lastGroup = group;
        lastGroupIndex = gi.value();
    }
    const QHash<QString, Entry> &entries = groups.at(lastGroupIndex).entries;
    const auto it = entries.constFind(key);
    return it == entries.constEnd() ? nullptr : &it.value();
}

QString ZConfig::valueOf(const Entry &entry) const
{
    if (entry.holdsValue())
        return entry.value;
    return QString::fromUtf8(data.constData() + entry.valueStart, entry.valueEnd - entry.valueStart);
}

QString ZConfig::readEntry(const QString &group, const QString &key, const QString &def) const
{
    const Entry *entry = findEntry(group, key);
    return entry ? valueOf(*entry) : def;
}

int ZConfig::readNumEntry(const QString &group, const QString &key, int def) const
{
    const Entry *entry = findEntry(group, key);
    if (!entry)
        return def;
    int value = 0;
    const bool ok = entry->holdsValue()
            ? parseInt(entry->value, &value)
            : parseInt(QByteArrayView(data).sliced(entry->valueStart,
                                                  entry->valueEnd - entry->valueStart),
                       &value);
    return ok ? value : def;
}

// The value is held as it will read back from the saved file: CR and LF
// become spaces (a line end would split the entry) and surrounding blanks
// are dropped. A write that leaves the value as it is marks nothing.
bool ZConfig::writeEntry(const QString &group, const QString &key, const QString &value)
{
    if (!isStorableGroup(group) || !isStorableKey(key))
        return false;

    QString v = value;
    v.replace(QLatin1Char('\r'), QLatin1Char(' '));
    v.replace(QLatin1Char('\n'), QLatin1Char(' '));
    v = trimBlanks(v);

    qsizetype gi = groupIndex.value(group, -1);
    if (gi < 0) {
        gi = groups.size();
        Group g;
        g.name = group;
        groups.append(g);
        groupIndex.insert(group, gi);
        addedGroups.append(gi);
    }
    Group &g = groups[gi];
    const auto it = g.entries.find(key);
    if (it != g.entries.end()) {
        if (valueOf(*it) == v)
            return true;
        it->value = v;
        if (it->valueStart >= 0 && !it->changed) {
            it->changed = true;
            changedEntries.append(qMakePair(gi, key));
        }
    } else {
        Entry entry;
        entry.value = v;
        g.entries.insert(key, entry);
        g.addedKeys.append(key);
    }
    dirty = true;
    return true;
}

// Edits are spliced into the original bytes, so every line the program did
// not write is kept byte for byte:
// - a changed entry gets its value replaced, within its own line (for a key
//   that appears more than once, in the line that wins, the last);
// - a new key of an existing group goes straight after the group's last
//   entry line (comments and blank lines that trail the group stay below
//   it, with the next group they usually describe);
// - a new group goes at the end, after a blank line.
// New lines use the file's own line end and always end with one; a last
// line without a line end gets one only when something follows it.
QByteArray ZConfig::toBytes() const
{
    if (!dirty)
        return data;

    struct Splice {
        qsizetype start;
        qsizetype end;
        bool insertion;
        QByteArray text;
    };
    QList<Splice> splices;

    for (const auto &changed : changedEntries) {
        const Entry &entry = groups.at(changed.first).entries.find(changed.second).value();
        QByteArray text = entry.value.toUtf8();
        // "key =" becomes "key = value", not "key =value".
        const qsizetype at = entry.valueStart;
        if (at == entry.valueEnd && !text.isEmpty() && at >= 2 && data.at(at - 1) == '='
            && isBlank(data.at(at - 2))) {
            text.prepend(' ');
        }
        splices.append({entry.valueStart, entry.valueEnd, false, text});
    }

    auto entryLine = [this](const QString &key, const QString &value) {
        QByteArray line = key.toUtf8();
        line += value.isEmpty() ? QByteArrayLiteral(" =") : QByteArrayLiteral(" = ") + value.toUtf8();
        line += lineEnd;
        return line;
    };

    for (const Group &g : groups) {
        if (g.insertPos < 0 || g.addedKeys.isEmpty())
            continue;
        QByteArray text;
        if (g.insertPos > bomLength && data.at(g.insertPos - 1) != '\n')
            text += lineEnd;
        for (const QString &key : g.addedKeys)
            text += entryLine(key, g.entries.value(key).value);
        splices.append({g.insertPos, g.insertPos, true, text});
    }

    // A replacement and an insertion can meet at the end of a last line
    // without a line end: the line's own value comes first.
    std::stable_sort(splices.begin(), splices.end(), [](const Splice &a, const Splice &b) {
        return a.start != b.start ? a.start < b.start : (!a.insertion && b.insertion);
    });

    QByteArray out;
    qsizetype pos = 0;
    for (const Splice &s : splices) {
        out.append(data.constData() + pos, s.start - pos);
        out.append(s.text);
        pos = s.end;
    }
    out.append(data.constData() + pos, data.size() - pos);

    for (qsizetype gi : addedGroups) {
        const Group &g = groups.at(gi);
        if (out.size() > bomLength) {
            if (!out.endsWith('\n'))
                out += lineEnd;
            qsizetype i = out.size() - 2;
            while (i >= bomLength && isBlank(out.at(i)))
                --i;
            const bool lastLineBlank = i < bomLength || out.at(i) == '\n';
            if (!lastLineBlank)
                out += lineEnd;
        }
        out += '[' + g.name.toUtf8() + ']' + lineEnd;
        for (const QString &key : g.addedKeys)
            out += entryLine(key, g.entries.value(key).value);
    }
    return out;
}

// A complete new copy is written next to the file, synced, and renamed over
// it (QSaveFile), so that a crash or a full disk leaves either the old file
// or the new one, never a part. The copy takes over the old file's mode.
// The file is written as this object last saw it plus its own writes:
// changes made to the file by others meanwhile are overwritten.
bool ZConfig::flush()
{
    if (!dirty)
        return true;
    if (fromDevice) {
        error = QStringLiteral("Not saved: the settings were read from a device, not a file");
        return false;
    }

    auto fail = [this](const QString &reason) {
        error = QStringLiteral("Cannot save %1: %2").arg(path, reason);
        flushFailed = true;
        return false;
    };
    if (unreadable)
        return fail(QStringLiteral("the file could not be read, and saving would lose its contents"));

    const QByteArray bytes = toBytes();
    QSaveFile file(path);
    // Unbuffered, so that a failed write shows at write() and not in the
    // flush that commit() does on its own.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(file.errorString());
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return fail(reason);
    }
    // commit() syncs too but ignores the result; a failed sync means the
    // copy may not be on disk, which must not replace the old file.
    if (::fsync(file.handle()) != 0 && errno != EINVAL) {
        const QString reason = qt_error_string(errno);
        file.cancelWriting(); // the copy is removed with `file`
        return fail(reason);
    }
    if (!file.commit())
        return fail(file.errorString());

    // The new copy is now the file: offsets of later writes refer to it.
    parse(bytes);
    error.clear();

    QString canonical = QFileInfo(path).canonicalFilePath();
    if (canonical.isEmpty())
        canonical = path;
    QString reason;
    if (!syncDirectory(QFileInfo(canonical).absolutePath(), &reason))
        return fail(QStringLiteral("the file was replaced, but its directory could not be synced: ")
                    + reason);
    return true;
}

QString ZConfig::errorString() const
{
    return error;
}
