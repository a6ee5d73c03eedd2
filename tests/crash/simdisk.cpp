/*
 * Keeps one directory in memory in two versions: the names and bytes the program sees now, and
 * those that are durable. Writes and name changes show in the first at once and are queued, on the
 * inode or in pendingOps; fsync() of the file or of the directory brings the matching part of the
 * second up to date and empties that queue. Calls other than access() and effectiveUser() pass
 * enter() first, which counts them and applies cuts and faults. survivors() replays choices of the
 * queued work over the durable version. Descriptors hold inode numbers, not names, so they outlive
 * a rename or unlink.
 */
#include "simdisk.h"

#include <QRandomGenerator>
#include <QSet>

#include <cerrno>
#include <cstring>
#include <fcntl.h>

namespace {
// The directory's own inode number; files count from 2.
constexpr int directoryInode = 1;
} // namespace

// The names stand in the order of Op; a new kind of call needs its name at the same place.
const char *SimDisk::opName(Op op)
{
    static const char *const names[] = {"open",   "read",   "write",   "fsync",  "close",
                                        "fstat",  "lstat",  "fchmod",  "fchown", "flock",
                                        "rename", "unlink", "opendir", "link",   "rmdir"};
    return op < OpCount ? names[op] : "?";
}

// The given state counts as synced: data and durable start equal, both name maps match and nothing
// is queued.
SimDisk::SimDisk(const QByteArray &directory, const State &state) : dir(directory)
{
    nextInode = directoryInode + 1;
    for (auto it = state.constBegin(); it != state.constEnd(); ++it) {
        const int id = newInode(it->kind, it->mode);
        inodes[id].data = inodes[id].durable = it->data;
        entries.insert(it.key(), id);
    }
    durableEntries = entries;
}

// Numbers are not reused and inodes stay in the map when their name goes, because open
// descriptors, the durable names and queued operations may still refer to them.
int SimDisk::newInode(Kind kind, mode_t mode)
{
    Inode inode;
    inode.kind = kind;
    inode.mode = mode & 07777;
    inode.modified = ++clock;
    inodes.insert(nextInode, inode);
    return nextInode++;
}

// The clock goes up by one at each use, so two changes never share a modification time, however
// fast the test runs.
void SimDisk::stamp(Inode &inode)
{
    inode.modified = ++clock;
}

SimDisk::State SimDisk::current() const
{
    State state;
    for (auto it = entries.constBegin(); it != entries.constEnd(); ++it) {
        const Inode &inode = inodes[it.value()];
        state.insert(it.key(), {inode.kind, inode.data, inode.mode});
    }
    return state;
}

// Name changes and file data are queued apart, so both have to be empty. Pending data counts even
// when the file no longer has a name.
bool SimDisk::allDurable() const
{
    if (!pendingOps.isEmpty())
        return false;
    for (const Inode &inode : inodes) {
        if (!inode.pending.isEmpty())
            return false;
    }
    return true;
}

// The call counters are not reset, so nth counts from the creation of the disk, not from this
// call. What an earlier fault recorded is forgotten.
void SimDisk::failAt(Op op, int nth, int error, int times)
{
    faultOp = op;
    faultNth = nth;
    faultError = error;
    faultTimes = times;
    firedAt = 0;
    firedOnWritten = false;
}

// enter() has already counted the call when it asks. With nth 2 and times 2, calls 2 and 3 of the
// kind fail and call 4 goes on. Nothing changes here, so write() can ask again and get the same
// answer.
bool SimDisk::faultApplies(Op op) const
{
    return op == faultOp && kindCount[op] >= faultNth
            && (faultTimes < 0 || kindCount[op] < faultNth + faultTimes);
}

// The name gets a new inode in both maps, with nothing queued. A descriptor opened before goes on
// reading the old inode.
void SimDisk::replaceFile(const QByteArray &name, const QByteArray &data)
{
    const int id = newInode(File, 0644);
    inodes[id].data = inodes[id].durable = data;
    entries.insert(name, id);
    durableEntries.insert(name, id);
}

// The name must exist already. Open descriptors see the longer data, since the inode stays the
// same, and the stamp makes the change visible to fstat().
void SimDisk::appendToFile(const QByteArray &name, const QByteArray &data)
{
    Inode &inode = inodes[entries.value(name)];
    inode.data += data;
    inode.durable = inode.data;
    stamp(inode);
}

