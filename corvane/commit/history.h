#ifndef HISTORY_H
#define HISTORY_H

#include "posixio.h"
#include "record.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The last changes of the association files, beside the one undo record
// that Commit keeps, so that Undo can step back through them and --undo N
// return to the state before any of them. In the association directory:
//
//     .corvane.history              the index, one line a change:
//                                   "corvane history 1", then
//                                   "<number> <seconds> <undoes> <what>",
//                                   then "end <SHA-256 of what is before>"
//     .corvane.history.<number>     the change's record (see Record)
//     .corvane.history.<number>.mime.types, ....UserMime
//                                   each file as it was before the change
//
// <undoes> is 0 for a change, and for an Undo the number of the change it
// went back to before. At most `bound` changes are kept, the oldest dropped.
//
// The history is a convenience: it is written after the commit, without
// syncs, and a history that is damaged, planted or unreadable is started
// anew (and said so) rather than ever standing in a commit's way. Every
// record and old file is checked against its hashes before it is used.
class History
{
public:
    static constexpr int bound = 50;
    static constexpr const char *indexName = ".corvane.history";
    // The largest index read: bound lines of a few hundred bytes.
    static constexpr qint64 maxIndexSize = 64 * 1024;

    struct Entry
    {
        int number = 0;
        qint64 when = 0; // seconds since 1970, UTC
        int undoes = 0; // an Undo: back to before this change; 0 otherwise
        QByteArray what;
        Record record;
        bool usable = false; // the record reads and checks out
        QString why; // when not usable
    };

    // One live file's content before a change; exists false when there was
    // no file.
    struct OldFile
    {
        QByteArray live;
        bool exists = false;
        QByteArray content;
        // The file's device and inode: when the undo record keeps this very
        // file, the history takes a second link to it rather than a copy.
        dev_t device = 0;
        ino_t inode = 0;
    };

    explicit History(const QString &directory, PosixIo *io = PosixIo::system());

    // The changes kept, oldest first. An index that cannot be read, or does
    // not check out, reads as no history; why then says so.
    QList<Entry> entries(QString *why = nullptr);

    // Keeps a change just committed. False, with why, when it could not be
    // kept; the change stands all the same.
    bool keep(const Record &record, const QList<OldFile> &before, int undoes,
              const QByteArray &what, qint64 when, QString *why);

    // The content of live before change `number`, checked against hash
    // (the record's old hash). False, with the reason, when it is not kept
    // as it was.
    bool oldContent(int number, const QByteArray &live, const QByteArray &hash, QByteArray *content,
                    QString *why);

    // The index's text, and back: false, with the reason and no entries,
    // for anything but a whole index as indexBytes writes it (entries in
    // rising order, no control bytes). Records are not read here.
    static bool parseIndex(QByteArrayView bytes, QList<Entry> *entries, QString *why);
    static QByteArray indexBytes(const QList<Entry> &entries);

    // The change a plain Undo takes back: the newest change that no later
    // Undo went back over; 0 when there is none.
    static int lastUndoable(const QList<Entry> &entries);

    // The record's name, and the name of a live file's old content.
    static QByteArray recordName(int number);

private:
    QByteArray path(const QByteArray &name) const;
    QString pathText(const QByteArray &name) const;
    // A new file under name, written whole and renamed over what stood
    // there (a link planted under the name is replaced, never written
    // through). Not synced: see the class comment.
    bool put(const QByteArray &name, const QByteArray &bytes, QString *why);
    void drop(int number);

    QString directory;
    QByteArray encodedDirectory;
    PosixIo *io;
};

#endif
