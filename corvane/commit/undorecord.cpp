/*
 * Packs the old contents of one or two files, with their hashes, into a single checksummed text
 * and unpacks it again. toBytes() writes a header, a line of name, hashes and size for each file,
 * the contents end to end in the same order, and an end line. parse() checks the end line and
 * checksum first, then reads the header and file lines, and last cuts out the contents by their
 * sizes and holds each against its old hash.
 */
#include "undorecord.h"

#include "journal.h"

namespace {

constexpr QByteArrayView recordLine("corvane undo 1");
constexpr QByteArrayView recordLineFromUndo("corvane redo 1");
constexpr qsizetype hexHashLength = 64;

bool refuse(QString *why, const QString &reason)
{
    if (why)
        *why = reason;
    return false;
}

} // namespace

QByteArray UndoRecord::toBytes() const
{
    QByteArray text = (fromUndo ? recordLineFromUndo : recordLine).toByteArray() + '\n';
    for (const File &file : files) {
        text += file.live + ' ' + (file.oldHash.isEmpty() ? QByteArray("-") : file.oldHash) + ' '
                + file.newHash + ' ' + QByteArray::number(file.oldContent.size()) + '\n';
    }
    // The contents are raw and may hold newlines, so only the sizes above tell parse() where one
    // ends.
    for (const File &file : files)
        text += file.oldContent;
    // The newline before "end " lies outside the hash: it is a separator, since the last content
    // need not end with one.
    return text + "\nend " + Journal::hash(text) + '\n';
}

bool UndoRecord::parse(QByteArrayView bytes, UndoRecord *record, QString *why)
{
    record->files.clear();
    // The end line is the record's last 69 bytes: "\nend ", the hash, "\n".
    const qsizetype tail = 5 + hexHashLength + 1;
    // The end line is found by position, 5 + 64 + 1 = 70 bytes from the end, and not by a search,
    // because an old content may itself hold the same characters.
    if (bytes.size() < tail || !bytes.endsWith('\n')
        || bytes.sliced(bytes.size() - tail, 5) != QByteArrayView("\nend "))
        return refuse(why, QStringLiteral("cut short"));
    const QByteArrayView body = bytes.first(bytes.size() - tail);
    const QByteArrayView check = bytes.sliced(bytes.size() - hexHashLength - 1, hexHashLength);
    if (!Journal::isHash(check) || Journal::hash(body) != check)
        return refuse(why, QStringLiteral("checksum does not match"));

    qsizetype at = 0;
    // Moves at past the line it returns; with no newline left it returns false and leaves line as
    // it was.
    auto nextLine = [&](QByteArrayView *line) {
        const qsizetype lf = body.indexOf('\n', at);
        if (lf < 0)
            return false;
        *line = body.sliced(at, lf - at);
        at = lf + 1;
        return true;
    };
    QByteArrayView line;
    if (!nextLine(&line) || (line != recordLine && line != recordLineFromUndo))
        return refuse(why, QStringLiteral("not an undo record of this version"));
    const bool fromUndo = line == recordLineFromUndo;
    QList<File> files;
    QList<qsizetype> sizes;
    while (files.size() < 3 && at < body.size() && (body.sliced(at).startsWith("mime.types ")
                                                    || body.sliced(at).startsWith("UserMime "))) {
        // If no newline is left, line keeps its former value and is still refused below: the
        // header has only three fields, and an earlier file line repeats its name.
        nextLine(&line);
        const QList<QByteArray> fields = line.toByteArray().split(' ');
        bool sized = false;
        const qsizetype size = fields.size() == 4 ? fields.at(3).toLongLong(&sized) : -1;
        if (!sized || size < 0)
            return refuse(why, QStringLiteral("line %1 is malformed").arg(files.size() + 2));
        File file{fields.at(0), fields.at(1) == "-" ? QByteArray() : fields.at(1), fields.at(2), {}};
        if ((!file.oldHash.isEmpty() && !Journal::isHash(file.oldHash)) || !Journal::isHash(file.newHash))
            return refuse(why, QStringLiteral("line %1 holds no valid hash").arg(files.size() + 2));
        for (const File &earlier : std::as_const(files)) {
            if (earlier.live == file.live)
                return refuse(why, QStringLiteral("line %1 repeats a file").arg(files.size() + 2));
        }
        files.append(file);
        sizes.append(size);
    }
    if (files.isEmpty() || files.size() > 2)
        return refuse(why, QStringLiteral("names no files, or too many"));
    for (qsizetype i = 0; i < files.size(); ++i) {
        // Compared with what is left, not as at + size, which a huge size could overflow.
        if (sizes.at(i) > body.size() - at)
            return refuse(why, QStringLiteral("cut short"));
        files[i].oldContent = body.sliced(at, sizes.at(i)).toByteArray();
        at += sizes.at(i);
        // Without an old hash there was no old file, so its content must be empty too.
        if (files.at(i).oldHash.isEmpty() ? !files.at(i).oldContent.isEmpty()
                                          : Journal::hash(files.at(i).oldContent) != files.at(i).oldHash)
            return refuse(why, QStringLiteral("the old content of %1 does not match its hash")
                                     .arg(QString::fromUtf8(files.at(i).live)));
    }
    // Sizes of 3 and 5 must use up exactly the 8 bytes after the file lines.
    if (at != body.size())
        return refuse(why, QStringLiteral("bytes after the old contents"));
    // Set only now: a refusal leaves files empty and fromUndo as the caller had it.
    record->files = files;
    record->fromUndo = fromUndo;
    return true;
}
