#include "appnames.h"

#include "appindex.h"

#include <algorithm>

namespace {

char folded(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// Levenshtein distance over bytes, ASCII letters folded; a row at a time.
qsizetype distance(QByteArrayView a, QByteArrayView b)
{
    QList<qsizetype> row(b.size() + 1);
    for (qsizetype j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (qsizetype i = 1; i <= a.size(); ++i) {
        qsizetype diagonal = row[0];
        row[0] = i;
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const qsizetype above = row[j];
            const qsizetype cost = folded(a[i - 1]) == folded(b[j - 1]) ? 0 : 1;
            row[j] = std::min({above + 1, row[j - 1] + 1, diagonal + cost});
            diagonal = above;
        }
    }
    return row[b.size()];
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