// survivors() uses this text as the key that tells states apart. The size before the data marks
// where content ends, even if it holds line ends itself.
QByteArray SimDisk::describe(const State &state)
{
    QByteArray text;
    for (auto it = state.constBegin(); it != state.constEnd(); ++it) {
        static const char kinds[] = "fdlp";
        text += it.key() + ' ' + kinds[it->kind] + ' ' + QByteArray::number(it->mode, 8) + ' '
                + QByteArray::number(it->data.size()) + ':' + it->data + '\n';
    }
    return text;
}

QList<SimDisk::State> SimDisk::survivors(int limit, quint32 seed) const
{
    QList<int> files;
    for (auto it = inodes.constBegin(); it != inodes.constEnd(); ++it) {
        if (!it->pending.isEmpty())
            files.append(it.key());
    }
    const int ops = int(pendingOps.size());
    Q_ASSERT(ops < 24);
    // Each operation doubles the count and each file with pending writes triples it. With 3
    // operations and 2 files it goes 8, 24, 72, which is over a limit of 64, so choices are drawn
    // instead. The loop stops once past the limit, which also keeps the product from overflowing.
    qint64 combinations = qint64(1) << ops;
    for (int i = 0; i < files.size() && combinations <= limit; ++i)
        combinations *= 3;

    // One choice: which pending directory operations survive (a bit each)
    // and, for each file with pending writes, 0 dropped, 1 kept, 2 cut short.
    struct Choice
    {
        quint32 mask;
        QList<int> variants;
    };
    QList<Choice> choices;
    if (combinations <= limit) {
        for (qint64 c = 0; c < combinations; ++c) {
            // The low bits of c are the mask, the rest is read as base 3 digits, one per file.
            // With 2 operations and 2 files, c = 13 gives mask 1 and rest 3: the first operation
            // survives, the first file's writes are dropped (0) and the second's are kept (1).
            Choice choice{quint32(c & ((qint64(1) << ops) - 1)), {}};
            qint64 rest = c >> ops;
            for (int i = 0; i < files.size(); ++i) {
                choice.variants.append(int(rest % 3));
                rest /= 3;
            }
            choices.append(choice);
        }
    } else {
        QRandomGenerator random(seed);
        // The two extremes go in before the draws, so they are present whatever the seed.
        choices.append({0, QList<int>(files.size(), 0)});
        choices.append({quint32((qint64(1) << ops) - 1), QList<int>(files.size(), 1)});
        while (choices.size() < limit) {
            Choice choice{quint32(random.bounded(quint32(qint64(1) << ops))), {}};
            for (int i = 0; i < files.size(); ++i)
                choice.variants.append(int(random.bounded(3)));
            choices.append(choice);
        }
    }

    QList<State> states;
    // Different choices can end in the same state, for example when a file has lost its name, so
    // fewer states than choices may come back.
    QSet<QByteArray> seen;
    for (const Choice &choice : std::as_const(choices)) {
        QMap<QByteArray, int> names = durableEntries;
        // Replayed in the order they were made, since a later operation may depend on an earlier
        // one: a rename whose create did not survive finds no name to move and does nothing.
        for (int i = 0; i < ops; ++i) {
            if (!(choice.mask & (1u << i)))
                continue;
            const DirOp &op = pendingOps.at(i);
            switch (op.type) {
            case DirOp::Create:
                names.insert(op.name, op.inode);
                break;
            case DirOp::Rename:
                // Only what the surviving state holds under the name moves.
                if (names.contains(op.name))
                    names.insert(op.to, names.take(op.name));
                break;
            case DirOp::Unlink:
                names.remove(op.name);
                break;
            }
        }
        State state;
        for (auto it = names.constBegin(); it != names.constEnd(); ++it) {
            const Inode &inode = inodes[it.value()];
            // Starts from the synced bytes, which is also the outcome for dropped writes. The mode
            // is the present one, as mode changes are not held back until a sync.
            Node node{inode.kind, inode.durable, inode.mode};
            const int f = int(files.indexOf(it.value()));
            if (f >= 0 && choice.variants.at(f) == 1) {
                node.data = inode.data;
            } else if (f >= 0 && choice.variants.at(f) == 2) {
                qint64 total = 0;
                for (const PendingWrite &w : inode.pending)
                    total += w.bytes.size();
                // Half of all pending bytes, spent in write order. Writes of 4 and 6 bytes give a
                // budget of 5: the first whole and one byte of the second. A single pending byte
                // gives 0, the same as dropped.
                qint64 budget = total / 2;
                for (const PendingWrite &w : inode.pending) {
                    const qint64 n = qMin<qint64>(budget, w.bytes.size());
                    if (n <= 0)
                        break;
                    // A write may start past the end of the durable data; the gap is filled with
                    // zeros.
                    if (node.data.size() < w.offset + n)
                        node.data.resize(w.offset + n, '\0');
                    std::memcpy(node.data.data() + w.offset, w.bytes.constData(), size_t(n));
                    budget -= n;
                }
            }
            state.insert(it.key(), node);
        }
        const QByteArray key = describe(state);
        if (!seen.contains(key)) {
            seen.insert(key);
            states.append(state);
        }
    }
    return states;
}

