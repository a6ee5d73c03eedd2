/*
 * Answers a list's questions about its rows from one settings reading: count() gives the number
 * fixed at construction, and makeRow() looks up a row's icon and two text lines only when it is
 * asked.
 */
#include "listsource.h"

#include "zlistboxitem.h"

using namespace LauncherSettings;

ListSource::ListSource(Reading reading, QByteArray programDir, int n, int rows, Pictures pictures)
    : reading(std::move(reading)),
      programDir(std::move(programDir)),
      n(n),
      rows(rows),
      pictures(std::move(pictures))
{
}

int ListSource::count() const
{
    return rows;
}

void ListSource::makeRow(int row, ZListBoxItem &item) const
{
    const ListItem settings = readListItem(*reading, programDir, n, row);
    item.setPixmap(0, pictures(settings.icon));
    item.appendSubItem(1, settings.firstLine, true, nullptr);
    item.appendSubItem(1, settings.secondLine, true, nullptr);
}
