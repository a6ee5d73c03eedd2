#include "mimetypes.h"

#include "linesplitter.h"

#include <QHash>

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

QList<QList<QByteArray>> MimeTypes::extensionsOf(QByteArrayView mimeTypes,
                                                 const QList<QByteArrayView> &types)
{
    QList<QList<QByteArray>> out(types.size());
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
    QByteArrayView line;
    LineSplitter lines(mimeTypes);
    while (lines.next(&line)) {
        if (line.startsWith('#') || (!skipType.isEmpty() && isLineOf(line, skipType)))
            continue;
        const QList<QByteArrayView> parts = fields(line);
        for (qsizetype i = 1; i < parts.size(); ++i) {
            if (parts.at(i) == extension)
                return parts.at(0).toByteArray();
        }
    }
    return QByteArray();
}
