#ifndef ZCONFIG_H
#define ZCONFIG_H

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

class QIODevice;

// An ini file: "[group]" lines open a group, "key = value" lines set a key.
// The file is read and indexed once, when the object is made; every read
// after that is a hash look-up (values are decoded when read). Writes change
// only the lines they concern and are saved, by one atomic replacement of the
// file, at flush() or at destruction.
class ZConfig
{
public:
    // A missing or unreadable file behaves as a file without entries. The
    // flag is accepted for the callers' sake and changes nothing.
    explicit ZConfig(const QString &path, bool flag = false);
    // Parses the bytes of a device (a QBuffer in tests); such an object
    // is never saved.
    explicit ZConfig(QIODevice *device);
    ~ZConfig();

    ZConfig(const ZConfig &) = delete;
    ZConfig &operator=(const ZConfig &) = delete;

    QString readEntry(const QString &group, const QString &key,
                      const QString &def = QString()) const;
    // A value that is not a whole decimal number gives the default.
    int readNumEntry(const QString &group, const QString &key, int def = 0) const;

    // Sets the entry in memory; it reaches the file at flush() or destruction.
    bool writeEntry(const QString &group, const QString &key, const QString &value);

    // Saves pending writes now. False when the save failed; the old file is
    // then left as it was and errorString() says why.
    bool flush();
    QString errorString() const;

    // The file's bytes as they would be saved.
    QByteArray toBytes() const;

private:
    struct Entry {
        // Set by writes only: an entry as read holds just the place of its
        // value, so that indexing a large file makes no string per value.
        QString value;
        // Byte range of the value in `data` (the trimmed text after '='),
        // or -1 for an entry that a write added.
        qsizetype valueStart = -1;
        qsizetype valueEnd = -1;
        bool changed = false;

        bool holdsValue() const { return changed || valueStart < 0; }
    };
    struct Group {
        QString name;
        QHash<QString, Entry> entries;
        // Where a new key of this group goes: just past the line end of the
        // group's last entry line (or of its header when it has none); -1
        // for a group that a write added.
        qsizetype insertPos = -1;
        QList<QString> addedKeys; // in the order they were first written
    };

    void parse(const QByteArray &bytes);
    const Entry *findEntry(const QString &group, const QString &key) const;
    QString valueOf(const Entry &entry) const;
    static QString storeKey(const char *bytes, qsizetype size, QChar **out);
    // The parsed state of the last files read by path, reused when a file
    // reads back byte for byte the same.
    bool takeCached(const QByteArray &bytes);
    void storeCached() const;

    struct Cached;
    static QList<Cached> &parsedFiles();

    QString path;
    bool fromDevice = false;
    // The file exists but could not be read whole: saving would lose what
    // could not be read, so it is refused.
    bool unreadable = false;
    // A save was asked for and failed: the caller has been told, and the
    // destructor does not try again behind its back.
    bool flushFailed = false;
    QByteArray data;   // the file's bytes as read (or as last saved)
    // The decoded keys of the file, which the keys of `groups` point into
    // (QString::fromRawData); written only while parsing.
    QString keyStore;
    qsizetype bomLength = 0;
    QByteArray lineEnd; // "\r\n" when the file's first line ends so, else "\n"
    QList<Group> groups;
    QHash<QString, qsizetype> groupIndex;
    // The group of the last look-up and its index in `groups`, or -1.
    mutable QString lastGroup;
    mutable qsizetype lastGroupIndex = -1;
    QList<QPair<qsizetype, QString>> changedEntries; // (group index, key)
    QList<qsizetype> addedGroups;
    bool dirty = false;
    QString error;
};

#endif
