#include "appnames.h"

#include "appindex.h"

#include <algorithm>

namespace {

char folded(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// The edit distance over bytes, ASCII letters folded, a swap of two
// neighbours counting as one edit ("alpah" is one from "Alpha"): the
// optimal string alignment distance, three rows at a time.
qsizetype distance(QByteArrayView a, QByteArrayView b)
{
    QList<qsizetype> before(b.size() + 1), previous(b.size() + 1), row(b.size() + 1);
    for (qsizetype j = 0; j <= b.size(); ++j)
        previous[j] = j;
    for (qsizetype i = 1; i <= a.size(); ++i) {
        row[0] = i;
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const qsizetype cost = folded(a[i - 1]) == folded(b[j - 1]) ? 0 : 1;
            row[j] = std::min({previous[j] + 1, row[j - 1] + 1, previous[j - 1] + cost});
            if (i > 1 && j > 1 && folded(a[i - 1]) == folded(b[j - 2])
                && folded(a[i - 2]) == folded(b[j - 1]))
                row[j] = std::min(row[j], before[j - 2] + 1);
        }
        std::swap(before, previous);
        std::swap(previous, row);
    }
    return previous[b.size()];
}

} // namespace

QList<qsizetype> AppNames::named(const AppIndex &apps, QByteArrayView typed)
{
    QList<qsizetype> exact;
    QList<qsizetype> caseless;
    for (qsizetype i = 0; i < apps.size(); ++i) {
        const QByteArrayView name = apps.name(i);
        if (name == typed)
            exact.append(i);
        else if (exact.isEmpty() && name.compare(typed, Qt::CaseInsensitive) == 0)
            caseless.append(i);
    }
    return exact.isEmpty() ? caseless : exact;
}

QList<QByteArray> AppNames::closest(const AppIndex &apps, QByteArrayView typed)
{
    // A name far longer or shorter than typed is never close: its length
    // alone tells, before any distance is worked out.
    const qsizetype allowed = std::max<qsizetype>(1, typed.size() / 3);
    qsizetype best = allowed + 1;
    QList<QByteArray> out;
    for (qsizetype i = 0; i < apps.size(); ++i) {
        const QByteArrayView name = apps.name(i);
        if (name.isEmpty() || std::abs(name.size() - typed.size()) > std::min(best, allowed))
            continue;
        const qsizetype d = distance(name, typed);
        if (d > allowed || d > best)
            continue;
        if (d < best) {
            best = d;
            out.clear();
        }
        if (!out.contains(name))
            out.append(name.toByteArray());
    }
    return out;
}
