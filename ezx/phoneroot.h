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
bool ezxTakeRootOption(int &argc, char **argv);

#endif
