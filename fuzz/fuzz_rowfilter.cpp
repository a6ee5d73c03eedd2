// The filter on any rows and any keys typed one after another: what the
// kept results give (narrowing, Backspace, a change of mode) is what each
// filter ranks alone, row by row.
//
// Input: the first line is the filters in the order typed, separated by
// tabs (one starting with # is keypad keys); each further line is a row,
// its two lines separated by a tab.

#include "fuzzcheck.h"
#include "rowfilter.h"

#include <QString>

using namespace RowFilter;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArrayView input(data, qsizetype(size));
    const QList<QByteArray> filters = takeLine(&input).split('\t');
    QList<Row> rows;
    while (!input.isEmpty() && rows.size() < 200) {
        const QByteArray line = takeLine(&input);
        const qsizetype tab = line.indexOf('\t');
        rows.append({QString::fromUtf8(tab < 0 ? line : line.first(tab)),
                     tab < 0 ? QString() : QString::fromUtf8(line.sliced(tab + 1))});
    }
    Search search(rows);
    for (const QByteArray &typed : filters) {
        const bool keypad = typed.startsWith('#');
        const Query query(QString::fromUtf8(keypad ? typed.sliced(1) : typed), keypad);
        QList<qsizetype> alone[NoMatch];
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const Rank r = rank(query, rows.at(i).firstLine, rows.at(i).secondLine);
            if (r != NoMatch)
                alone[r].append(i);
        }
        FUZZ_CHECK(search.find(query) == alone[Word] + alone[Substring] + alone[Fuzzy]);
    }
    return 0;
}
