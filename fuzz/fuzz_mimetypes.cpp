// The types table writers on any bytes. The input's first line is the type,
// its second the extension, the rest the table.

#include "fuzzcheck.h"
#include "linesplitter.h"
#include "mimetypes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArrayView input(reinterpret_cast<const char *>(data), qsizetype(size));
    const QByteArray type = takeLine(&input);
    const QByteArray extension = takeLine(&input);
    const QByteArray table = input.toByteArray();
    if (type.contains('\r') || extension.contains('\r'))
        return 0; // a line break of its own: the line count changes, by design
    const QList<QByteArray> lines = splitLines(table);
    // The lines as the writer sees them, for telling which are the type's.
    QList<QByteArray> seen;
    LineSplitter split(table);
    QByteArrayView line;
    while (split.next(&line))
        seen.append(line.toByteArray());

    // Extending: every line kept in its order, each line of the type, and
    // only those, extended; the type added when no line had it.
    int extended = -1;
    const QList<QByteArray> out =
            splitLines(MimeTypes::addExtension(table, type, extension, &extended));
    FUZZ_CHECK(out.size() == lines.size() + (extended == 0 ? 1 : 0));
    int counted = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (MimeTypes::isLineOf(seen.at(i), type)) {
            FUZZ_CHECK(out.at(i) == seen.at(i) + ' ' + extension);
            ++counted;
        } else {
            FUZZ_CHECK(out.at(i) == lines.at(i));
        }
    }
    FUZZ_CHECK(counted == extended);
    if (extended == 0)
        FUZZ_CHECK(out.last() == type + ' ' + extension);

    // Adding a type: every line kept, one line more.
    const QList<QByteArray> added = splitLines(MimeTypes::addType(table, type, extension));
    FUZZ_CHECK(added.size() == lines.size() + 1);
    FUZZ_CHECK(added.mid(0, lines.size()) == lines);
    FUZZ_CHECK(added.last() == type + ' ' + extension);

    // A type name of a new association is one field of a line.
    if (MimeTypes::isTypeName(type))
        FUZZ_CHECK(MimeTypes::isLineOf(type + ' ' + extension, type));
    return 0;
}
