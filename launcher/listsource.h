#ifndef LISTSOURCE_H
#define LISTSOURCE_H

#include "zlistboxsource.h"

#include "launchersettings.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

class ZListBoxPicture;

// The rows of one launcher list, each read from the reading that filled the
// list when the row is first shown: a list shows what it runs, and a start
// reads only the rows on screen.
class ListSource : public ZListBoxSource
{
public:
    // The picture of a row's icon, shared by the rows that name one icon.
    using Pictures = std::function<std::shared_ptr<const ZListBoxPicture>(
            const LauncherSettings::ListIcon &)>;

    ListSource(LauncherSettings::Reading reading, QByteArray programDir, int n, int rows,
               Pictures pictures);
    // A row shown in another order, or from another list: list n's row,
    // its second line after label when there is one.
    struct Place
    {
        int n = 1;
        int row = 0;
        QString label;
    };
    // The rows of places, in that order.
    ListSource(LauncherSettings::Reading reading, QByteArray programDir, QList<Place> places,
               Pictures pictures);

    int count() const override;
    void makeRow(int row, ZListBoxItem &item) const override;

private:
    LauncherSettings::Reading reading;
    QByteArray programDir;
    int n;
    int rows;
    QList<Place> places; // empty: rows 0 to rows - 1 of list n
    Pictures pictures;
};

#endif
