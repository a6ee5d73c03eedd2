/*
 * Edits, searches and checks a text table held in memory, with one type a line and its extensions
 * after it. LineSplitter cuts the text into lines, a line's first field decides whether it
 * matters, and the editing functions build a new text and leave their input as it was. Fields are
 * handed around as views, so the text they point into must outlive them. The check remembers types
 * and extensions for the whole text, but gathers problems for one line at a time and reports them
 * before it reads the next.
 */
#include "mimetypes.h"

#include "linesplitter.h"

#include <QHash>

#include <cstring>
#include <utility>

QByteArray MimeTypes::typeFor(QByteArrayView description)
{
    QByteArray type = QByteArrayLiteral("application/x-");
    return type.append(description);
}

bool MimeTypes::isTypeName(QByteArrayView text)
{
    if (text.isEmpty())
        return false;
    for (const char c : text) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r')
            return false;
    }
    return true;
}

bool MimeTypes::isLineOf(QByteArrayView line, QByteArrayView type)
{
    if (!line.startsWith(type))
        return false;
    if (line.size() == type.size())
        return true;
    // The line starts with type and is not of the same size, so it is longer and this byte exists.
    const char next = line[type.size()];
    return next == ' ' || next == '\t';
}

QByteArray MimeTypes::addExtension(const QByteArray &mimeTypes, QByteArrayView type,
                                   QByteArrayView extension, int *extendedLines)
{
    QByteArray out;
    // The 4 leaves room for a blank, a line feed and the line feed a last line may lack. When
    // several lines are extended the buffer may simply grow.
    out.reserve(mimeTypes.size() + type.size() + extension.size() + 4);
    int extended = 0;
    QByteArrayView line;
    LineSplitter lines(mimeTypes);
    while (lines.next(&line)) {
        out.append(line);
        if (isLineOf(line, type)) {
            out.append(' ').append(extension);
            ++extended;
        }
        out.append('\n');
    }
    // Each line copied above was given its line feed, so the new line cannot run into an
    // unfinished last one.
    if (extended == 0)
        out.append(type).append(' ').append(extension).append('\n');
    if (extendedLines)
        *extendedLines = extended;
    return out;
}

QByteArray MimeTypes::addType(const QByteArray &mimeTypes, QByteArrayView type,
                              QByteArrayView extension)
{
    // Normalizing comes first: after a table that ends in "a/b x" without a line feed, the new
    // type would otherwise become part of that line.
    QByteArray out = LineSplitter::normalized(mimeTypes);
    out.append(type).append(' ').append(extension).append('\n');
    return out;
}

QList<QByteArrayView> MimeTypes::fields(QByteArrayView line)
{
    QList<QByteArrayView> out;
    qsizetype at = 0;
    QByteArrayView field;
    while (nextField(line, &at, &field))
        out.append(field);
    return out;
}

// When false is returned, *field is left alone but *at has still moved past trailing blanks to the
// end, so calling again gives false again. From *at = 3 in "a/b  x", the field starts at 5 and *at
// becomes 6.
bool MimeTypes::nextField(QByteArrayView line, qsizetype *at, QByteArrayView *field)
{
    qsizetype i = *at;
    const qsizetype n = line.size();
    while (i < n && (line[i] == ' ' || line[i] == '\t'))
        ++i;
    const qsizetype start = i;
    while (i < n && line[i] != ' ' && line[i] != '\t')
        ++i;
    *at = i;
    if (i == start)
        return false;
    *field = line.sliced(start, i - start);
    return true;
}

