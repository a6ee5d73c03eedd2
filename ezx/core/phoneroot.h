#ifndef PHONEROOT_H
#define PHONEROOT_H

#include <QString>

// The programs name the phone's shared files by fixed absolute paths
// (/ezxlocal/..., /mmc/...). On a computer those files live below some
// folder (a mounted phone, a copy of one, a test fixture): the root, set by
// ZApplication's --root option. Without it the root is "/" and paths map to
// themselves.

// The host path of a phone path: the root followed by the path. Relative
// paths are returned unchanged.
QString ezxPhonePath(const QString &phonePath);

// Empty or "/" restores the identity mapping. A trailing "/" is ignored.
void ezxSetPhoneRoot(const QString &hostDir);
QString ezxPhoneRoot();

// Takes --root DIR and --root=DIR out of argv (the one place they are
// parsed) and sets the root. A missing or bad directory is reported on
// standard error; the result is then false.
//
// DIR is taken as the bytes it is. Qt 6 turns every file name into UTF-8,
// so a directory whose name is not UTF-8 (a Latin-1 byte) is opened here
// and named through its descriptor, /proc/self/fd/N, from then on.
bool ezxTakeRootOption(int &argc, char **argv);

// Sets the root to the directory named by these bytes, which need not be
// UTF-8 (see ezxTakeRootOption). False, with the reason to put after the
// name (" is not a directory", ": Permission denied"), when they name no
// directory; the root is then left as it was.
bool ezxSetPhoneRootBytes(const QByteArray &dir, QString *error);

// A text that may name phone files, as bytes for the terminal: a root named
// through its descriptor is given back its own name.
QByteArray ezxHostText(const QString &text);

#endif
