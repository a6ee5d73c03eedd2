#include "settingswatcher.h"

#include "launchersettings.h"

#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const char FileName[] = "settings.cfg";

constexpr uint32_t FileEvents = IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB;
constexpr uint32_t SelfEvents = IN_DELETE_SELF | IN_MOVE_SELF;
constexpr uint32_t DirectoryEvents =
        FileEvents | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | SelfEvents | IN_ONLYDIR;
constexpr uint32_t AncestorEvents = IN_CREATE | IN_MOVED_TO | SelfEvents | IN_ONLYDIR;

bool isDirectory(const QByteArray &path)
{
    struct stat st;
    return ::stat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The folder above path: "/a/b/" gives "/a", "b" gives ".", "/a" gives "/".
QByteArray above(QByteArray path)
{
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArray(".");
    if (slash == 0)
        return QByteArray("/");
    return path.left(slash);
}
} // namespace

SettingsWatcher::SettingsWatcher(const QByteArray &programDir, QObject *parent)
    : QObject(parent),
      // The directory as given; "" (an executable found without a "/")
      // is the working directory.
      directory(programDir.isEmpty() ? QByteArray(".") : programDir),
      filePath(LauncherSettings::settingsPath(programDir))
{
    fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0)
        return;
    quiet = new QTimer(this);
    quiet->setSingleShot(true);
    quiet->setInterval(QuietMs);
    longest = new QTimer(this);
    longest->setSingleShot(true);
    longest->setInterval(MaxWaitMs);
    for (QTimer *timer : {quiet, longest}) {
        connect(timer, &QTimer::timeout, this, [this] {
            quiet->stop();
            longest->stop();
            emit changed();
        });
    }
    notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &SettingsWatcher::readEvents);
    arm();
    watchFile();
}

SettingsWatcher::~SettingsWatcher()
{
    if (fd >= 0)
        ::close(fd);
}

bool SettingsWatcher::arm()
{
    for (int *watch : {&directoryWatch, &ancestorWatch}) {
        if (*watch >= 0)
            inotify_rm_watch(fd, *watch);
        *watch = -1;
    }
    directoryWatch = inotify_add_watch(fd, directory.constData(), DirectoryEvents);
    if (directoryWatch >= 0)
        return true;
    // A folder that is there but cannot be watched (no right to read it,
    // the system's limit of watches) is read at each operation only.
    if (errno != ENOENT && errno != ENOTDIR)
        return false;
    // Not there (yet): the nearest folder above that is, for the making of
    // the next folder down; each one made moves the watch down a step.
    QByteArray folder = directory;
    do {
        folder = above(folder);
        if (isDirectory(folder))
            ancestorWatch = inotify_add_watch(fd, folder.constData(), AncestorEvents);
    } while (ancestorWatch < 0 && folder != "/" && folder != ".");
    // Made while the loop looked for a folder above: watched after all.
    directoryWatch = inotify_add_watch(fd, directory.constData(), DirectoryEvents);
    if (directoryWatch < 0)
        return false;
    if (ancestorWatch >= 0)
        inotify_rm_watch(fd, ancestorWatch);
    ancestorWatch = -1;
    return true;
}

void SettingsWatcher::watchFile()
{
    // The same file gives back the watch it has; a new one gets its own,
    // and the watch of a removed file ends by itself.
    if (fd >= 0)
        inotify_add_watch(fd, filePath.constData(), FileEvents);
}

void SettingsWatcher::readEvents()
{
    alignas(inotify_event) char buffer[4096];
    bool relevant = false;
    bool rearm = false;
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got <= 0)
            break;
        for (ssize_t at = 0; at < got;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
            at += ssize_t(sizeof(inotify_event) + event->len);
            if (event->wd == ancestorWatch) {
                // Something made above: perhaps the next folder down.
                rearm = true;
                continue;
            }
            if (event->wd == directoryWatch && (event->mask & (SelfEvents | IN_IGNORED))) {
                // The folder went: whatever holds its name now is the one.
                rearm = true;
                relevant = true;
                continue;
            }
            if (event->mask & IN_IGNORED)
                continue;
            // Events of the directory name their file; other files of
            // the folder (a script's notes) are no concern.
            if (event->wd == directoryWatch)
                relevant |= event->len > 0 && std::strcmp(event->name, FileName) == 0;
            else
                relevant = true;
        }
    }
    if (rearm && arm()) {
        watchFile();
        relevant = true;
    }
    if (relevant) {
        quiet->start();
        if (!longest->isActive())
            longest->start();
    }
}
