#ifndef SETTINGSCHECK_H
#define SETTINGSCHECK_H

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>

class ZConfig;
struct LauncherArguments;

// What in "settings.cfg" makes the window show less than its author meant:
// lines the ini reader could not read (its own diagnostics), groups and
// keys that the launcher does not know (with the closest one it does),
// rows and menu entries that a count or a gap in the numbering hides,
// menu groups that are not there, icon files that are not there, commands
// whose program cannot be found, and switches spelt in the wrong case.
// The window's Problems list and "launcher --check" print the same lines.
namespace SettingsCheck {

struct Problem
{
    int line = 0; // from 1; 0 for the file as a whole
    QString reason;
};

// The problems of one reading of the file, by line: at most the first
// thousand, and a line that counts the others. A check that runs out of
// memory gives tooLargeToCheck() alone; one cancelled (cancel set while it
// runs: it stops at its next cancel point) gives nothing.
QList<Problem> check(const ZConfig &config, const QByteArray &programDir,
                     const std::atomic<bool> *cancel = nullptr);
// "settings.cfg: too large to check"
Problem tooLargeToCheck();
// "settings.cfg:12: reason", or "settings.cfg: reason" for line 0.
QString format(const Problem &problem);
// The same after the file's name: ":12: reason", or ": reason".
QString formatAfterName(const Problem &problem);
QStringList format(const QList<Problem> &problems);

// The edit distance that makes "Itmes" close to "Items": the known name
// nearest to name, or "" when none is near enough to be a typo of it.
QString closest(const QString &name, const QStringList &known);

// "launcher --check [DIR]": prints each problem on standard output, one a
// line; 0 when there is none, 1 when there are problems (a file that is
// missing or cannot be read among them).
int runCheck(const QByteArray &programDir);
// The same for the command line's check (program: argv[0]), in the folder
// it names or else the one the window would read; 2 for a usage error.
int runCheckCommand(const QByteArray &program, const LauncherArguments &asked);

} // namespace SettingsCheck

#endif
