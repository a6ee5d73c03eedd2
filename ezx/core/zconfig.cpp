#include "zconfig.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <QUtf8StringView>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include <cctype>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// File format, as read:
// - The file is UTF-8; a leading byte-order mark is skipped (and kept on
//   save). Bytes that are not valid UTF-8 decode to U+FFFD. A byte-order
//   mark at the start of a value is part of the value.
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
// Nothing is unescaped or unquoted. A file of more than PosixIo::maxFileSize bytes
// is not read at all. The parser itself is ZConfigIndex.

namespace {

inline bool isBlank(char c)
{
    return ZConfigIndex::isBlank(c);
}

// A value's text. QString::fromUtf8 drops a byte-order mark at the start,
// which in a value is no mark but the value's first character: a command
// starting with one names another program than one without.
QString decodeValue(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::Stateless
                                   | QStringConverter::Flag::ConvertInitialBom);
    return decoder(bytes);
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

template<typename Text>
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

// Reads a regular file whole, up to PosixIo::maxFileSize bytes. A FIFO or
// a device node is not read (it could block or never end). A link is
// followed: a settings file may be one.
ZConfig::Status readFile(PosixIo *io, const QString &path, QByteArray *bytes, QString *error)
{
    PosixIo::RegularFile file = io->readRegular(QFile::encodeName(path), PosixIo::FollowLinks);
    auto unreadable = [&](const QString &reason) {
        *error = QStringLiteral("Cannot read %1: %2").arg(path, reason);
        return ZConfig::Unreadable;
    };
    switch (file.outcome) {
    case PosixIo::RegularFile::Ok:
        *bytes = std::move(file.bytes);
        return ZConfig::Ok;
    case PosixIo::RegularFile::Failed:
        if (qstrcmp(file.step, "open") == 0 && (file.error == ENOENT || file.error == ENOTDIR))
            return ZConfig::Missing;
        return unreadable(qt_error_string(file.error));
    case PosixIo::RegularFile::NotRegular:
        return unreadable(QStringLiteral("not a regular file"));
    case PosixIo::RegularFile::TooLarge:
        break;
    }
    *error = QStringLiteral(
                     "Cannot read %1: it is larger than %2 MiB, the most an ini file may hold")
                     .arg(path)
                     .arg(PosixIo::maxFileSize / (1024 * 1024));
    return ZConfig::TooLarge;
}

// The folder's lock, held while a file in it is replaced: every replace of
// ours takes it, so that one edit's check and rename are not split by
// another's. A folder that cannot be opened is worked on without it.
class FolderLock
{
public:
    FolderLock(PosixIo *io, const QByteArray &folder) : io(io)
    {
        fd = retryOnInterrupt([&] { return io->openDirectory(folder); });
        if (fd >= 0)
            retryOnInterrupt([&] { return io->flock(fd, LOCK_EX); });
    }
    ~FolderLock()
    {
        if (fd >= 0)
            io->close(fd); // and the lock with it
    }
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

private:
    PosixIo *io;
    int fd = -1;
};

// New files of replaceFile() that a kill left behind: ".NAME.HEX.new". Under
// the folder's lock no other replace is writing one.
void removeLeftovers(PosixIo *io, const QByteArray &folder, const QByteArray &prefix)
{
    const QByteArray start = prefix.mid(prefix.lastIndexOf('/') + 1);
    DIR *listing = ::opendir(folder.constData());
    if (!listing)
        return;
    while (const dirent *entry = ::readdir(listing)) {
        const QByteArray name(entry->d_name);
        if (!name.startsWith(start) || !name.endsWith(".new"))
            continue;
        const QByteArray middle = name.mid(start.size(), name.size() - start.size() - 4);
        bool hex = !middle.isEmpty() && middle.size() <= 8;
        for (char c : middle)
            hex = hex && std::isxdigit(uchar(c)) && !std::isupper(uchar(c));
        struct stat st;
        const QByteArray path = folder + '/' + name;
        if (hex && io->lstat(path, &st) == 0 && S_ISREG(st.st_mode))
            io->unlink(path);
    }
    ::closedir(listing);
}

// Puts a file holding `bytes` in the place of `path` (PosixIo::replaceFile),
// so that a crash or a full disk leaves either the old file or the new one,
// never a part. The new file takes over the old one's owner and mode (root
// editing another user's file leaves it that user's; one the editor cannot
// give back to its owner is refused). Only a regular file with one name is
// replaced: a rename over a name with further hard links would cut it off
// from the others, and one over a symbolic link would leave the file it
// names behind. ReplacedUnsynced: the new file is in place, but its folder
// could not be synced (reason says why).
//
// With `expected`, the file is read again just before the rename, under
// the folder's lock, and left alone (*changed set) when it no longer holds
// those bytes (none: when it is not there): a program that wrote it since
// it was read keeps its write.
enum Replacement { Replaced, ReplacedUnsynced, Refused };

Replacement replaceFile(PosixIo *io, const QString &path, const QByteArray &bytes, QString *reason,
                        const QByteArray *expected = nullptr, bool *changed = nullptr)
{
    const QByteArray name = QFile::encodeName(path);
    const qsizetype slash = name.lastIndexOf('/');
    const QByteArray folder = PosixIo::folderOf(name);
    const FolderLock lock(io, folder);
    const QByteArray prefix = name.left(slash + 1) + '.' + name.mid(slash + 1) + '.';
    removeLeftovers(io, folder, prefix);

    struct stat st;
    bool exists = false;
    if (io->lstat(name, &st) == 0) {
        if (S_ISLNK(st.st_mode)) {
            *reason = QStringLiteral("it is a symbolic link; the file it names is left as it is");
            return Refused;
        }
        if (!S_ISREG(st.st_mode)) {
            *reason = QStringLiteral("not a regular file");
            return Refused;
        }
        if (st.st_nlink != 1) {
            *reason =
                    QStringLiteral("the file has %1 hard links; replacing this name would part it "
                                   "from the others")
                            .arg(quint64(st.st_nlink));
            return Refused;
        }
        exists = true;
    } else if (errno != ENOENT) {
        *reason = qt_error_string(errno);
        return Refused;
    }

    PosixIo::Like like;
    if (exists) {
        like.exists = true;
        like.mode = st.st_mode;
        like.owner = st.st_uid;
        like.group = st.st_gid;
        like.ownerRequired = true;
    }
    // The folder's lock keeps other replaces of ours off the name; a
    // stranger's file under it is as improbable as it is harmless to take.
    const QByteArray temp =
            prefix + QByteArray::number(QRandomGenerator::global()->generate(), 16) + ".new";
    auto stillAsRead = [&] {
        const PosixIo::RegularFile now = io->readRegular(name, PosixIo::FollowLinks);
        const bool missing = now.outcome == PosixIo::RegularFile::Failed
                && qstrcmp(now.step, "open") == 0 && now.error == ENOENT;
        return missing ? expected->isEmpty() && !exists
                       : now.outcome == PosixIo::RegularFile::Ok && now.bytes == *expected;
    };
    const char *step = nullptr;
    if (io->replaceFile(name, temp, bytes, like, &step,
                        expected ? std::function<bool()>(stillAsRead) : nullptr)
        == 0)
        return Replaced;
    const int code = errno;
    if (qstrcmp(step, "chown") == 0) {
        *reason = QStringLiteral("the file belongs to another user or group, and a copy could "
                                 "not be given to them: ")
                + qt_error_string(code);
    } else if (qstrcmp(step, "check") == 0) {
        *reason = QStringLiteral("the file was changed by another program since it was "
                                 "read; it is left as that program wrote it");
        if (changed)
            *changed = true;
    } else {
        *reason = qt_error_string(code);
    }
    return qstrcmp(step, "sync folder") == 0 ? ReplacedUnsynced : Refused;
}

} // namespace

