/*
 * Sets the bounds of the walk and uses that walk to rewrite a text with one line feed after each
 * line.
 */
#include "linesplitter.h"

#include <cstring>

LineSplitter::LineSplitter(QByteArrayView text) : pos(text.data()), end(text.data() + text.size())
{
}

QByteArray LineSplitter::normalized(const QByteArray &text)
{
    if (text.isEmpty())
        return text;
    // Without a carriage return only the last line feed can be lacking, so no walk is needed.
    if (!text.contains('\r')) {
        if (text.endsWith('\n'))
            return text;
        return text + '\n';
    }
    QByteArray out;
    out.reserve(text.size() + 1);
    LineSplitter lines(text);
    QByteArrayView line;
    while (lines.next(&line)) {
        out.append(line);
        out.append('\n');
    }
    return out;
}