QByteArray MimeTypes::removeExtension(const QByteArray &mimeTypes, QByteArrayView type,
                                      QByteArrayView extension, int *removedCount)
{
    QByteArray out;
    // Nothing is added but a line feed the last line may lack, so one byte more than the input is
    // enough.
    out.reserve(mimeTypes.size() + 1);
    int removed = 0;
    QByteArrayView line;
    LineSplitter lines(mimeTypes);
    while (lines.next(&line)) {
        // An empty extension must not reach the walk below: blanks at the end of a line give an
        // empty field there, which would match it and be counted as removed.
        if (!isLineOf(line, type) || extension.isEmpty()) {
            out.append(line).append('\n');
            continue;
        }
        // Walk the fields after the type, keeping each with the separator
        // before it unless it is the extension.
        qsizetype kept = type.size();
        // The type is copied without being compared, so an extension spelled like the type cannot
        // take the type off its own line.
        out.append(line.first(kept));
        qsizetype i = kept;
        while (i < line.size()) {
            const qsizetype separator = i;
            while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
                ++i;
            const qsizetype start = i;
            while (i < line.size() && line[i] != ' ' && line[i] != '\t')
                ++i;
            const QByteArrayView field = line.sliced(start, i - start);
            // Taking x off "a/b x y x" drops " x", keeps " y" and drops " x", which leaves "a/b y"
            // and counts 2. Blanks at the end form an empty field, which differs from the
            // extension and is kept.
            if (field == extension)
                ++removed;
            else
                out.append(line.sliced(separator, i - separator));
        }
        out.append('\n');
    }
    if (removedCount)
        *removedCount = removed;
    return out;
}

bool MimeTypes::hasLineOf(QByteArrayView mimeTypes, QByteArrayView type)
{
    QByteArrayView line;
    LineSplitter lines(mimeTypes);
    while (lines.next(&line)) {
        if (isLineOf(line, type))
            return true;
    }
    return false;
}

QList<QByteArray> MimeTypes::extensionsOf(QByteArrayView mimeTypes, QByteArrayView type)
{
    QList<QByteArray> out;
    QByteArrayView line;
    LineSplitter lines(mimeTypes);
    while (lines.next(&line)) {
        if (!isLineOf(line, type))
            continue;
        const QList<QByteArrayView> parts = fields(line);
        for (qsizetype i = 1; i < parts.size(); ++i)
            out.append(parts.at(i).toByteArray());
    }
    return out;
}

QList<QList<QByteArray>> MimeTypes::extensionsOf(QByteArrayView mimeTypes,
                                                 const QList<QByteArrayView> &types)
{
    // The result has its full size from the start, so a type without a line gets an empty list and
    // the positions still match those of types.
    QList<QList<QByteArray>> out(types.size());
    // A multi hash, because the same type may be asked for twice: for a/b, c/d, a/b, a line of a/b
    // fills lists 0 and 2.
    QMultiHash<QByteArrayView, qsizetype> wanted;
    wanted.reserve(types.size());
    for (qsizetype i = 0; i < types.size(); ++i)
        wanted.insert(types.at(i), i);
    QByteArrayView line;
    LineSplitter lines(mimeTypes);
    while (lines.next(&line)) {
        // A line is the line of its first field alone (isLineOf): the bytes
        // up to the first blank or tab.
        qsizetype first = 0;
        while (first < line.size() && line[first] != ' ' && line[first] != '\t')
            ++first;
        const QByteArrayView type = line.first(first);
        auto it = wanted.constFind(type);
        if (it == wanted.cend())
            continue;
        const QList<QByteArrayView> parts = fields(line);
        // QMultiHash iterates over equal keys one after another, so stepping on until the key
        // changes reaches each position that asked for this type.
        for (; it != wanted.cend() && it.key() == type; ++it) {
            for (qsizetype i = 1; i < parts.size(); ++i)
                out[it.value()].append(parts.at(i).toByteArray());
        }
    }
    return out;
}

