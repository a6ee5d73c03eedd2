#ifndef COMMITLOCK_H
#define COMMITLOCK_H

#include "posixio.h"

#include <QByteArray>
#include <QString>

// The lock `.corvane.lock` of an association directory, held for as long as
// the object lives: one editor at a time commits, recovers, or uses up an
// undo record there.
//
// The file is opened read-only, which is all flock() needs, so that a lock
// file made by another user (root, or anyone in a sticky folder) shuts no
// one out. Anything but a regular file under the name is removed first
// (PosixIo::removePlanted). The lock is tried without blocking (LOCK_NB),
// so that no signal can interrupt it, and tried again for up to waitMs
// while another editor holds it: a commit takes milliseconds.
class CommitLock
{
public:
    static constexpr int defaultWaitMs = 2000;

    CommitLock(PosixIo *io, const QByteArray &path, int waitMs = 0);
    ~CommitLock();
    CommitLock(const CommitLock &) = delete;
    CommitLock &operator=(const CommitLock &) = delete;

    bool held() const { return fd >= 0; }
    // Why it is not held: another editor holds it (busy), or the lock file
    // could not be opened.
    bool busy() const { return error == EWOULDBLOCK; }
    int errorCode() const { return error; }
    // "open", "remove" or "lock": the call that failed.
    const char *failedStep() const { return step; }
    // For "remove": what stands under the name ("a folder"...).
    const char *planted() const { return plantedKind; }

private:
    PosixIo *io;
    int fd = -1;
    int error = 0;
    const char *step = "";
    const char *plantedKind = nullptr;
};

#endif
