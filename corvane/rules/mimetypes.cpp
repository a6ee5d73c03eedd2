#include "mimetypes.h"

#include "linesplitter.h"

#include <QHash>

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
    const char next = line[type.size()];
    return next == ' ' || next == '\t';
}

QByteArray MimeTypes::addExtension(const QByteArray &mimeTypes, QByteArrayView type,
                                   QByteArrayView extension, int *extendedLines)
{
    QByteArray out;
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
    if (extended == 0)
        out.append(type).append(' ').append(extension).append('\n');
    if (extendedLines)
        *extendedLines = extended;
    return out;
}

QByteArray MimeTypes::addType(const QByteArray &mimeTypes, QByteArrayView type,
                              QByteArrayView extension)
{
    QByteArray out = LineSplitter::normalized(mimeTypes);
    out.append(type).append(' ').append(extension).append('\n');
    return out;
}

QList<QByteArrayView> MimeTypes::fields(QByteArrayView line)
{
    QList<QByteArrayView> out;
    qsizetype i = 0;
    const qsizetype n = line.size();
    while (i < n) {
        while (i < n && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        const qsizetype start = i;
        while (i < n && line[i] != ' ' && line[i] != '\t')
            ++i;
        if (i > start)
            out.append(line.sliced(start, i - start));
    }
    return out;
}

QByteArray MimeTypes::removeExtension(const QByteArray &mimeTypes, QByteArrayView type,
                                      QByteArrayView extension, int *removedCount)
{
    QByteArray out;
    out.reserve(mimeTypes.size() + 1);
    int removed = 0;
    QByteArrayView line;
    LineSplitter lines(mimeTypes);
    while (lines.next(&line)) {
        if (!isLineOf(line, type) || extension.isEmpty()) {
            out.append(line).append('\n');
            continue;
        }
        // Walk the fields after the type, keeping each with the separator
        // before it unless it is the extension.
        qsizetype kept = type.size();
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

QByteArray MimeTypes::typeListing(QByteArrayView mimeTypes, QByteArrayView extension,
                                  QByteArrayView skipType)
{
    QByteArrayView line;
    LineSplitter lines(mimeTypes);
    while (lines.next(&line)) {
        if (isComment(line) || (!skipType.isEmpty() && isLineOf(line, skipType)))
            continue;
        const QList<QByteArrayView> parts = fields(line);
        for (qsizetype i = 1; i < parts.size(); ++i) {
            if (parts.at(i) == extension)
                return parts.at(0).toByteArray();
        }
    }
    return QByteArray();
}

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

size_t qHash(const FoldedExtension &key, size_t seed = 0)
{
    size_t h = seed;
    for (const char c : key.bytes)
        h = h * 31 + size_t(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    return h;
}

struct FirstSeen
{
    QByteArrayView extension; // as written where first seen
    QByteArrayView type;
    qsizetype line;
};

QByteArray lineNumber(qsizetype line)
{
    return QByteArray::number(line + 1);
}

// The problems of one line, each once with its count, in the order first
// found: a line of a million repeats of one extension is one problem.
class LineProblems
{
public:
    void add(QByteArray what, bool warning = false)
    {
        const auto known = index.constFind(what);
        if (known != index.constEnd()) {
            ++found[*known].count;
            return;
        }
        index.insert(what, found.size());
        found.append({0, std::move(what), 1, warning});
    }
    void flush(qsizetype line, const FormatProblem::Sink &report)
    {
        for (FormatProblem &problem : found) {
            problem.line = line;
            report(problem);
        }
        found.clear();
        index.clear();
    }

private:
    QList<FormatProblem> found;
    QHash<QByteArray, qsizetype> index;
};

} // namespace

void MimeTypes::check(QByteArrayView mimeTypes, const FormatProblem::Sink &report,
                      QSet<QByteArrayView> *typeNames)
{
    // Views into the table: what is kept costs no copy of its bytes.
    QHash<QByteArrayView, qsizetype> typeLine;
    QHash<FoldedExtension, FirstSeen> extensionAt;
    LineProblems problems;
    qsizetype number = 0;
    QByteArrayView line;
    LineSplitter lines(mimeTypes);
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
        if (line.front() == ' ' || line.front() == '\t' || !type.contains('/')) {
            report({number, "not a line of a type: " + line.toByteArray()});
            continue;
        }
        const auto firstLine = typeLine.constFind(type);
        if (firstLine == typeLine.constEnd()) {
            typeLine.insert(type, number);
            if (typeNames)
                typeNames->insert(type);
        } else {
            problems.add("type " + type.toByteArray() + " has a line already (line "
                         + lineNumber(*firstLine) + ")");
        }
        for (QByteArrayView extension = nextField(); !extension.isEmpty(); extension = nextField()) {
            const auto known = extensionAt.constFind(FoldedExtension{extension});
            if (known == extensionAt.constEnd()) {
                extensionAt.insert(FoldedExtension{extension}, {extension, type, number});
                continue;
            }
            const QByteArray name = extension.toByteArray();
            if (known->extension != extension) {
                problems.add("extension " + name + " differs only in case from "
                                     + known->extension.toByteArray() + " (line "
                                     + lineNumber(known->line) + ")",
                             true);
            } else if (known->type != type) {
                problems.add("extension " + name + " is listed under " + type.toByteArray()
                             + " and under " + known->type.toByteArray() + " (line "
                             + lineNumber(known->line) + ")");
            } else if (known->line == number) {
                problems.add("extension " + name + " twice on the line of " + type.toByteArray());
            } else {
                problems.add("extension " + name + " on two lines of " + type.toByteArray()
                             + " (line " + lineNumber(known->line) + ")");
            }
        }
        problems.flush(number, report);
    }
}