// Every call starts here: it is counted, another process may act before
// it, and a cut or a fault fails it with errno set. True: the call goes on.
bool SimDisk::enter(Op op)
{
    ++callCount;
    ++kindCount[op];
    // Runs before the checks below, so what the other process does is already on the disk when a
    // cut works out its survivors.
    if (beforeCall)
        beforeCall(callCount, op);
    if (cut) {
        errno = EIO;
        return false;
    }
    if (cutAt > 0 && callCount == cutAt) {
        // The states are taken before the call has any effect. Adding the call number to the seed
        // varies the draw between cut points yet keeps it repeatable.
        atCut = survivors(survivorLimit, survivorSeed + quint32(callCount));
        cut = true;
        errno = EIO;
        return false;
    }
    if (failingFrom > 0 && callCount >= failingFrom) {
        // Only the first failed call is recorded; later ones leave the index alone.
        if (!firedAt)
            firedAt = callCount;
        errno = failingError;
        return false;
    }
    if (faultApplies(op)) {
        if (!firedAt)
            firedAt = callCount;
        errno = faultError;
        return faultError == 0; // a short write goes on, shortened
    }
    return true;
}

// Accepts only names directly in the directory: with dir "/d", "/d/x" gives "x", while "/d/" and
// "/d/a/b" are refused.
bool SimDisk::nameOf(const QByteArray &path, QByteArray *name) const
{
    if (!path.startsWith(dir + '/'))
        return false;
    *name = path.mid(dir.size() + 1);
    return !name->isEmpty() && !name->contains('/');
}

int SimDisk::open(const QByteArray &path, int flags, mode_t mode)
{
    if (!enter(Open))
        return -1;
    QByteArray name;
    if (!nameOf(path, &name)) {
        errno = ENOENT;
        return -1;
    }
    auto it = entries.constFind(name);
    // Follows one link only. A target that is itself a link meets the ELOOP check below, as does a
    // link opened with O_NOFOLLOW. A missing target leaves its own name to be created.
    if (it != entries.constEnd() && inodes[it.value()].kind == Link && !(flags & O_NOFOLLOW)) {
        QByteArray target = inodes[it.value()].data;
        if (target.startsWith(dir + '/'))
            target = target.mid(dir.size() + 1);
        it = entries.constFind(target);
        name = target;
    }
    int id;
    if (it != entries.constEnd()) {
        const Inode &inode = inodes[it.value()];
        if ((flags & O_CREAT) && (flags & O_EXCL)) {
            errno = EEXIST;
            return -1;
        }
        if (inode.kind == Link) {
            errno = ELOOP;
            return -1;
        }
        if (inode.kind == Directory && (flags & O_ACCMODE) != O_RDONLY) {
            errno = EISDIR;
            return -1;
        }
        if (inode.kind == Fifo && !(flags & O_NONBLOCK)) {
            qFatal("SimDisk: open of a FIFO without O_NONBLOCK would block");
        }
        // Pending writes can only describe bytes put at an offset, so truncation has no place in
        // the model.
        Q_ASSERT(!(flags & O_TRUNC));
        id = it.value();
    } else {
        if (!(flags & O_CREAT)) {
            errno = ENOENT;
            return -1;
        }
        // Applies a fixed umask of 022, so a requested 0666 becomes 0644 whatever the test process
        // has set.
        id = newInode(File, mode & ~mode_t(022));
        entries.insert(name, id);
        pendingOps.append({DirOp::Create, name, {}, id});
    }
    // Descriptor numbers only go up, so one used after its close gets EBADF rather than another
    // file.
    fds.insert(nextFd, {id, 0, false});
    return nextFd++;
}

ssize_t SimDisk::read(int fd, void *buffer, size_t size)
{
    if (!enter(Read))
        return -1;
    auto it = fds.find(fd);
    if (it == fds.end()) {
        errno = EBADF;
        return -1;
    }
    if (it->inode == directoryInode || inodes[it->inode].kind == Directory) {
        errno = EISDIR;
        return -1;
    }
    const QByteArray &data = inodes[it->inode].data;
    // Limited to what is left: 10 bytes read from offset 8 give 2, and the next read returns 0 for
    // the end of the file.
    const qint64 n = qBound<qint64>(0, data.size() - it->offset, qint64(size));
    std::memcpy(buffer, data.constData() + it->offset, size_t(n));
    it->offset += n;
    return ssize_t(n);
}