ZConfig::ZConfig(const QString &path, bool /*flag*/, PosixIo *io) : path(path), io(io)
{
    QByteArray bytes;
    readStatus = readFile(io, path, &bytes, &error);
    index = ZConfigIndex::shared(path, bytes);
}

ZConfig::ZConfig(QIODevice *device) : fromDevice(true)
{
    QByteArray bytes;
    if (device) {
        const bool openedHere = !device->isOpen() && device->open(QIODevice::ReadOnly);
        if (device->isReadable()) {
            // read(PosixIo::maxFileSize + 1) would allocate that much whatever the
            // device holds.
            if (!device->isSequential()) {
                const auto *buffer = qobject_cast<const QBuffer *>(device);
                if (device->size() - device->pos() > PosixIo::maxFileSize)
                    readStatus = TooLarge;
                else if (buffer && device->pos() == 0)
                    // A buffer's bytes are shared as they are, not copied:
                    // a check of a reading the window holds costs no second
                    // copy of the file.
                    bytes = buffer->data();
                else
                    bytes = device->readAll();
            } else {
                while (bytes.size() <= PosixIo::maxFileSize) {
                    const QByteArray piece = device->read(64 * 1024);
                    if (piece.isEmpty())
                        break;
                    bytes += piece;
                }
            }
            if (bytes.size() > PosixIo::maxFileSize) {
                readStatus = TooLarge;
                bytes.clear();
            }
            if (readStatus == TooLarge)
                error = QStringLiteral("Cannot read the device: it holds more than %1 MiB")
                                .arg(PosixIo::maxFileSize / (1024 * 1024));
        }
        if (openedHere)
            device->close();
    }
    index = std::make_shared<const ZConfigIndex>(bytes);
}

