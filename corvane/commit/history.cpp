/*
 * Keeps a numbered log of committed changes as plain files in one directory: an index, a record
 * for each change, and the old content of the files it replaced. keep() takes its number from what
 * entries() reads back, writes old files, then the record, then the index, so a number is listed
 * only once its files are in place. Index text goes through Record's frame, which ends it with a
 * checksum line, and parseIndex() accepts only what indexBytes() could have written. Reading is
 * tolerant: a bad index gives an empty list with a reason, a bad record only an entry that is not
 * usable.
 */
#include "history.h"

#include "commit.h"

#include <QFile>

#include <climits>
#include <cstring>

namespace {

constexpr QByteArrayView headLine("corvane history 1");
const QList<QByteArray> pairNames{"mime.types", "UserMime"};

bool isNumber(QByteArrayView text)
{
    // Eighteen digits stay below the qint64 limit of about 9.2e18; the int fields are narrowed
    // further by toInt's own flag. Signs and leading zeros are refused because toInt would accept
    // "+5" or "007", which indexBytes() would then write back differently.
    if (text.isEmpty() || text.size() > 18 || (text.size() > 1 && text.front() == '0'))
        return false;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

// What an index line may say of a change: no control bytes (an extension
// typed in UTF-8 is kept). Whoever shows it escapes what is not text.
bool isPlainWhat(QByteArrayView what)
{
    for (const char c : what) {
        if (uchar(c) < 0x20 || uchar(c) == 0x7f)
            return false;
    }
    return true;
}

} // namespace

// Runs Record::readFrame with one callback for the first line and one for each entry line. The
// reason is stored without a null test, so why must point to a string.
bool History::parseIndex(QByteArrayView bytes, QList<Entry> *out, QString *why)
{
    out->clear();
    const auto head = [](QByteArrayView line, int, QString *why) {
        if (line == headLine)
            return true;
        *why = QStringLiteral("not a history of this version");
        return false;
    };
    const auto entryLine = [&](QByteArrayView line, int lineNumber, QString *why) {
        const QList<QByteArrayView> parts = [&] {
            QList<QByteArrayView> fields;
            qsizetype from = 0;
            // Only the first three blanks separate fields; the rest of the line, blanks included,
            // is the text. "3 900 0 add png" gives "3", "900", "0" and "add png". With fewer than
            // three blanks the list comes back empty and fails the size test below.
            for (int i = 0; i < 3; ++i) {
                const qsizetype blank = line.indexOf(' ', from);
                if (blank < 0)
                    return QList<QByteArrayView>();
                fields.append(line.sliced(from, blank - from));
                from = blank + 1;
            }
            fields.append(line.sliced(from));
            return fields;
        }();
        // Numbers that fit their fields, so that the line reads back as it
        // stands.
        bool fits[3] = {false, false, false};
        Entry entry;
        if (parts.size() == 4) {
            entry.number = parts.at(0).toInt(&fits[0]);
            entry.when = parts.at(1).toLongLong(&fits[1]);
            entry.undoes = parts.at(2).toInt(&fits[2]);
        }
        if (parts.size() != 4 || !isNumber(parts.at(0)) || !isNumber(parts.at(1))
            || !isNumber(parts.at(2)) || !fits[0] || !fits[1] || !fits[2]
            || !isPlainWhat(parts.at(3))) {
            *why = QStringLiteral("line %1 is malformed").arg(lineNumber);
            return false;
        }
        const int number = entry.number;
        // Numbers must rise strictly from 1 or more, but gaps are allowed: 4 then 6 passes, 4 then
        // 4 does not. keep() relies on this order, taking the last entry as the newest and the
        // first as the oldest.
        if (number <= 0 || (!out->isEmpty() && number <= out->last().number)) {
            *why = QStringLiteral("line %1 is out of order").arg(lineNumber);
            return false;
        }
        entry.what = parts.at(3).toByteArray();
        out->append(entry);
        return true;
    };
    if (Record::readFrame(bytes, head, entryLine, false, why))
        return true;
    // Entries are appended before the end line has been checked, so those gathered from an index
    // that fails later must be thrown away.
    out->clear();
    return false;
}

QByteArray History::indexBytes(const QList<Entry> &entries)
{
    QByteArray index = headLine.toByteArray() + '\n';
    // The text goes in unescaped, so it must hold no line feed, which would split the entry in
    // two; keep() sees to that before it adds one.
    for (const Entry &entry : entries)
        index += QByteArray::number(entry.number) + ' ' + QByteArray::number(entry.when) + ' '
                + QByteArray::number(entry.undoes) + ' ' + entry.what + '\n';
    return Record::sealed(index);
}

History::History(const QString &directory, PosixIo *io)
    : directory(directory), encodedDirectory(QFile::encodeName(directory)), io(io)
{
    // Trailing slashes go, since path() adds its own; a lone "/" is left so that the root does not
    // become an empty path.
    while (encodedDirectory.size() > 1 && encodedDirectory.endsWith('/'))
        encodedDirectory.chop(1);
}

QByteArray History::recordName(int number)
{
    return QByteArray(indexName) + '.' + QByteArray::number(number);
}

QByteArray History::path(const QByteArray &name) const
{
    return encodedDirectory + '/' + name;
}

QString History::pathText(const QByteArray &name) const
{
    return QFile::decodeName(path(name));
}

QList<History::Entry> History::entries(QString *why)
{
    QList<Entry> out;
    const PosixIo::RegularFile index =
            io->readRegular(path(indexName), PosixIo::NoLinks, maxIndexSize);
    if (index.outcome != PosixIo::RegularFile::Ok) {
        // A missing index is the normal state before the first change, so it returns no entries
        // and sets no reason; other failures are reported.
        if (why && !(index.outcome == PosixIo::RegularFile::Failed && index.error == ENOENT))
            *why = QStringLiteral("%1: cannot be read (%2)")
                           .arg(pathText(indexName),
                                index.outcome == PosixIo::RegularFile::TooLarge
                                        ? QStringLiteral("too large")
                                        : index.outcome == PosixIo::RegularFile::NotRegular
                                        ? QStringLiteral("not a regular file")
                                        : QString::fromLocal8Bit(std::strerror(index.error)));
        return out;
    }
    QList<Entry> lines;
    QString reason;
    if (!parseIndex(index.bytes, &lines, &reason)) {
        if (why)
            *why = QStringLiteral("%1: %2").arg(pathText(indexName), reason);
        return out;
    }
    // An entry whose record is missing or damaged still keeps its place, with the reason in it.
    // keep() writes the index anew from this list, so leaving the entry out would lose its line
    // and could give its number to a later change.
    for (const Entry &line : std::as_const(lines)) {
        Entry entry = line;
        const PosixIo::RegularFile record =
                io->readRegular(path(recordName(line.number)), PosixIo::NoLinks, Record::maxSize);
        QString bad;
        if (record.outcome != PosixIo::RegularFile::Ok)
            entry.why = QStringLiteral("%1: cannot be read").arg(pathText(recordName(line.number)));
        else if (!Record::parse(record.bytes, &entry.record, &bad))
            entry.why = QStringLiteral("%1: %2").arg(pathText(recordName(line.number)), bad);
        else
            entry.usable = true;
        out.append(entry);
    }
    return out;
}

bool History::put(const QByteArray &name, const QByteArray &bytes, QString *why)
{
    PosixIo::Like like;
    like.mode = 0644;
    const char *step = nullptr;
    const bool ok = io->replaceFile(path(name), path(name + ".new"), bytes, like, &step, {},
                                    PosixIo::NotSynced)
            == 0;
    if (!ok)
        *why = QStringLiteral("%1: %2").arg(pathText(name),
                                            QString::fromLocal8Bit(std::strerror(errno)));
    return ok;
}

void History::drop(int number)
{
    // Results are ignored: a change that created a file has no old content for it, so some of
    // these names may well not exist.
    io->unlink(path(recordName(number)));
    for (const QByteArray &live : pairNames)
        io->unlink(path(Commit::keptName(recordName(number), live)));
}

bool History::keep(const Record &record, const QList<OldFile> &before, int undoes,
                   const QByteArray &what, qint64 when, QString *why)
{
    QString damaged;
    QList<Entry> kept = entries(&damaged);
    // A damaged index starts a new history; the files it named stay until
    // their numbers come round again.
    const int number = kept.isEmpty() ? 1 : kept.last().number + 1;
    // Leftovers under this number, from a history started anew or an attempt that failed midway,
    // must go first: link() does not replace an existing name, and a file that did not exist
    // before this change would otherwise seem to have old content.
    for (const QByteArray &live : pairNames)
        io->unlink(path(Commit::keptName(recordName(number), live)));
    for (const OldFile &old : before) {
        if (!old.exists)
            continue;
        // The old file itself, kept by the undo record: a second link costs
        // nothing, however large the file.
        const QByteArray kept = Commit::keptName(recordName(number), old.live);
        const QByteArray undoKept = path(Commit::keptName(Commit::undoName, old.live));
        struct stat st;
        // The link is made only if the undo record's name is still a regular file with the same
        // inode on the same device as the file that was replaced. If any test or the link itself
        // fails, the content held in memory is written out instead.
        if (io->lstat(undoKept, &st) == 0 && S_ISREG(st.st_mode) && st.st_ino == old.inode
            && st.st_dev == old.device && io->link(undoKept, path(kept)) == 0)
            continue;
        if (!put(kept, old.content, why))
            return false;
    }
    if (!put(recordName(number), record.toBytes(), why))
        return false;
    Entry added;
    added.number = number;
    added.when = when;
    added.undoes = undoes;
    // A line feed or other control byte would make parseIndex() refuse the whole index, so such a
    // text is replaced by a neutral word.
    added.what = isPlainWhat(what) ? what : QByteArray("change");
    kept.append(added);
    // With 50 changes numbered 1 to 50, adding 51 makes 51 entries, so the files of 1 are removed
    // and the index starts at 2.
    while (kept.size() > bound) {
        drop(kept.front().number);
        kept.removeFirst();
    }
    if (!put(indexName, indexBytes(kept), why))
        return false;
    // The change has been kept by now; false is returned all the same so that the caller gets the
    // message about the index that was given up.
    if (!damaged.isEmpty())
        *why = damaged + QLatin1String("; a new history is started");
    return damaged.isEmpty();
}

// On failure content is left untouched. An empty hash, which stands for a file that did not exist,
// matches nothing, so callers must handle that case before asking.
bool History::oldContent(int number, const QByteArray &live, const QByteArray &hash,
                         QByteArray *content, QString *why)
{
    const QByteArray name = Commit::keptName(recordName(number), live);
    const PosixIo::RegularFile file = io->readRegular(path(name), PosixIo::NoLinks);
    if (file.outcome != PosixIo::RegularFile::Ok || !Record::matches(file.bytes, hash)) {
        *why = QStringLiteral("%1: the old content of %2 is not kept")
                       .arg(pathText(name), QString::fromUtf8(live));
        return false;
    }
    *content = file.bytes;
    return true;
}

int History::lastUndoable(const QList<Entry> &entries)
{
    // From the newest: an Undo went back to before `undoes`, so the changes
    // from there on are taken back already.
    int below = INT_MAX;
    // With changes 1, 2 and 3 and an Undo 4 that went back to before 3, below becomes 3, entry 3
    // is skipped and 2 is returned. After a further Undo 5 back to before 2, entries 4, 3 and 2
    // are skipped and 1 is returned.
    for (qsizetype i = entries.size() - 1; i >= 0; --i) {
        const Entry &entry = entries.at(i);
        if (entry.number >= below)
            continue;
        // qMin keeps the skipped range from shrinking, whatever number an older Undo holds.
        if (entry.undoes > 0)
            below = qMin(below, entry.undoes);
        else if (entry.record.kind == Record::Change)
            return entry.number;
    }
    return 0;
}
