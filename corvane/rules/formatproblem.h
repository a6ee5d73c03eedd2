#ifndef FORMATPROBLEM_H
#define FORMATPROBLEM_H

#include <QByteArray>

#include <functional>

// One problem a file's reader found, for check-ups: the line (from 0) and
// what is wrong, as bytes (it quotes the file). A problem found many times
// on one line is one problem with its count, so that a line of a million
// repeats says so once.
struct FormatProblem
{
    qsizetype line = 0;
    QByteArray what;
    qsizetype count = 1;
    // Allowed by the format but most likely a slip (extensions that differ
    // only in case).
    bool warning = false;

    // Problems are handed over as they are found, never gathered: a check
    // of a large file holds no list of them.
    using Sink = std::function<void(const FormatProblem &)>;
};

#endif
