#ifndef SETTINGSLOCATION_H
#define SETTINGSLOCATION_H

#include <QByteArray>
#include <QString>

// Where the launcher started with no argument finds settings.cfg.
//
// Its own folder, as on the phone, wherever that folder can be written: the
// commands it runs may rewrite the file beside it. An installed launcher's
// folder cannot be, and it is not the user's to change: then the user's
// $XDG_CONFIG_HOME/launcher (~/.config/launcher by default), filled once
// with a copy of the installed folder (settings, icons, scripts), which the
// user can then edit. Nothing is ever written below the program's folder.
namespace SettingsLocation {

// The user's folder, whether it exists or not.
QByteArray userDirectory();

// A folder's path without trailing "/" (but "/" stays "/"), so that the
// launcher's joins make no "//".
QByteArray trimmed(const QByteArray &dir);

// The folder that holds the settings now, with nothing copied: the
// program's own when it can be written, else the user's when it has a
// settings.cfg; else the program's own again, with *needsCopy set (a
// start of the window would fill the user's folder from it).
QByteArray currentFolder(const QByteArray &programDir, bool *needsCopy);

// The settings directory for programDir (the executable's folder, with or
// without its trailing "/"; empty for the working directory). executable is
// the program's own file name, which is never copied. When the user's
// folder is used and has no settings.cfg yet, it is filled from programDir;
// a copy that fails says why in *report and the launcher goes on with what
// is there (the window then names the file it looked for).
QByteArray choose(const QByteArray &programDir, const QByteArray &executable, QString *report);

// Copies the files and folders of from into to, but executable: whole, in
// a folder beside to that is then renamed into place (or, when to is
// there, whose files and folders are moved into it, settings.cfg last, so
// that a copy cut short is made again at the next start). Files already in
// to are kept. False, with the file and the reason, at the first that
// cannot be copied; nothing of that copy is then left.
bool copyInstalled(const QString &from, const QString &to, const QString &executable,
                   QString *error);

} // namespace SettingsLocation

#endif