ZConfig::~ZConfig()
{
    if (!writes.isEmpty() && !fromDevice && !flushFailed)
        flush();
}

void ZConfig::setBytes(const QByteArray &bytes)
{
    index = ZConfigIndex::shared(path, bytes);
    lastGroupIndex = -1;
    addedGroups.clear();
    addedGroupIndex.clear();
    writes.clear();
    writeIndex.clear();
}

// The number of a group: its index in the file, or past the file's groups
// for a group that a write added; -1 for neither.
qsizetype ZConfig::groupOf(const QString &group) const
{
    // Callers read many keys of one group in a row: the group found last is
    // remembered (group numbers never change until the next parse).
    if (lastGroupIndex >= 0 && group == lastGroup)
        return lastGroupIndex;
    qsizetype found = index->findGroup(group);
    if (found < 0)
        found = addedGroupIndex.value(group, -1);
    if (found >= 0) {
        lastGroup = group;
        lastGroupIndex = found;
    }
    return found;
}

const ZConfigIndex::Entry *ZConfig::fileEntry(qsizetype group, const QString &key) const
{
    if (group < 0 || group >= index->groupCount())
        return nullptr;
    return index->findEntry(group, key);
}

const ZConfig::Write *ZConfig::findWrite(qsizetype group, const QString &key) const
{
    if (writes.isEmpty())
        return nullptr;
    const qsizetype i = writeIndex.value(qMakePair(group, key), -1);
    return i < 0 ? nullptr : &writes.at(i);
}

QString ZConfig::readEntry(const QString &group, const QString &key, const QString &def) const
{
    const qsizetype g = groupOf(group);
    if (g < 0)
        return def;
    if (const Write *write = findWrite(g, key))
        return write->removed ? def : decodeValue(write->value);
    const ZConfigIndex::Entry *entry = fileEntry(g, key);
    return entry ? decodeValue(index->value(*entry)) : def;
}

QString ZConfig::readEntry(const QString &group, const QString &key, const QString &def,
                           bool *valid) const
{
    *valid = true;
    const qsizetype g = groupOf(group);
    if (g >= 0 && !findWrite(g, key)) {
        if (const ZConfigIndex::Entry *entry = fileEntry(g, key)) {
            const QByteArrayView bytes = index->value(*entry);
            *valid = QUtf8StringView(bytes.data(), bytes.size()).isValidUtf8();
            return decodeValue(bytes);
        }
    }
    return readEntry(group, key, def);
}

QList<ZConfig::FileEntry> ZConfig::fileEntries() const
{
    QList<ZConfig::FileEntry> result;
    visitEntries(QList<bool>(index->groupCount(), true), [&](const FileEntry &e) {
        result.append(e);
        return true;
    });
    return result;
}

QList<ZConfig::FileEntry> ZConfig::fileEntries(const QStringList &groups) const
{
    QList<ZConfig::FileEntry> result;
    forEachFileEntry(groups, [&](const FileEntry &e) {
        result.append(e);
        return true;
    });
    return result;
}

void ZConfig::forEachFileEntry(const QStringList &groups, const EntryVisitor &visit) const
{
    QList<bool> wanted(index->groupCount(), false);
    for (const QString &name : groups) {
        const qsizetype g = index->findGroup(name);
        if (g >= 0)
            wanted[g] = true;
    }
    visitEntries(wanted, visit);
}

void ZConfig::visitEntries(const QList<bool> &wanted, const EntryVisitor &visit) const
{
    // Entries lie in the order of the bytes: lines are counted in one pass,
    // and only up to the entries that are wanted.
    const char *const data = index->bytes().constData();
    qsizetype at = 0;
    int line = 1;
    const qsizetype count = index->entryCount();
    FileEntry entry;
    qsizetype group = -1;
    for (qsizetype i = 0; i < count; ++i) {
        const ZConfigIndex::Entry &e = index->entryAt(i);
        if (!wanted.at(e.group))
            continue;
        const char *p = data + at;
        const char *const stop = data + e.valueStart;
        while ((p = static_cast<const char *>(std::memchr(p, '\n', stop - p)))) {
            ++line;
            ++p;
        }
        at = e.valueStart;
        if (qsizetype(e.group) != group) {
            group = e.group;
            entry.group = index->groupName(group);
        }
        entry.key = index->keyName(e);
        entry.value = decodeValue(index->value(e));
        entry.line = line;
        // The look-up may answer from a group's own table: the same entry
        // lies at the same place in the bytes.
        const ZConfigIndex::Entry *winner = index->findEntry(group, entry.key);
        entry.wins = winner && winner->valueStart == e.valueStart;
        if (!visit(entry))
            return;
    }
}

