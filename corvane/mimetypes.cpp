/*
 * Builds changed copies of the type table as bytes and leaves the input as it was. Both editing
 * methods go through LineSplitter, and isLineOf decides which lines an added extension goes to.
 */
#include "mimetypes.h"

#include "linesplitter.h"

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
    // The index is in range: the line starts with type and, past the size check, is longer than
    // it.
    const char next = line[type.size()];
    return next == ' ' || next == '\t';
}

QByteArray MimeTypes::addExtension(const QByteArray &mimeTypes, QByteArrayView type,
                                   QByteArrayView extension, int *extendedLines)
{
    QByteArray out;
    // The spare 4 bytes cover a blank and a line feed for an added line, plus a line feed the last
    // line may lack. Extending several lines can outgrow this, and the array then reallocates.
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
