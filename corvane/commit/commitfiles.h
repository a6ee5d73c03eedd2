#ifndef COMMITFILES_H
#define COMMITFILES_H

// The names a commit and its recovery work on in the association
// directory, for commit.cpp and recovery.cpp alone.

#include "commit.h"
#include "record.h"

#include <QByteArray>
#include <QList>

namespace CommitFiles {

inline const QByteArray lockFile = Commit::lockName;
inline const QByteArray journalFile = Commit::journalName;
inline const QByteArray undoFile = Commit::undoName;
inline const QList<QByteArray> liveNames{"mime.types", "UserMime"};

// What a commit makes before it is decided, besides its journal: the copies
// and the journal's second names for the old files, in the order recovery
// removes them.
inline QList<QByteArray> madeFiles()
{
    return {Record::copyOf(liveNames.at(0)), Record::copyOf(liveNames.at(1)),
            Commit::keptName(journalFile, liveNames.at(0)),
            Commit::keptName(journalFile, liveNames.at(1))};
}

// The undo record and its old files.
inline QList<QByteArray> recordFiles()
{
    return {undoFile, Commit::keptName(undoFile, liveNames.at(0)),
            Commit::keptName(undoFile, liveNames.at(1))};
}

} // namespace CommitFiles

#endif
