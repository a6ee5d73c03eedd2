#ifndef FUZZCHECK_H
#define FUZZCHECK_H

// What every fuzz target shares: a check that stops the run with a message
// (the sanitizers' report and libFuzzer's saved input follow the abort),
// and the first lines of an input taken as parameters.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition)                                                                  \
    do {                                                                                       \
        if (!(condition)) {                                                                    \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                      \
        }                                                                                      \
    } while (0)

// Takes the text up to the first line feed off the front of input.
inline QByteArray takeLine(QByteArrayView *input)
{
    const qsizetype lf = input->indexOf('\n');
    const QByteArray line = (lf < 0 ? *input : input->first(lf)).toByteArray();
    *input = lf < 0 ? QByteArrayView() : input->sliced(lf + 1);
    return line;
}

// The lines of a text without their line ends, and without carriage
// returns at their ends: the readers take CR LF for a line end, so that a
// line of its own ending in CR cannot keep that CR once it is written back
// with a line end (its CR then belongs to the line end); that is by design.
inline QList<QByteArray> splitLines(QByteArrayView text)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    while (start < text.size()) {
        const qsizetype lf = text.sliced(start).indexOf('\n');
        QByteArray line = (lf < 0 ? text.sliced(start) : text.sliced(start, lf)).toByteArray();
        while (line.endsWith('\r'))
            line.chop(1);
        lines.append(line);
        if (lf < 0)
            break;
        start += lf + 1;
    }
    return lines;
}

#endif