ssize_t SimDisk::write(int fd, const void *buffer, size_t size)
{
    if (!enter(Write))
        return -1;
    auto it = fds.find(fd);
    if (it == fds.end() || it->inode == directoryInode) {
        errno = EBADF;
        return -1;
    }
    // enter() lets a fault with error 0 through, and the shortening happens here: 7 bytes become
    // 3, and a single byte stays 1, so a caller that loops over short writes still advances.
    if (faultError == 0 && faultApplies(Write) && size > 1)
        size /= 2;
    Inode &inode = inodes[it->inode];
    const QByteArray bytes(static_cast<const char *>(buffer), qsizetype(size));
    if (inode.data.size() < it->offset + qint64(size))
        inode.data.resize(it->offset + qint64(size), '\0');
    std::memcpy(inode.data.data() + it->offset, buffer, size);
    // Keeps its own copy of the bytes, because a later write may change the same range in data
    // before the sync.
    inode.pending.append({it->offset, bytes});
    it->offset += qint64(size);
    it->written = true;
    stamp(inode);
    return ssize_t(size);
}

int SimDisk::fsync(int fd, SyncPoint point)
{
    if (!enter(Fsync))
        return -1;
    auto it = fds.constFind(fd);
    if (it == fds.constEnd()) {
        errno = EBADF;
        return -1;
    }
    // A skipped sync reports success but leaves the queue and lastSync untouched, so a later cut
    // can still lose the work.
    if (point == skippedSync)
        return 0;
    // Syncing the directory settles names only, and syncing a file its data only. A name can thus
    // be durable while the content behind it is still pending, and the other way round.
    if (it->inode == directoryInode) {
        durableEntries = entries;
        pendingOps.clear();
    } else {
        Inode &inode = inodes[it->inode];
        inode.durable = inode.data;
        inode.pending.clear();
    }
    if (point < SyncPointCount)
        lastSync[point] = callCount;
    return 0;
}

int SimDisk::close(int fd)
{
    const bool go = enter(Close);
    // close() gives the descriptor up whatever it reports.
    const bool known = fds.contains(fd);
    // firedAt keeps a close failed by a cut alone from counting. The flag must be read before the
    // descriptor is removed.
    if (!go && known && firedAt && fds.value(fd).written)
        firedOnWritten = true;
    fds.remove(fd);
    if (!go)
        return -1;
    if (!known) {
        errno = EBADF;
        return -1;
    }
    return 0;
}

namespace {
void fill(struct stat *st, int ino, SimDisk::Kind kind, mode_t mode, qint64 size, qint64 modified)
{
    std::memset(st, 0, sizeof *st);
    // Indexed by Kind, so the order has to follow that enum.
    static const mode_t types[] = {S_IFREG, S_IFDIR, S_IFLNK, S_IFIFO};
    st->st_dev = 1;
    st->st_ino = ino_t(ino);
    st->st_mode = types[kind] | mode;
    st->st_nlink = 1;
    st->st_size = size;
    // The clock counts nanoseconds from 1000, so successive changes differ in tv_nsec alone; a
    // comparison by seconds would miss them.
    st->st_mtim.tv_sec = modified / 1000000000;
    st->st_mtim.tv_nsec = modified % 1000000000;
}
} // namespace

int SimDisk::fstat(int fd, struct stat *st)
{
    if (!enter(Fstat))
        return -1;
    auto it = fds.constFind(fd);
    if (it == fds.constEnd()) {
        errno = EBADF;
        return -1;
    }
    if (it->inode == directoryInode) {
        fill(st, directoryInode, Directory, 0755, 0, 0);
        return 0;
    }
    const Inode &inode = inodes[it->inode];
    fill(st, it->inode, inode.kind, inode.mode, inode.data.size(), inode.modified);
    return 0;
}

int SimDisk::lstat(const QByteArray &path, struct stat *st)
{
    if (!enter(Lstat))
        return -1;
    if (path == dir) {
        fill(st, directoryInode, Directory, 0755, 0, 0);
        return 0;
    }
    QByteArray name;
    if (!nameOf(path, &name) || !entries.contains(name)) {
        errno = ENOENT;
        return -1;
    }
    const int id = entries.value(name);
    const Inode &inode = inodes[id];
    fill(st, id, inode.kind, inode.mode, inode.data.size(), inode.modified);
    return 0;
}

