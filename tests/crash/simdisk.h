#ifndef SIMDISK_H
#define SIMDISK_H

// A disk in memory behind the commit's file layer, for power cuts and
// faults without root and without a real disk.
//
// It holds one directory (the association directory) and models what
// survives a power cut: data written to a file is durable only once that
// file is synced, and a create, rename or unlink only once the directory is
// synced (a hard link is a create of a name for an inode that exists).
// Until then each is pending. A cut leaves the durable state plus
// any subset of the pending directory operations (in their order), and for
// each file its pending writes kept, dropped or cut short.

#include "posixio.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <functional>

class SimDisk : public PosixIo
{
public:
    enum Kind { File, Directory, Link, Fifo };

    // A disk after a cut, everything in it durable: name -> node.
    struct Node
    {
        Kind kind = File;
        QByteArray data; // a link's target for a Link
        mode_t mode = 0644;
        bool operator==(const Node &o) const
        {
            return kind == o.kind && data == o.data && mode == o.mode;
        }
    };
    using State = QMap<QByteArray, Node>;

    // Every kind of call of the layer, for counting and for faults.
    enum Op {
        Open,
        Read,
        Write,
        Fsync,
        Close,
        Fstat,
        Lstat,
        Fchmod,
        Fchown,
        Flock,
        Rename,
        Unlink,
        OpenDirectory,
        HardLink,
        Rmdir,
        OpCount
    };
    static const char *opName(Op op);

    explicit SimDisk(const QByteArray &directory, const State &state = State());

    // The directory as the commit sees it now (not what would survive).
    State current() const;
    // Whether nothing is pending: the current state is what survives.
    bool allDurable() const;

    // Power cut: before call number `at` (from 1) of any kind is carried
    // out, the states that could survive are worked out, and from then on
    // every call fails with EIO, as the machine is gone. 0: no cut.
    void cutBefore(int at) { cutAt = at; }
    bool wasCut() const { return cut; }
    // The states that could survive a cut now: all of them when there are
    // at most `limit`, otherwise `limit` drawn with the seed, always with
    // the two extremes (nothing pending kept, everything kept). Distinct.
    QList<State> survivors(int limit, quint32 seed) const;
    // Those worked out at the cut.
    const QList<State> &cutSurvivors() const { return atCut; }
    void setSurvivorLimit(int limit, quint32 seed)
    {
        survivorLimit = limit;
        survivorSeed = seed;
    }

    // Faults: `times` calls of kind op, from call number `nth` (from 1) of
    // that kind on, fail with error (times -1: all of them). error 0 with
    // Write makes those writes short instead (half, at least one byte). A
    // failed call has no effect, except close(), which frees the
    // descriptor all the same.
    void failAt(Op op, int nth, int error, int times);
    void clearFaults()
    {
        faultOp = OpCount;
        failingFrom = 0;
    }
    // A disk that fails for good: every call from call number `at` (of any
    // kind, from 1) on fails with error, until clearFaults(). Unlike a cut,
    // the machine goes on: what was done stays, durable or not.
    void failEverythingFrom(int at, int error)
    {
        failingFrom = at;
        failingError = error;
        firedAt = 0;
    }
    // Index (over all calls) of the first call that was failed; 0: none.
    int faultFiredAt() const { return firedAt; }
    // Whether any failed close() was that of a descriptor written through.
    bool faultHitWrittenFile() const { return firedOnWritten; }

    // Leaves one sync point out: its fsync returns 0 and syncs nothing.
    void skipSync(int point) { skippedSync = point; }

    // Called before every call, with its index: a test plays another
    // process here.
    std::function<void(int index, Op op)> beforeCall;
    // Another process replaces a file whole (a new inode, durable).
    void replaceFile(const QByteArray &name, const QByteArray &data);
    // Another process writes on at the end of a file (the same inode).
    void appendToFile(const QByteArray &name, const QByteArray &data);

    int calls() const { return callCount; }
    int calls(Op op) const { return kindCount[op]; }
    // Index of the last successful fsync at the given point; 0: none.
    int syncedAt(int point) const { return lastSync[point]; }

    int open(const QByteArray &path, int flags, mode_t mode = 0) override;
    ssize_t read(int fd, void *buffer, size_t size) override;
    ssize_t write(int fd, const void *buffer, size_t size) override;
    int fsync(int fd, SyncPoint point) override;
    int close(int fd) override;
    int fstat(int fd, struct stat *st) override;
    int lstat(const QByteArray &path, struct stat *st) override;
    int fchmod(int fd, mode_t mode) override;
    int fchown(int fd, uid_t owner, gid_t group) override;
    int flock(int fd, int operation) override;
    int rename(const QByteArray &from, const QByteArray &to) override;
    int unlink(const QByteArray &path) override;
    int rmdir(const QByteArray &path) override;
    int link(const QByteArray &from, const QByteArray &to) override;
    int openDirectory(const QByteArray &path) override;
    int access(const QByteArray &path, int mode) override;
    uid_t effectiveUser() override;

    // Every rename onto name fails with error, as in a sticky directory
    // where the file is another user's: a fault no retry gets past.
    void forbidRenameOnto(const QByteArray &name, int error)
    {
        forbiddenTarget = name;
        forbiddenError = error;
    }

    static QByteArray describe(const State &state);

private:
    struct PendingWrite
    {
        qint64 offset;
        QByteArray bytes;
    };
    struct Inode
    {
        Kind kind = File;
        QByteArray data;
        QByteArray durable;
        QList<PendingWrite> pending;
        mode_t mode = 0644;
        qint64 modified = 0;
    };
    struct DirOp
    {
        enum { Create, Rename, Unlink } type;
        QByteArray name;
        QByteArray to;
        int inode = 0;
    };
    struct Descriptor
    {
        int inode = 0; // 1: the directory
        qint64 offset = 0;
        bool written = false;
    };

    bool enter(Op op);
    bool faultApplies(Op op) const;
    bool nameOf(const QByteArray &path, QByteArray *name) const;
    int newInode(Kind kind, mode_t mode);
    void stamp(Inode &inode);

    QByteArray dir;
    QMap<int, Inode> inodes;
    QMap<QByteArray, int> entries;
    QMap<QByteArray, int> durableEntries;
    QList<DirOp> pendingOps;
    QMap<int, Descriptor> fds;
    int nextInode = 1;
    int nextFd = 3;
    qint64 clock = 1000;

    int cutAt = 0;
    bool cut = false;
    QList<State> atCut;
    int survivorLimit = 64;
    quint32 survivorSeed = 1;

    int failingFrom = 0;
    int failingError = EIO;
    Op faultOp = OpCount;
    int faultNth = 0;
    int faultError = 0;
    int faultTimes = 0;
    int firedAt = 0;
    bool firedOnWritten = false;
    int skippedSync = -1;
    QByteArray forbiddenTarget;
    int forbiddenError = 0;

    int callCount = 0;
    int kindCount[OpCount] = {};
    int lastSync[SyncPointCount] = {};
};

#endif
