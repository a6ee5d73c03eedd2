/*
 * Supplies a list's rows on demand: the constructors only store what they are given, and makeRow
 * reads one row's settings through the shared reading each time it is called.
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

// The member rows is declared before places, so it takes the size before the list is moved away.
// An empty list gives a count of 0.
ListSource::ListSource(Reading reading, QByteArray programDir, QList<Place> places,
                       Pictures pictures)
    : reading(std::move(reading)),
      programDir(std::move(programDir)),
      n(1),
      rows(int(places.size())),
      places(std::move(places)),
      pictures(std::move(pictures))
{
}

int ListSource::count() const
{
    return rows;
}

void ListSource::makeRow(int row, ZListBoxItem &item) const
{
    const Place place = places.isEmpty() ? Place{n, row, QString()} : places.at(row);
    const ListItem settings = readListItem(*reading, programDir, place.n, place.row);
    item.setPixmap(0, pictures(settings.icon));
    item.appendSubItem(1, settings.firstLine, true, nullptr);
    // A label "Games" before a second line "Chess" shows as "Games · Chess".
    item.appendSubItem(1,
                       place.label.isEmpty()
                               ? settings.secondLine
                               : place.label + QStringLiteral(" \u00b7 ") + settings.secondLine,
                       true, nullptr);
}