QByteArray MimeTypes::typeListing(QByteArrayView mimeTypes, QByteArrayView extension,
                                  QByteArrayView skipType)
{
    // A line that lists the extension holds its bytes: only the lines where
    // they occur are split into fields, not every line of the file.
    if (extension.isEmpty() || mimeTypes.isEmpty())
        return QByteArray();
    const char *const begin = mimeTypes.data();
    const char *const end = begin + mimeTypes.size();
    // from stands at the start of a line or at the end of the table. The walk back from a hit can
    // therefore stop at it, and no finished line is looked at again.
    const char *from = begin;
    while (const char *hit = static_cast<const char *>(
                   memmem(from, size_t(end - from), extension.data(), size_t(extension.size())))) {
        const char *lineStart = hit;
        while (lineStart != from && lineStart[-1] != '\n')
            --lineStart;
        QByteArrayView line;
        LineSplitter lines(QByteArrayView(lineStart, end - lineStart));
        lines.next(&line);
        // Moved on before any of the tests below, so that a continue cannot find the same hit
        // again.
        from = lines.rest().data();
        if (isComment(line) || (!skipType.isEmpty() && isLineOf(line, skipType)))
            continue;
        // Field by field, as fields() splits it: no list made for the line.
        qsizetype at = 0;
        QByteArrayView type;
        QByteArrayView field;
        if (!nextField(line, &at, &type))
            continue;
        while (nextField(line, &at, &field)) {
            // The hit may lie within the type or a longer extension: looking for md also stops at
            // "a/cmd mdx", where no field equals it.
            if (field == extension)
                return type.toByteArray();
        }
    }
    return QByteArray();
}

// The # counts only as the very first byte. A line with a blank before it is no comment, and
// check() reports it as not a type's line.
bool MimeTypes::isComment(QByteArrayView line)
{
    return line.trimmed().isEmpty() || line.startsWith('#');
}

