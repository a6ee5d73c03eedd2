#ifndef BENCHINPUTS_H
#define BENCHINPUTS_H

#include <QByteArray>
#include <QString>

// Large inputs for the benchmarks, written to folders the caller chooses
// (always a temporary one). The contents are fixed by the arguments, so two
// runs measure the same bytes.
namespace BenchInputs {

// The AppID of application i, a fixed GUID-shaped text.
QByteArray appId(int i);

// A phone registry of `apps` entries, ten lines each (header, Name, AppID,
// Exec, Args, BigIcon, SmallIcon, Type, Directory, blank), every entry one
// that the phone reader lists. Icons cycle through `iconCount` paths
// iconPath(k); with `iconCount` 0 application i has its own, iconPath(i),
// as real registries have it.
QByteArray registry(int apps, int iconCount = 20);
// A registry of the least a listed application has (a header, AppID and
// Directory), for applications from..to-1: on the memory card (folders
// below .Programs) or in the phone. A million of them, half in each of the
// two registries, keep each file below the 64 MiB a registry may have.
QByteArray leanRegistry(int from, int to, bool card);
// Phone path of icon k: pool icon k, or application k's own.
QString iconPath(int k);

// A UserMime of about `lines` lines in four-line sections, one per
// application 0, 1, ...; the section of application `lines / 8` (the middle)
// is the one a lookup finds.
QByteArray userMime(int lines);
// A mime.types of `lines` lines, line i for application/x-type<i>.
QByteArray mimeTypes(int lines);

// An ini file of `keys` keys in groups of 100, with a comment and a blank
// line per group.
QByteArray iniFile(int keys);

// A launcher settings.cfg of `lists` tabs with `items` rows each: every row
// with an icon of a pool of `iconCount` files icons/item<k>.png, two lines
// of text and a command, three menu entries per tab. With `bytes` above its
// own size, groups that the launcher never reads (row-shaped keys, as an
// editor's leftovers) follow until the file holds at least that many bytes.
QByteArray launcherSettings(int lists, int items, int iconCount = 8, qsizetype bytes = 0);

// A square PNG icon of `size` pixels in a colour picked by `seed`.
bool writeIcon(const QString &path, int size, int seed);

bool writeFile(const QString &path, const QByteArray &bytes);

// A corvane phone tree below root: a phone registry of `apps`
// applications, an empty card registry, a UserMime and a mime.types of 200
// lines, the default item picture. The icons are a pool of 20 files, or
// with `ownIcons` one file per application, every tenth of them missing.
bool makePhoneTree(const QString &root, int apps, bool ownIcons = false);

// A launcher settings directory: settings.cfg as launcherSettings() writes
// it, its `iconCount` list icons (48 pixels, shown at 32) and five tab icons.
bool makeSettingsDir(const QString &dir, int lists, int items, int iconCount = 8,
                     qsizetype bytes = 0);

// A directory with `files` empty files and `dirs` subdirectories, names in
// mixed case.
bool makeDirectory(const QString &dir, int files, int dirs);

// Shapes of settings.cfg for the ini reader's memory and linearity rows:
// - `groups` groups of one key each (a group header and one entry line);
QByteArray oneKeyGroups(int groups);
// - one tab whose single row has a first line of `size` bytes;
QByteArray longValueSettings(int size);
// - about `bytes` bytes: launcherSettings(5, 20), which the window shows,
//   followed by lists LIST6 and on of 2,000 rows each, which no tab shows,
//   so that what grows with the size is reading and parsing alone.
QByteArray paddedLauncherSettings(qint64 bytes);

} // namespace BenchInputs

#endif
