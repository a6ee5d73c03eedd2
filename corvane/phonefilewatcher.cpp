#include "phonefilewatcher.h"

#include "posixio.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>

#include <sys/stat.h>

PhoneFileWatcher::PhoneFileWatcher(QObject *parent)
    : QObject(parent), watcher(new QFileSystemWatcher(this)), settle(new QTimer(this))
{
    settle->setSingleShot(true);
    settle->setInterval(settleMs);
    // Starting a running timer begins its interval anew, so a stream of notices ends in one
    // timeout.
    connect(watcher, &QFileSystemWatcher::directoryChanged, settle, qOverload<>(&QTimer::start));
    connect(watcher, &QFileSystemWatcher::fileChanged, settle, qOverload<>(&QTimer::start));
    connect(settle, &QTimer::timeout, this, &PhoneFileWatcher::settled);
}

PhoneFileWatcher::~PhoneFileWatcher() = default;

bool PhoneFileWatcher::Stamp::operator==(const Stamp &other) const
{
    return exists == other.exists && device == other.device && inode == other.inode
            && size == other.size && modified == other.modified && changed == other.changed;
}

// A rename puts a new inode in place, a rewrite in place a new time or
// size: either shows.
PhoneFileWatcher::Stamp PhoneFileWatcher::stampOf(const QString &file)
{
    Stamp stamp;
    struct stat st;
    // A failed stat leaves the default stamp: a file that stays missing compares equal, and one
    // that appears or vanishes shows as changed.
    if (::stat(QFile::encodeName(file).constData(), &st) != 0)
        return stamp;
    stamp.exists = true;
    stamp.device = st.st_dev;
    stamp.inode = st.st_ino;
    stamp.size = st.st_size;
    stamp.modified = PosixIo::nanoseconds(st.st_mtim);
    stamp.changed = PosixIo::nanoseconds(st.st_ctim);
    return stamp;
}

void PhoneFileWatcher::watch(const QStringList &watched)
{
    files = watched;
    stamps.clear();
    for (const QString &file : std::as_const(files))
        stamps << stampOf(file);
    const QStringList old = watcher->files() + watcher->directories();
    if (!old.isEmpty())
        watcher->removePaths(old);
    arm();
}

// A folder that was missing (a card not yet mounted) or removed and made
// again is watched as soon as it is there.
void PhoneFileWatcher::arm()
{
    QStringList paths;
    for (const QString &file : std::as_const(files)) {
        const QFileInfo info(file);
        for (const QString &path : {info.absolutePath(), info.absoluteFilePath()}) {
            if (QFileInfo::exists(path) && !paths.contains(path))
                paths << path;
        }
    }
    const QStringList watched = watcher->files() + watcher->directories();
    bool failed = false;
    for (const QString &path : std::as_const(paths)) {
        if (!watched.contains(path) && !addQuietly(path))
            failed = true;
    }
    if (failed && !toldCannotFollow) {
        toldCannotFollow = true;
        emit cannotFollow();
    }
}

// Qt says on standard error why a watch could not be set, where nobody
// reads it; the window says it instead (cannotFollow). Qt's own messages
// are set aside only for the call, on this, the only thread that logs.
bool PhoneFileWatcher::addQuietly(const QString &path)
{
    const QtMessageHandler previous =
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    const bool added = watcher->addPath(path);
    qInstallMessageHandler(previous);
    return added;
}

void PhoneFileWatcher::settled()
{
    // The stamps stay untouched while the timer runs again, so the change is still found once the
    // dialog or popup has closed.
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget()) {
        settle->start();
        return;
    }
    // Watches come before stamps: a write after the stamp is taken then raises a new notice.
    arm();
    QStringList changedFiles;
    for (qsizetype i = 0; i < files.size(); ++i) {
        const Stamp now = stampOf(files.at(i));
        if (!(now == stamps.at(i)))
            changedFiles << files.at(i);
        stamps[i] = now;
    }
    // Emitted after the loop, so a slot may call watch() without upsetting the indexes.
    if (!changedFiles.isEmpty())
        emit changed(changedFiles);
}