QList<ZConfig::FileGroup> ZConfig::fileGroups() const
{
    QList<FileGroup> result;
    forEachFileGroup([&](const FileGroup &g) {
        result.append(g);
        return true;
    });
    return result;
}

void ZConfig::forEachFileGroup(const GroupVisitor &visit) const
{
    for (qsizetype g = 0; g < index->groupCount(); ++g) {
        if (!visit({index->groupName(g), index->headerLine(g)}))
            return;
    }
}

int ZConfig::lineOf(const QString &group, const QString &key) const
{
    const qsizetype g = index->findGroup(group);
    const ZConfigIndex::Entry *entry = g < 0 ? nullptr : index->findEntry(g, key);
    return entry ? index->lineAt(entry->valueStart) : 0;
}

int ZConfig::readNumEntry(const QString &group, const QString &key, int def) const
{
    const qsizetype g = groupOf(group);
    if (g < 0)
        return def;
    int value = 0;
    if (const Write *write = findWrite(g, key))
        return !write->removed && parseInt(QByteArrayView(write->value), &value) ? value : def;
    const ZConfigIndex::Entry *entry = fileEntry(g, key);
    return entry && parseInt(index->value(*entry), &value) ? value : def;
}

// The value is held as it will read back from the saved file: CR and LF
// become spaces (a line end would split the entry) and surrounding blanks
// are dropped. A write that leaves the value as it is marks nothing.
bool ZConfig::writeEntry(const QString &group, const QString &key, const QString &value)
{
    QString v = value;
    v.replace(QLatin1Char('\r'), QLatin1Char(' '));
    v.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return setValue(group, key, trimBlanks(v).toUtf8());
}

// Bytes taken from a value of the file are put back as they are; only what
// would not read back as themselves (a line end, blanks at either end) are
// refused.
bool ZConfig::writeRawEntry(const QString &group, const QString &key, const QByteArray &value)
{
    if (value.contains('\n')
        || (!value.isEmpty() && (isBlank(value.front()) || isBlank(value.back()))))
        return false;
    return setValue(group, key, value);
}

bool ZConfig::readRawEntry(const QString &group, const QString &key, QByteArray *value) const
{
    const qsizetype g = groupOf(group);
    if (g < 0)
        return false;
    if (const Write *write = findWrite(g, key)) {
        if (write->removed)
            return false;
        *value = write->value;
        return true;
    }
    const ZConfigIndex::Entry *entry = fileEntry(g, key);
    if (!entry)
        return false;
    *value = index->value(*entry).toByteArray();
    return true;
}

bool ZConfig::setValue(const QString &group, const QString &key, const QByteArray &v)
{
    if (!isStorableGroup(group) || !isStorableKey(key))
        return false;
    qsizetype g = groupOf(group);
    if (g < 0) {
        g = index->groupCount() + addedGroups.size();
        addedGroups.append(group);
        addedGroupIndex.insert(group, g);
    }
    const auto known = writeIndex.constFind(qMakePair(g, key));
    if (known != writeIndex.constEnd()) {
        writes[known.value()].value = v;
        writes[known.value()].removed = false;
        return true;
    }
    const ZConfigIndex::Entry *entry = fileEntry(g, key);
    if (entry && index->value(*entry) == v)
        return true;
    writeIndex.insert(qMakePair(g, key), writes.size());
    writes.append({g, key, v, entry});
    return true;
}