namespace {

// An extension as the case-blind comparison sees it: "MD" and "md" are one
// key, so that one table finds both the repeats and the case slips.
struct FoldedExtension
{
    QByteArrayView bytes;
    bool operator==(const FoldedExtension &other) const
    {
        return bytes.compare(other.bytes, Qt::CaseInsensitive) == 0;
    }
};

// Has to fold just as operator== does, A to Z only: keys that compare equal but hash differently
// would be missed in the table.
size_t qHash(const FoldedExtension &key, size_t seed = 0)
{
    size_t h = seed;
    for (const char c : key.bytes)
        h = h * 31 + size_t(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    return h;
}

// Where an extension was first seen: the key of the table is its first
// spelling, and these two numbers say the rest, so that a table of millions
// of extensions takes few bytes for each.
struct FirstSeen
{
    quint32 type; // index into the types seen
    quint32 line;
};

// Lines are counted from 0 inside and named from 1 in the messages.
QByteArray lineNumber(qsizetype line)
{
    return QByteArray::number(line + 1);
}

// The problems of one line, each once with its count, in the order first
// found: a line of a million repeats of one extension is one problem. A
// problem is keyed by its kind and the bytes it is about, and worded only
// once the line is done.
class LineProblems
{
public:
    struct Key
    {
        int kind;
        QByteArrayView extension;
        bool operator==(const Key &other) const
        {
            return kind == other.kind && extension == other.extension;
        }
    };
    using Words = std::function<QByteArray()>;

    // words is called once, when the problem is first found.
    void add(const Key &key, const Words &words, bool warning = false)
    {
        const auto known = index.constFind(key);
        if (known != index.constEnd()) {
            ++found[*known].count;
            return;
        }
        // The size before the append is the position the new problem takes in found. Its line is 0
        // until flush() fills it in.
        index.insert(key, found.size());
        found.append({0, words(), 1, warning});
    }
    void flush(qsizetype line, const FormatProblem::Sink &report)
    {
        for (FormatProblem &problem : found) {
            problem.line = line;
            report(problem);
        }
        // Both go together: an index entry that stayed behind would point to a place in found that
        // is gone or belongs to another problem.
        found.clear();
        index.clear();
    }

private:
    QList<FormatProblem> found;
    QHash<Key, qsizetype> index;
};

size_t qHash(const LineProblems::Key &key, size_t seed = 0)
{
    return qHash(key.extension, seed) ^ size_t(key.kind);
}

} // namespace

void MimeTypes::check(QByteArrayView mimeTypes, const FormatProblem::Sink &report,
                      QSet<QByteArrayView> *typeNames)
{
    enum Kind { TypeTwice, CaseOnly, OtherType, TwiceOnLine, TwoLines };
    // Views into the table: what is kept costs no copy of its bytes.
    QHash<QByteArrayView, quint32> typeIndex;
    QList<QByteArrayView> types;
    QList<quint32> typeFirstLine;
    QHash<FoldedExtension, FirstSeen> extensionAt;
    LineProblems problems;
    qsizetype number = 0;
    QByteArrayView line;
    LineSplitter lines(mimeTypes);
    // The count is raised in the loop's head, so lines left by continue are counted too and the
    // reported numbers stay those of the table.
    for (; lines.next(&line); ++number) {
        if (isComment(line))
            continue;
        qsizetype i = 0;
        auto nextField = [&]() {
            while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
                ++i;
            const qsizetype start = i;
            while (i < line.size() && line[i] != ' ' && line[i] != '\t')
                ++i;
            return line.sliced(start, i - start);
        };
        const QByteArrayView type = nextField();
        // front() needs a line that is not empty, which isComment() has ensured. A blank in front
        // is refused because isLineOf() would not find the type behind it.
        if (line.front() == ' ' || line.front() == '\t' || !type.contains('/')) {
            report({number, "not a line of a type: " + line.toByteArray()});
            continue;
        }
        auto known = typeIndex.constFind(type);
        if (known == typeIndex.constEnd()) {
            // The index is the size before the append, and types and typeFirstLine grow together,
            // so one number serves for both.
            known = typeIndex.insert(type, quint32(types.size()));
            types.append(type);
            typeFirstLine.append(quint32(number));
            if (typeNames)
                typeNames->insert(type);
        } else {
            const quint32 first = typeFirstLine.at(*known);
            problems.add({TypeTwice, type}, [&] {
                return "type " + type.toByteArray() + " has a line already (line "
                        + lineNumber(first) + ")";
            });
        }
        const quint32 here = *known;
        // The local nextField returns an empty view once the line has no more fields, which ends
        // the loop.
        for (QByteArrayView extension = nextField(); !extension.isEmpty();
             extension = nextField()) {
            const auto seen = extensionAt.constFind(FoldedExtension{extension});
            if (seen == extensionAt.constEnd()) {
                extensionAt.insert(FoldedExtension{extension}, {here, quint32(number)});
                continue;
            }
            // The first sighting is never replaced, so later ones are compared with it and not
            // with each other: after "a/b MD", the line "c/d md md" gives one case warning with
            // count 2.
            const QByteArrayView firstSpelling = seen.key().bytes;
            const QByteArrayView firstType = types.at(seen->type);
            const quint32 firstLine = seen->line;
            auto name = [&] { return extension.toByteArray(); };
            auto at = [&] { return " (line " + lineNumber(firstLine) + ")"; };
            // The order of the tests decides the wording: spelling first, then type, then line.
            // With "a/b x x" the second x is twice on the line; an x on a later line of a/b is on
            // two lines, and under c/d it is under two types.
            if (firstSpelling != extension) {
                problems.add(
                        {CaseOnly, extension},
                        [&] {
                            return "extension " + name() + " differs only in case from "
                                    + firstSpelling.toByteArray() + at();
                        },
                        true);
            } else if (seen->type != here) {
                problems.add({OtherType, extension}, [&] {
                    return "extension " + name() + " is listed under " + type.toByteArray()
                            + " and under " + firstType.toByteArray() + at();
                });
            } else if (seen->line == quint32(number)) {
                problems.add({TwiceOnLine, extension}, [&] {
                    return "extension " + name() + " twice on the line of " + type.toByteArray();
                });
            } else {
                problems.add({TwoLines, extension}, [&] {
                    return "extension " + name() + " on two lines of " + type.toByteArray() + at();
                });
            }
        }
        problems.flush(number, report);
    }
}
