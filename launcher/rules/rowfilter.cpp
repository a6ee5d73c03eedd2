/*
 * Reduces the filter and both lines of a row to the same bare form, then looks for the one inside
 * the other as a plain substring.
 */
#include "rowfilter.h"

namespace RowFilter {

QString folded(const QString &text)
{
    // Decomposed, an accented letter is its base letter followed by marks.
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString out;
    out.reserve(decomposed.size());
    for (QChar c : decomposed) {
        const QChar::Category category = c.category();
        if (category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining
            || category == QChar::Mark_Enclosing)
            continue;
        out.append(c);
    }
    return out.toCaseFolded();
}

bool matches(const QString &filter, const QString &firstLine, const QString &secondLine)
{
    if (filter.isEmpty())
        return true;
    // A filter of combining marks alone folds to nothing, which every line contains, so it shows
    // every row.
    const QString wanted = folded(filter);
    return folded(firstLine).contains(wanted) || folded(secondLine).contains(wanted);
}

} // namespace RowFilter