bool ZConfig::removeEntry(const QString &group, const QString &key)
{
    if (!isStorableGroup(group) || !isStorableKey(key))
        return false;
    const qsizetype g = groupOf(group);
    if (g < 0)
        return true;
    const auto known = writeIndex.constFind(qMakePair(g, key));
    if (known != writeIndex.constEnd()) {
        writes[known.value()].removed = true;
        writes[known.value()].value.clear();
        return true;
    }
    const ZConfigIndex::Entry *entry = fileEntry(g, key);
    if (!entry)
        return true;
    writeIndex.insert(qMakePair(g, key), writes.size());
    writes.append({g, key, QByteArray(), entry, true});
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
    const QByteArray &data = index->bytes();
    if (writes.isEmpty())
        return data;
    const qsizetype bomLength = index->bomLength();
    const QByteArray &lineEnd = index->lineEnd();

    struct Splice
    {
        qsizetype start;
        qsizetype end;
        bool insertion;
        QByteArray text;
    };
    QList<Splice> splices;
    QHash<qsizetype, qsizetype> insertionOf; // group -> its splice
    QList<QByteArray> newGroupLines(addedGroups.size());

    auto entryLine = [&lineEnd](const QString &key, const QByteArray &value) {
        QByteArray line = key.toUtf8();
        line += value.isEmpty() ? QByteArrayLiteral(" =") : QByteArrayLiteral(" = ") + value;
        line += lineEnd;
        return line;
    };

    for (const Write &write : writes) {
        if (write.removed) {
            if (!write.entry)
                continue; // added and taken out again
            // Every line of the key in its group, line end and all.
            for (qsizetype i = 0; i < index->entryCount(); ++i) {
                const ZConfigIndex::Entry &e = index->entryAt(i);
                if (qsizetype(e.group) != write.group || index->keyName(e) != write.key)
                    continue;
                qsizetype start = e.valueStart;
                while (start > bomLength && data.at(start - 1) != '\n')
                    --start;
                const qsizetype newline = data.indexOf('\n', e.valueStart);
                const qsizetype end = newline < 0 ? data.size() : newline + 1;
                splices.append({start, end, false, QByteArray()});
            }
            continue;
        }
        if (write.entry) {
            QByteArray text = write.value;
            // "key =" becomes "key = value", not "key =value".
            const qsizetype at = write.entry->valueStart;
            if (at == qsizetype(write.entry->valueEnd) && !text.isEmpty() && at >= 2
                && data.at(at - 1) == '=' && isBlank(data.at(at - 2))) {
                text.prepend(' ');
            }
            splices.append({at, qsizetype(write.entry->valueEnd), false, text});
        } else if (write.group < index->groupCount()) {
            auto it = insertionOf.constFind(write.group);
            if (it == insertionOf.constEnd()) {
                const qsizetype at = index->insertPos(write.group);
                QByteArray text;
                if (at > bomLength && data.at(at - 1) != '\n')
                    text += lineEnd;
                it = insertionOf.insert(write.group, splices.size());
                splices.append({at, at, true, text});
            }
            splices[it.value()].text += entryLine(write.key, write.value);
        } else {
            newGroupLines[write.group - index->groupCount()] += entryLine(write.key, write.value);
        }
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

    for (qsizetype i = 0; i < addedGroups.size(); ++i) {
        if (out.size() > bomLength) {
            if (!out.endsWith('\n'))
                out += lineEnd;
            qsizetype j = out.size() - 2;
            while (j >= bomLength && isBlank(out.at(j)))
                --j;
            const bool lastLineBlank = j < bomLength || out.at(j) == '\n';
            if (!lastLineBlank)
                out += lineEnd;
        }
        out += '[' + addedGroups.at(i).toUtf8() + ']' + lineEnd;
        out += newGroupLines.at(i);
    }
    return out;
}

// The file is written as this object last saw it plus its own writes, and
// only over the bytes it read: a file changed by another program meanwhile
// is left as it is, and changedSinceRead() says so.
bool ZConfig::flush()
{
    if (writes.isEmpty())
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
    if (readStatus == Unreadable)
        return fail(
                QStringLiteral("the file could not be read, and saving would lose its contents"));
    if (readStatus == TooLarge)
        return fail(QStringLiteral(
                "the file was too large to be read, and saving would lose its contents"));

    const QByteArray bytes = toBytes();
    QString reason;
    changed = false;
    const QByteArray read = index->bytes();
    const Replacement replaced = replaceFile(io, path, bytes, &reason, &read, &changed);
    if (replaced == Refused)
        return fail(reason);

    // The new copy is now the file: offsets of later writes refer to it.
    setBytes(bytes);
    readStatus = Ok;
    error.clear();
    if (replaced == ReplacedUnsynced)
        return fail(QStringLiteral("the file was replaced, but its directory could not be synced: ")
                    + reason);
    return true;
}

bool ZConfig::replaceWithBytes(const QString &path, const QByteArray &bytes, QString *error,
                               const QByteArray *expected, bool *changed)
{
    QString reason;
    if (replaceFile(PosixIo::system(), path, bytes, &reason, expected, changed) != Replaced) {
        *error = QStringLiteral("Cannot save %1: %2").arg(path, reason);
        return false;
    }
    return true;
}

QString ZConfig::errorString() const
{
    return error;
}
