#ifndef PHONEFILEWATCHER_H
#define PHONEFILEWATCHER_H

#include <QList>
#include <QObject>
#include <QStringList>

class QFileSystemWatcher;
class QTimer;

// Tells when another program (the application manager, corvane on the
// command line) has changed one of the files the window shows. The files
// are replaced by renames, which end a watch on the file itself, so their
// folders are watched; a change counts once the files have been still for a
// moment and differ from what was last seen, and never under an open
// dialog or popup list, whose command or choice is still at work on what
// it read.
class PhoneFileWatcher : public QObject
{
    Q_OBJECT
public:
    explicit PhoneFileWatcher(QObject *parent = nullptr);
    ~PhoneFileWatcher() override;

    // Watches these files from now on, as they are now.
    void watch(const QStringList &files);

    // How long the files must be still before a change counts.
    static constexpr int settleMs = 150;

signals:
    // The files, of those watched, that changed.
    void changed(const QStringList &files);
    // A folder could not be watched (the system's watches are used up, or
    // it may not be watched): changes made there are missed from now on.
    // Said once.
    void cannotFollow();

private:
    struct Stamp
    {
        bool exists = false;
        quint64 device = 0;
        quint64 inode = 0;
        qint64 size = 0;
        qint64 modified = 0; // nanoseconds
        qint64 changed = 0; // nanoseconds
        bool operator==(const Stamp &other) const;
    };
    static Stamp stampOf(const QString &file);
    void arm();
    bool addQuietly(const QString &path);
    void settled();

    QFileSystemWatcher *watcher;
    QTimer *settle;
    QStringList files;
    QList<Stamp> stamps;
    bool toldCannotFollow = false;
};

#endif
