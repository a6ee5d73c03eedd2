#ifndef PHONEFINDER_H
#define PHONEFINDER_H

#include <QString>
#include <QStringList>

// Finds the phones mounted on a computer: the folders that hold the
// application manager's registries below them.
namespace PhoneFinder {

// The folders whose subfolders are mount points: /media/$USER,
// /run/media/$USER and /mnt, or, where CORVANE_PHONE_SEARCH is set, the
// folders it lists, separated by ":" (so that tests bring their own tree).
QStringList searchFolders();

// Whether dir holds a phone: either registry is there below it.
bool holdsPhone(const QString &dir);

// The subfolders of the search folders that hold a phone, each folder's in
// name order, the search folders' in their order.
QStringList candidates(const QStringList &searchFolders = PhoneFinder::searchFolders());

} // namespace PhoneFinder

#endif
