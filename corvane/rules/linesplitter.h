#ifndef LINESPLITTER_H
#define LINESPLITTER_H

#include <QByteArray>
#include <QByteArrayView>

#include <cstring>

// Walks the lines of a text held in memory without copying it. A line ends
// at a line feed; a carriage return just before the line feed belongs to the
// terminator, so files saved with CR LF read the same as plain ones. Text
// after the last line feed is a last line of its own; an empty text has no
// lines.
class LineSplitter
{
public:
    explicit LineSplitter(QByteArrayView text);

    // The next line, without its terminator; false when none is left.
    bool next(QByteArrayView *line);
    // The same, but only a line that a line feed ends: for a text read in
    // pieces, whose last bytes may be the start of a line still to come.
    bool nextEnded(QByteArrayView *line);
    // What next() has not handed out yet.
    QByteArrayView rest() const { return QByteArrayView(pos, end - pos); }

    // The text as the programs write every file they copy: each line
    // followed by exactly one line feed. Returns the bytes unchanged when
    // they are already in that form, which is the usual case.
    static QByteArray normalized(const QByteArray &text);

private:
    bool take(QByteArrayView *line, bool endedOnly);

    const char *pos;
    const char *end;
};

// Inline: the registry reader takes a million lines through here.
inline bool LineSplitter::next(QByteArrayView *line)
{
    return take(line, false);
}

inline bool LineSplitter::nextEnded(QByteArrayView *line)
{
    return take(line, true);
}

inline bool LineSplitter::take(QByteArrayView *line, bool endedOnly)
{
    if (pos == end)
        return false;
    const char *lf = static_cast<const char *>(std::memchr(pos, '\n', size_t(end - pos)));
    if (!lf && endedOnly)
        return false;
    const char *lineEnd = lf ? lf : end;
    if (lf && lineEnd > pos && lineEnd[-1] == '\r')
        --lineEnd;
    *line = QByteArrayView(pos, lineEnd - pos);
    pos = lf ? lf + 1 : end;
    return true;
}

#endif
