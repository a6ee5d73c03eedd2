#ifndef ROWFILTER_H
#define ROWFILTER_H

#include <QString>

// The filter typed on a list: a row is shown when its first or second line
// holds the filter, letter case and accents aside ("cafe" finds "Café").
namespace RowFilter {

// text without accents, in one letter case, for comparing.
QString folded(const QString &text);
// filter: as typed; an empty filter matches every row.
bool matches(const QString &filter, const QString &firstLine, const QString &secondLine);

} // namespace RowFilter

#endif
