#ifndef ZCONFIG_H
#define ZCONFIG_H

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

#include "posixio.h"
#include "zconfigindex.h"

class QIODevice;

// An ini file: "[group]" lines open a group, "key = value" lines set a key.
// The file is read whole when the object is made and its group headers
// found; a group's keys are indexed when it is first read, and every read
// after that is a hash look-up (values are decoded when read). Writes change
// only the lines they concern and are saved, by writing a new file and
// renaming it over the old one, at flush() or at destruction.
class ZConfig
{
public:
    enum Status {
        Ok, // read whole (or read from a device)
        Missing, // no file by that name: every entry has its default
        Unreadable, // there, but not a regular file or it could not be read
        TooLarge, // larger than PosixIo::maxFileSize: never saved over
    };

    // A missing or unreadable file behaves as a file without entries. The
    // flag is accepted for the callers' sake and changes nothing. io is
    // where the file is read and saved (a test puts faults there).
    explicit ZConfig(const QString &path, bool flag = false, PosixIo *io = PosixIo::system());
    // Parses the bytes of a device (a QBuffer in tests), at most
    // PosixIo::maxFileSize of them; such an object is never saved.
    explicit ZConfig(QIODevice *device);
    ~ZConfig();

    ZConfig(const ZConfig &) = delete;
    ZConfig &operator=(const ZConfig &) = delete;

    // How the file was read; for Unreadable and TooLarge, errorString()
    // names the file and the reason, for the caller to report.
    Status status() const { return readStatus; }

    QString readEntry(const QString &group, const QString &key,
                      const QString &def = QString()) const;
    // The same; *valid is false when the value in the file is not valid
    // UTF-8, so that its text holds U+FFFD where the file has other bytes.
    QString readEntry(const QString &group, const QString &key, const QString &def,
                      bool *valid) const;
    // A value that is not a whole decimal number gives the default.
    int readNumEntry(const QString &group, const QString &key, int def = 0) const;

    // Sets the entry in memory; it reaches the file at flush() or destruction.
    bool writeEntry(const QString &group, const QString &key, const QString &value);

    // The value's bytes as the file (or a write) holds them, for a caller
    // that moves a value to another key without decoding it, or keeps a
    // value that need not be text (a folder's name in Latin-1): a byte that
    // is not UTF-8 stays that byte. False when the key is not there.
    bool readRawEntry(const QString &group, const QString &key, QByteArray *value) const;
    // Sets the entry to these bytes as they are. False for names that could
    // not be stored and for bytes that would not read back as themselves (a
    // line end, or blanks at either end).
    bool writeRawEntry(const QString &group, const QString &key, const QByteArray &value);

    // Takes the key out of the group: every line that sets it goes when
    // saved, so that no earlier line of it wins instead. False for names
    // that could not be stored.
    bool removeEntry(const QString &group, const QString &key);

    // Saves pending writes now. False when the save failed or was refused;
    // the old file is then left as it was and errorString() says why. Only
    // a regular file with one name is replaced: a symbolic link, a file with
    // further hard links or anything else in the file's place is left alone
    // (replacing it would cut it off from its other names, or write where
    // the link points).
    bool flush();
    QString errorString() const;
    // The last flush() was refused because the file no longer held the
    // bytes this object read: another program had written it.
    bool changedSinceRead() const { return changed; }

    // The lines the reader could not take as written, and keys set twice,
    // with their line numbers, as the file was read (not the writes).
    using Diagnostic = ZConfigIndex::Diagnostic;
    const QList<Diagnostic> &diagnostics() const { return index->diagnostics(); }
    // All of them, also those past the ones kept.
    qsizetype diagnosticCount() const { return index->diagnosticCount(); }

    // The file as read, in its own order, for a caller that checks it.
    struct FileEntry
    {
        QString group;
        QString key;
        QString value;
        int line;
        bool wins = false; // its value is the one read: the last line of its key
    };
    struct FileGroup
    {
        QString name;
        int line; // of its first header; 0 for the group "" before any
    };
    QList<FileEntry> fileEntries() const;
    // The same for the named groups only, still in the file's order: a
    // caller that checks a few groups of a large file makes no strings for
    // the others.
    QList<FileEntry> fileEntries(const QStringList &groups) const;
    QList<FileGroup> fileGroups() const;
    // The same one at a time, for a caller that looks at each once and keeps
    // none: a check of a large file then holds no string per entry. Each
    // stops when visit returns false.
    using EntryVisitor = std::function<bool(const FileEntry &)>;
    using GroupVisitor = std::function<bool(const FileGroup &)>;
    void forEachFileEntry(const QStringList &groups, const EntryVisitor &visit) const;
    void forEachFileGroup(const GroupVisitor &visit) const;
    // The line of the value of key that is read in group, 0 for none.
    int lineOf(const QString &group, const QString &key) const;

    // The file's bytes as they would be saved.
    QByteArray toBytes() const;

    // Puts bytes in the place of the file at path as flush() does: a new
    // file, synced, renamed over it. For giving a file back the bytes it
    // had before an edit. With expected, only over a file that still holds
    // those bytes; *changed is set when it does not.
    static bool replaceWithBytes(const QString &path, const QByteArray &bytes, QString *error,
                                 const QByteArray *expected = nullptr, bool *changed = nullptr);

private:
    // A written entry. The entries of the file stay in the index; writes
    // are held beside it, in the order they were first made.
    struct Write
    {
        qsizetype group; // an index group, or groupCount() + n for added group n
        QString key;
        QByteArray value; // as it is saved
        // The file's entry that the write replaces, or none for a new key.
        const ZConfigIndex::Entry *entry;
        bool removed = false;
    };

    void setBytes(const QByteArray &bytes);
    bool setValue(const QString &group, const QString &key, const QByteArray &value);
    void visitEntries(const QList<bool> &wanted, const EntryVisitor &visit) const;
    qsizetype groupOf(const QString &group) const;
    const ZConfigIndex::Entry *fileEntry(qsizetype group, const QString &key) const;
    const Write *findWrite(qsizetype group, const QString &key) const;

    QString path;
    PosixIo *io = PosixIo::system();
    bool fromDevice = false;
    Status readStatus = Ok;
    // A save was asked for and failed: the caller has been told, and the
    // destructor does not try again behind its back.
    bool flushFailed = false;
    bool changed = false;
    // The file's bytes as read (or as last saved), parsed.
    std::shared_ptr<const ZConfigIndex> index;
    // The group of the last look-up and its number, or -1.
    mutable QString lastGroup;
    mutable qsizetype lastGroupIndex = -1;
    QList<QString> addedGroups; // groups that are not in the file
    QHash<QString, qsizetype> addedGroupIndex;
    QList<Write> writes;
    QHash<QPair<qsizetype, QString>, qsizetype> writeIndex;
    QString error;
};

#endif
