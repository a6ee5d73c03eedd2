// How many keypad keys bring a row among the first three that the keypad
// search shows: for each row, its first line's keys are pressed from the
// start (0 for a blank) until the row is in the first three, ranked by the
// launcher's own RowFilter.
//
//   keypadfind SETTINGS-DIR N      list N of that settings.cfg
//   keypadfind generated COUNT     COUNT made-up place names, fixed seed
//
// Prints "average max unreached rows": the mean and the most keys over the
// rows, the rows that their whole first line does not bring into the first
// three (counted at their whole length plus one), and the row count.

#include "launchersettings.h"
#include "rowfilter.h"
#include "zconfig.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include <cstdio>

namespace {

QList<RowFilter::Row> generated(int count)
{
    static const char *const onsets[] = {"b", "br", "c", "d", "f", "g",  "h", "j", "k", "l",
                                         "m", "n",  "p", "r", "s", "st", "t", "v", "w", "z"};
    static const char *const vowels[] = {"a", "e", "i", "o", "u", "au", "ei"};
    static const char *const ends[] = {"", "n", "r", "s", "l", "m", "burg", "ton", "ville"};
    static const char *const lands[] = {"Norland", "Esteria", "Vallonia", "Karst",
                                        "Miren",   "Osmark",  "Pellia",   "Tarvos"};
    quint32 seed = 12345;
    auto next = [&seed](quint32 n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    auto word = [&] {
        QString w;
        const int syllables = 2 + int(next(2));
        for (int s = 0; s < syllables; ++s)
            w += QLatin1String(onsets[next(20)]) + QLatin1String(vowels[next(7)]);
        w += QLatin1String(ends[next(9)]);
        w[0] = w[0].toUpper();
        return w;
    };
    QList<RowFilter::Row> rows;
    for (int i = 0; i < count; ++i) {
        QString name = word();
        if (next(4) == 0)
            name += QLatin1Char(' ') + word();
        rows.append({name, QLatin1String(lands[next(8)])});
    }
    return rows;
}

QList<RowFilter::Row> fromSettings(const QString &dir, int n)
{
    const QByteArray programDir = QFile::encodeName(dir);
    const auto config = LauncherSettings::openSettings(programDir);
    const LauncherSettings::List list = LauncherSettings::readList(*config, programDir, n);
    QList<RowFilter::Row> rows;
    for (const LauncherSettings::ListItem &item : list.items)
        rows.append({item.firstLine, item.secondLine});
    return rows;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "Usage: %s SETTINGS-DIR N | generated COUNT\n", argv[0]);
        return 2;
    }
    const QList<RowFilter::Row> rows = args.at(1) == QLatin1String("generated")
            ? generated(args.at(2).toInt())
            : fromSettings(args.at(1), args.at(2).toInt());
    if (rows.isEmpty()) {
        std::fprintf(stderr, "keypadfind: no rows\n");
        return 1;
    }
    qint64 total = 0;
    int most = 0;
    int unreached = 0;
    for (qsizetype target = 0; target < rows.size(); ++target) {
        const QString keys = RowFilter::keypadKeys(rows.at(target).firstLine);
        int presses = 0;
        for (int typed = 1; typed <= keys.size() && presses == 0; ++typed) {
            const QList<qsizetype> shown =
                    RowFilter::ranked(RowFilter::Query(keys.left(typed), true), rows);
            if (shown.indexOf(target) >= 0 && shown.indexOf(target) < 3)
                presses = typed;
        }
        if (presses == 0) {
            ++unreached;
            presses = int(keys.size()) + 1;
        }
        total += presses;
        most = qMax(most, presses);
    }
    std::printf("%.2f %d %d %lld\n", double(total) / double(rows.size()), most, unreached,
                qlonglong(rows.size()));
    return 0;
}
