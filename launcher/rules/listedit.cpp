#include "listedit.h"

#include "bytepath.h"
#include "launchersettings.h"
#include "zconfig.h"

#include <QCoreApplication>

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>

namespace ListEdit {

namespace {

using namespace LauncherSettings;

// The keys of row k, in the order a new row's are written; a row moves
// with all of them (whether it starts in the background too).
QStringList rowKeys(int k)
{
    return {firstLineKey(k), secondLineKey(k), execKey(k), iconKey(k), backgroundKey(k)};
}

// One key of the file: its value's bytes, or none. A row moves as the
// bytes the file holds: decoded text would turn a byte that is not UTF-8
// into U+FFFD, and a command refused for that byte would run once moved.
struct Value
{
    bool present = false;
    QByteArray bytes;
};

Value valueOf(const ZConfig &config, const QString &group, const QString &key)
{
    Value value;
    value.present = config.readRawEntry(group, key, &value.bytes);
    return value;
}

void put(ZConfig &config, const QString &group, const QString &key, const Value &value)
{
    if (value.present)
        config.writeRawEntry(group, key, value.bytes);
    else
        config.removeEntry(group, key);
}

// Row `from`'s keys as row `to`'s.
void copyRow(ZConfig &config, const QString &group, int from, int to)
{
    const QStringList source = rowKeys(from);
    const QStringList target = rowKeys(to);
    for (int i = 0; i < source.size(); ++i)
        put(config, group, target.at(i), valueOf(config, group, source.at(i)));
}

// "Items" as the file has it: the window shows at most MaxListItems rows,
// but an edit renumbers every row the file holds.
int itemCount(const ZConfig &config, const QString &group)
{
    return qMax(0, config.readNumEntry(group, itemsKey.name, itemsKey.byDefault));
}

// The rows j from `first` on that a shift changes, where row j takes the
// keys of row j + from (-1: the rows move down, +1: up): a row with a key
// in the file, and a row that one with a key moves into. Ordered so that
// each row is read before it is written over. Only rows the file holds are
// visited, so "Items = 2000000000" costs no more than the rows written.
QList<int> rowsToShift(const ZConfig &config, const QString &group, int first, int from)
{
    QList<int> rows;
    for (const ZConfig::FileEntry &entry : config.fileEntries({group})) {
        const qint64 k = listRowOfKey(entry.key);
        for (const qint64 j : {k, k - from}) {
            if (k > 0 && j >= first && j + from > 0 && j <= std::numeric_limits<int>::max()
                && j + from <= std::numeric_limits<int>::max())
                rows << int(j);
        }
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    if (from < 0)
        std::reverse(rows.begin(), rows.end());
    return rows;
}

// What an edit returns when it has nothing to change (a row moved past an
// end); otherwise it returns the row to highlight, -1 for none.
constexpr int NoChange = -2;
// A row added to a list whose "Items" is the largest number it can hold.
constexpr int Full = -3;

// The settings file's path as text (ZConfig's), or a null string with the
// reason in result.
QString editablePath(const QByteArray &programDir, Result *result)
{
    const QString path = BytePath::asQString(settingsPath(programDir));
    if (path.isNull())
        result->error = QCoreApplication::translate(
                "ListEdit", "the settings folder's name is not UTF-8: it cannot be edited here");
    return path;
}

// Whether config, just read, still holds what the window read (expected):
// a file another program changed since is never overwritten. Otherwise
// result says why.
bool stillAsRead(const ZConfig &config, const QByteArray &expected, Result *result)
{
    if (config.status() != ZConfig::Ok && config.status() != ZConfig::Missing) {
        result->error = config.errorString();
        return false;
    }
    result->before = config.toBytes();
    if (result->before != expected) {
        result->changedOnDisk = true;
        result->error = QCoreApplication::translate(
                "ListEdit", "settings.cfg has changed since it was read; nothing was changed");
        return false;
    }
    return true;
}

// Opens the file, checks it is what the window read, runs edit on it and
// saves.
Result edit(const QByteArray &programDir, const QByteArray &expected,
            const std::function<int(ZConfig &)> &change)
{
    Result result;
    const QString path = editablePath(programDir, &result);
    if (path.isNull())
        return result;
    ZConfig config(path, false);
    if (!stillAsRead(config, expected, &result))
        return result;
    result.row = change(config);
    if (result.row == Full) {
        result.error = QStringLiteral("the list has as many rows as \"Items\" can count; "
                                      "nothing was changed");
        result.row = -1;
        return result;
    }
    if (result.row == NoChange) {
        // The object holds no write, so nothing is saved when it goes.
        result.row = -1;
        result.after = result.before;
        result.ok = true;
        return result;
    }
    result.after = config.toBytes();
    if (!config.flush()) {
        result.changedOnDisk = config.changedSinceRead();
        result.error = result.changedOnDisk
                ? QStringLiteral("settings.cfg has changed since it was read; nothing was changed")
                : config.errorString();
        return result;
    }
    result.ok = true;
    return result;
}

} // namespace

Result addRow(const QByteArray &programDir, const QByteArray &expected, int n, int row,
              const QString &firstLine)
{
    return edit(programDir, expected, [&](ZConfig &config) {
        const QString group = listGroup(n);
        const int count = itemCount(config, group);
        if (count == std::numeric_limits<int>::max())
            return Full;
        // After the current row, or at the end of a list with none.
        const int k = row < 0 || row >= count ? count + 1 : row + 2;
        // Row j takes row j - 1's keys, from the far end down to k + 1.
        for (int j : rowsToShift(config, group, k + 1, -1))
            copyRow(config, group, j - 1, j);
        for (const QString &key : rowKeys(k))
            config.removeEntry(group, key);
        config.writeEntry(group, firstLineKey(k), firstLine);
        config.writeEntry(group, itemsKey.name, QString::number(count + 1));
        return k - 1;
    });
}

Result setField(const QByteArray &programDir, const QByteArray &expected, int n, int row,
                Field field, const QString &value)
{
    return edit(programDir, expected, [&](ZConfig &config) {
        const int k = row + 1;
        const QString key = field == Field::FirstLine ? firstLineKey(k)
                : field == Field::SecondLine          ? secondLineKey(k)
                : field == Field::Command             ? execKey(k)
                                                      : iconKey(k);
        config.writeEntry(listGroup(n), key, value);
        return row;
    });
}

Result moveRow(const QByteArray &programDir, const QByteArray &expected, int n, int row, int by)
{
    return edit(programDir, expected, [&](ZConfig &config) {
        const QString group = listGroup(n);
        const int other = row + by;
        if (other < 0 || other >= itemCount(config, group) || row < 0)
            return NoChange;
        const int a = row + 1;
        const int b = other + 1;
        QList<Value> kept;
        for (const QString &key : rowKeys(a))
            kept << valueOf(config, group, key);
        copyRow(config, group, b, a);
        const QStringList target = rowKeys(b);
        for (int i = 0; i < target.size(); ++i)
            put(config, group, target.at(i), kept.at(i));
        return other;
    });
}

Result removeRow(const QByteArray &programDir, const QByteArray &expected, int n, int row)
{
    return edit(programDir, expected, [&](ZConfig &config) {
        const QString group = listGroup(n);
        const int count = itemCount(config, group);
        if (row < 0 || row >= count)
            return NoChange;
        // Row j takes row j + 1's keys, from k = row + 1 up; the last row
        // moved leaves its keys to the row after it, which has none.
        for (int j : rowsToShift(config, group, row + 1, 1))
            copyRow(config, group, j + 1, j);
        config.writeEntry(group, itemsKey.name, QString::number(count - 1));
        return qMin(row, count - 2);
    });
}

Result undo(const QByteArray &programDir, const QByteArray &expected, const QByteArray &before,
            int row)
{
    Result result;
    const QString path = editablePath(programDir, &result);
    if (path.isNull())
        return result;
    const ZConfig config(path, false);
    if (!stillAsRead(config, expected, &result))
        return result;
    if (!ZConfig::replaceWithBytes(path, before, &result.error, &expected, &result.changedOnDisk))
        return result;
    result.after = before;
    result.row = row;
    result.ok = true;
    return result;
}

} // namespace ListEdit
