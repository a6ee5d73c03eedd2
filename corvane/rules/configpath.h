#ifndef CONFIGPATH_H
#define CONFIGPATH_H

#include <QString>

// Where corvane keeps its one setting, the language file name.
//
// Its place is config.cfg beside the executable. A program installed into
// the system's folders cannot write there, and the folder is not the user's
// to change: then each user's choice goes to a file of their own,
// $XDG_CONFIG_HOME/corvane/config.cfg (~/.config/corvane/config.cfg when
// XDG_CONFIG_HOME is unset). On the phone, and in a folder of the user's own,
// the program's folder is writable and nothing else is looked at.
//
// programDir is the program directory with its trailing "/", or empty for
// the working directory.

// The user's file, whether it exists or not.
QString corvaneUserConfigPath();

// The file the setting is read from. While the program's folder is where a
// choice would be saved, that is its config.cfg; otherwise the user's file
// when it exists, else the config.cfg the folder came with.
QString corvaneConfigReadPath(const QString &programDir);

// The file a new choice is saved to: the program directory's config.cfg
// when the directory (and the file, if there is one) is writable, else the
// user's file, whose folder is made here when missing. Whether the save
// then works is for the writer to find out and report.
QString corvaneConfigWritePath(const QString &programDir);

// The phone folder chosen in the window, kept for the next start in
// $XDG_CONFIG_HOME/corvane/phone.cfg (group PHONE, key ROOT): the user's
// whatever the program's folder, since the phone is mounted for that user.
// Apart from config.cfg so that the user's config.cfg, once there, does not
// take the place of the folder's language.
QString corvaneKeptRootFile();
// The kept folder as the bytes phone.cfg holds (a folder's name need not be
// UTF-8), read as every file is (a regular file of at most 64 MiB); empty
// when none was kept. problem: what is wrong with the file, with its path
// (and line), empty when nothing is; unreadable: no folder could be known
// from it.
struct KeptRoot
{
    QByteArray dir;
    QString problem;
    bool unreadable = false;
};
KeptRoot corvaneReadKeptRoot();
// The kept folder as text, or empty when none was kept.
QString corvaneKeptRoot();
// Keeps dir for the next start. False, with the file and the reason, when
// it cannot be saved.
bool corvaneKeepRoot(const QString &dir, QString *error);

// Where no --root was given, the kept folder becomes the phone root. False
// (with the reason, naming phone.cfg) when a folder is kept that is no
// longer a directory, or phone.cfg cannot be read: the root is then left as
// it was. warning: a problem of the file that did not stop its folder from
// being used (a line it could not read), for the caller to say.
bool corvaneUseKeptRoot(QString *error, QString *warning = nullptr);

#endif