int SimDisk::fchmod(int fd, mode_t mode)
{
    if (!enter(Fchmod))
        return -1;
    auto it = fds.constFind(fd);
    if (it == fds.constEnd() || it->inode == directoryInode) {
        errno = EBADF;
        return -1;
    }
    inodes[it->inode].mode = mode & 07777;
    return 0;
}

// No owner is stored; only the descriptor is checked.
int SimDisk::fchown(int fd, uid_t, gid_t)
{
    if (!enter(Fchown))
        return -1;
    if (!fds.contains(fd)) {
        errno = EBADF;
        return -1;
    }
    return 0;
}

// No lock is kept, so a valid descriptor gets its lock at once and a test never waits here.
int SimDisk::flock(int fd, int)
{
    if (!enter(Flock))
        return -1;
    if (!fds.contains(fd)) {
        errno = EBADF;
        return -1;
    }
    return 0;
}

int SimDisk::rename(const QByteArray &from, const QByteArray &to)
{
    if (!enter(Rename))
        return -1;
    QByteArray a, b;
    if (!nameOf(from, &a) || !nameOf(to, &b) || !entries.contains(a)) {
        errno = ENOENT;
        return -1;
    }
    // Comes after the check that the source exists, and leaves both names as they were.
    if (b == forbiddenTarget) {
        errno = forbiddenError;
        return -1;
    }
    if (a == b)
        return 0;
    const Kind kind = inodes[entries.value(a)].kind;
    if (entries.contains(b)) {
        const Kind target = inodes[entries.value(b)].kind;
        if (target == Directory && kind != Directory) {
            errno = EISDIR;
            return -1;
        }
        if (target != Directory && kind == Directory) {
            errno = ENOTDIR;
            return -1;
        }
    }
    // The name moves in one step, replacing any target. The queued operation carries no inode,
    // since the replay moves whatever the surviving names hold under the source.
    entries.insert(b, entries.take(a));
    pendingOps.append({DirOp::Rename, a, b, 0});
    return 0;
}

int SimDisk::unlink(const QByteArray &path)
{
    if (!enter(Unlink))
        return -1;
    QByteArray name;
    if (!nameOf(path, &name) || !entries.contains(name)) {
        errno = ENOENT;
        return -1;
    }
    if (inodes[entries.value(name)].kind == Directory) {
        errno = EISDIR;
        return -1;
    }
    entries.remove(name);
    pendingOps.append({DirOp::Unlink, name, {}, 0});
    return 0;
}

// A directory of the simulated disk holds nothing: every one is empty.
int SimDisk::rmdir(const QByteArray &path)
{
    if (!enter(Rmdir))
        return -1;
    QByteArray name;
    if (!nameOf(path, &name) || !entries.contains(name)) {
        errno = ENOENT;
        return -1;
    }
    if (inodes[entries.value(name)].kind != Directory) {
        errno = ENOTDIR;
        return -1;
    }
    entries.remove(name);
    // Queued as an Unlink, since in the replay both just take a name away.
    pendingOps.append({DirOp::Unlink, name, {}, 0});
    return 0;
}

int SimDisk::link(const QByteArray &from, const QByteArray &to)
{
    if (!enter(HardLink))
        return -1;
    QByteArray a, b;
    if (!nameOf(from, &a) || !nameOf(to, &b) || !entries.contains(a)) {
        errno = ENOENT;
        return -1;
    }
    if (entries.contains(b)) {
        errno = EEXIST;
        return -1;
    }
    const int id = entries.value(a);
    if (inodes[id].kind == Directory) {
        errno = EPERM;
        return -1;
    }
    entries.insert(b, id);
    // A second name for the same inode is replayed like a create, so writes through either name
    // reach the same data.
    pendingOps.append({DirOp::Create, b, {}, id});
    return 0;
}

int SimDisk::access(const QByteArray &path, int)
{
    // Everything is allowed; the real file system's table tests refusals.
    if (path != dir && !entries.contains(path.mid(dir.size() + 1))) {
        errno = ENOENT;
        return -1;
    }
    return 0;
}

// Answers as root, whoever runs the tests, and is not counted as a call.
uid_t SimDisk::effectiveUser()
{
    return 0;
}

int SimDisk::openDirectory(const QByteArray &path)
{
    if (!enter(OpenDirectory))
        return -1;
    if (path != dir) {
        errno = ENOENT;
        return -1;
    }
    fds.insert(nextFd, {directoryInode, 0, false});
    return nextFd++;
}
