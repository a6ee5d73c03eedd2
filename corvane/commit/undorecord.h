#ifndef UNDORECORD_H
#define UNDORECORD_H

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

// What the last change of the association files replaced, kept beside them
// in `.corvane.undo` so that Undo can put it back. Its text:
//
//     corvane undo 1            (or "corvane redo 1", see fromUndo)
//     mime.types <old> <new> <size>
//     UserMime <old> <new> <size>
//     <the old content of each file, in the order of the lines above>
//     end <check>
//
// one line for each file the change replaced. <old> and <new> are the
// SHA-256, in lower-case hex, of the file before and after the change
// (<old> "-" when there was no file, <size> then 0); <size> is the length in
// bytes of its old content. <check> is the SHA-256 of every byte before the
// "end" line: a record cut short or damaged is never used.
class UndoRecord
{
public:
    struct File
    {
        QByteArray live;    // mime.types or UserMime
        QByteArray oldHash; // empty: there was no file
        QByteArray newHash;
        QByteArray oldContent;

        bool operator==(const File &other) const
        {
            return live == other.live && oldHash == other.oldHash && newHash == other.newHash
                    && oldContent == other.oldContent;
        }
    };

    QList<File> files;
    // Written by an Undo, so that its own commit can be turned round: it
    // never undoes the Undo (one level), even when a crash kept it.
    bool fromUndo = false;

    QByteArray toBytes() const;
    // False, with the reason, for anything but a whole record of one or two
    // of the association files.
    static bool parse(QByteArrayView bytes, UndoRecord *record, QString *why);
};

#endif
