#include "settingswatcher.h"

#include "launchersettings.h"

#include <QSocketNotifier>
#include <QTimer>

#include <cstring>
#include <sys/inotify.h>
#include <unistd.h>

namespace {
const char FileName[] = "settings.cfg";

constexpr uint32_t FileEvents = IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB;
constexpr uint32_t DirectoryEvents = FileEvents | IN_CREATE | IN_DELETE | IN_MOVED_FROM
        | IN_MOVED_TO | IN_ONLYDIR;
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
    directoryWatch = inotify_add_watch(fd, directory.constData(), DirectoryEvents);
    quiet = new QTimer(this);
    quiet->setSingleShot(true);
    quiet->setInterval(QuietMs);
    connect(quiet, &QTimer::timeout, this, &SettingsWatcher::changed);
    notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &SettingsWatcher::readEvents);
    watchFile();
}

SettingsWatcher::~SettingsWatcher()
{
    if (fd >= 0)
        ::close(fd);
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
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got <= 0)
            break;
        for (ssize_t at = 0; at < got;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
            at += ssize_t(sizeof(inotify_event) + event->len);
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
    if (relevant)
        quiet->start();
}
