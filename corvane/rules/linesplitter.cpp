#include "linesplitter.h"

#include <cstring>

LineSplitter::LineSplitter(QByteArrayView text)
    : pos(text.data()), end(text.data() + text.size())
{
}

bool LineSplitter::next(QByteArrayView *line)
{
    if (pos == end)
        return false;
    const char *lf = static_cast<const char *>(std::memchr(pos, '\n', size_t(end - pos)));
    const char *stop = lf ? lf : end;
    const char *lineEnd = stop;
    if (lf && lineEnd > pos && lineEnd[-1] == '\r')
        --lineEnd;
    *line = QByteArrayView(pos, lineEnd - pos);
    pos = lf ? lf + 1 : end;
    return true;
}

bool LineSplitter::nextEnded(QByteArrayView *line)
{
    if (pos == end || !std::memchr(pos, '\n', size_t(end - pos)))
        return false;
    return next(line);
}

QByteArray LineSplitter::normalized(const QByteArray &text)
{
    if (text.isEmpty())
        return text;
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
