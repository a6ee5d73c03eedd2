#ifndef RECORD_H
#define RECORD_H

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <functional>

// The commit's one record. While a commit is under way it is the journal,
// `.corvane.journal`; once the commit is complete the same bytes, renamed,
// are the undo record, `.corvane.undo`. Its text:
//
//     corvane change 1          ("corvane undo 1" when written by an Undo)
//     mime.types <old> <new>
//     UserMime <old> <new>
//     end <check>
//
// one line for each file the commit replaces, in the order of the renames.
// <old> and <new> are checksums (see hash()), in lower-case hex, of the file
// before and after; "-" when there is no file on that side. <check> is the
// checksum of every byte before the "end" line, so that a record cut short
// or damaged is never taken for a decided commit. The old contents
// themselves are kept beside it, under names of their own (see Commit).
//
// Records written by earlier versions hold SHA-256 digests (64 digits)
// where this one writes 16; both are read, each by its own length.
//
// The names are fixed and there are two of them: a record is some 300
// bytes, and anything above maxSize is refused unread.
class Record
{
public:
    enum Kind {
        Change, // a change of the files: an Undo can take it back
        Undo // an Undo's own change: not undone again (one level)
    };

    struct Entry
    {
        QByteArray live; // mime.types or UserMime
        QByteArray oldHash; // empty: there was no file
        QByteArray newHash; // empty: the commit removes the file

        bool operator==(const Entry &other) const
        {
            return live == other.live && oldHash == other.oldHash && newHash == other.newHash;
        }
    };

    Kind kind = Change;
    QList<Entry> entries;

    static constexpr qsizetype maxSize = 4096;

    QByteArray toBytes() const;

    // False, with the reason, for anything but a whole record of one or two
    // of the association files, each named once. Read line by line: nothing
    // is split before it is counted.
    static bool parse(QByteArrayView bytes, Record *record, QString *why);

    // The copy that stands for a live file (tempmime for mime.types,
    // tempuser for UserMime); empty for any other name.
    static QByteArray copyOf(QByteArrayView live);

    // The record's checksum of content, in lower-case hex: 64 bits that
    // tell a file's old content from its new one, and a record whole from
    // one cut short or damaged. No defence against files made to collide,
    // which nobody gains by: the files, the copies and the records are all
    // in the one user's folder, whose writer could change them outright.
    static QByteArray hash(QByteArrayView content);
    // Whether hash is one a record may hold (this version's or an earlier
    // one's), and whether content is what it stands for.
    static bool isHash(QByteArrayView text);
    static bool matches(QByteArrayView content, QByteArrayView hash);

    // The frame of our line files, a record's and the history's index: a
    // head line, body lines, and last an end line, "end " and the checksum
    // of all before it; every line ends in LF. sealed() adds the end line
    // to the head and body lines. readFrame() gives the head line to head
    // and each body line, with its number (the head's is 1), to body, in
    // order; false, with why, when the frame does not check out, or when
    // head or body says no (with why). earlierHashes: an end line may hold
    // an earlier version's checksum (see isHash), for a file that may have
    // been written by one.
    using LineReader = std::function<bool(QByteArrayView line, int number, QString *why)>;
    static QByteArray sealed(const QByteArray &lines);
    static bool readFrame(QByteArrayView bytes, const LineReader &head, const LineReader &body,
                          bool earlierHashes, QString *why);
};

#endif
