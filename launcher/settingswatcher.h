#ifndef SETTINGSWATCHER_H
#define SETTINGSWATCHER_H

#include <QByteArray>
#include <QObject>

class QSocketNotifier;
class QTimer;

// Tells when the settings file may have changed: written in place, replaced
// by a rename, made, removed or given other rights. It watches the settings
// directory (a rename over the file changes the directory, not the old
// file) and the file itself (which may be a link to a file elsewhere), by
// the paths' own bytes. The directory is followed by its path, not by the
// folder that first had it: when it is moved away or removed, or does not
// exist yet, the nearest folder above it that exists is watched until a
// folder of that name is there again. A burst of changes (a shell writing
// the file in pieces) gives one changed(), once it has been quiet for a
// moment.
class SettingsWatcher : public QObject
{
    Q_OBJECT
public:
    explicit SettingsWatcher(const QByteArray &programDir, QObject *parent = nullptr);
    ~SettingsWatcher() override;

    // False when the system gave no way to watch; the window then shows
    // changes only when it reads the file for an operation.
    bool isWatching() const { return fd >= 0; }
    // Watches the file as it is now: call after each reading of it, as the
    // file that a rename put in place is a new one.
    void watchFile();

    // How long the file must be quiet before changed() is signalled.
    static constexpr int QuietMs = 150;
    // The longest a change waits for the file to be quiet.
    static constexpr int MaxWaitMs = 1000;

signals:
    void changed();

private:
    void readEvents();
    // Watches the directory when it exists, else its nearest existing
    // folder above; true when the directory is watched.
    bool arm();

    QByteArray directory;
    QByteArray filePath;
    int fd = -1;
    int directoryWatch = -1;
    // The folder above that is watched while the directory is not there.
    int ancestorWatch = -1;
    QSocketNotifier *notifier = nullptr;
    QTimer *quiet = nullptr;
    // Started by the first change of a burst, and not again by the others.
    QTimer *longest = nullptr;
};

#endif
