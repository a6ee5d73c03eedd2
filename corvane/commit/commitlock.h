#ifndef COMMITLOCK_H
#define COMMITLOCK_H

#include "posixio.h"

#include <QByteArray>
#include <QString>

// The lock `.corvane.lock` of an association directory, held for as long as
// the object lives: one editor at a time commits, recovers, or uses up an
// undo record there. Taken without waiting (LOCK_NB), so that no signal can
// interrupt it and a second editor is told at once.
class CommitLock
{
public:
    CommitLock(PosixIo *io, const QByteArray &path);
    ~CommitLock();
    CommitLock(const CommitLock &) = delete;
    CommitLock &operator=(const CommitLock &) = delete;

    bool held() const { return fd >= 0; }
    // Why it is not held: another editor holds it (busy), or the lock file
    // could not be opened.
    bool busy() const { return error == EWOULDBLOCK; }
    int errorCode() const { return error; }
    // "open" or "lock": the call that failed.
    const char *failedStep() const { return step; }

private:
    PosixIo *io;
    int fd = -1;
    int error = 0;
    const char *step = "";
};

#endif
