#ifndef JOURNAL_H
#define JOURNAL_H

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

// The commit's record of intent, kept in the association directory while
// the live files are being replaced. Once it is on disk under its own name
// the commit is decided: recovery completes it from the copies. Its text:
//
//     corvane journal 1
//     tempmime mime.types <old> <new>
//     tempuser UserMime <old> <new>
//     end <check>
//
// one line for each file replaced, in the order of the renames. <old> and
// <new> are the SHA-256, in lower-case hex, of the live file before and
// after; <old> is "-" when there was no live file. <check> is the SHA-256
// of every byte before the "end" line, so that a journal cut short or
// damaged is never taken for a decided commit.
class Journal
{
public:
    struct Pair
    {
        QByteArray copy;    // the copy's name in the association directory
        QByteArray live;    // the live file's name there
        QByteArray oldHash; // empty: the live file did not exist
        QByteArray newHash;

        bool operator==(const Pair &other) const
        {
            return copy == other.copy && live == other.live && oldHash == other.oldHash
                    && newHash == other.newHash;
        }
    };

    QList<Pair> pairs;

    QByteArray toBytes() const;

    // False, with the reason, for anything but a whole journal of one or two
    // known pairs: a journal names only the association files and their
    // copies, never any other file that recovery would then rename.
    static bool parse(QByteArrayView bytes, Journal *journal, QString *why);

    // Whether copy may stand for live: tempmime for mime.types, tempuser
    // for UserMime.
    static bool isKnownPair(QByteArrayView copy, QByteArrayView live);

    // SHA-256 in lower-case hex, the form the journal holds.
    static QByteArray hash(QByteArrayView content);
    // Whether text has that form.
    static bool isHash(QByteArrayView text);
};

#endif
