#ifndef MIMETYPES_H
#define MIMETYPES_H

#include "formatproblem.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QSet>

// The application manager's table of file types, one type a line: the type
// name, then its extensions, each after a blank ("application/x-abc def").
class MimeTypes
{
public:
    // The type a new association gets: "application/x-" and the description.
    static QByteArray typeFor(QByteArrayView description);

    // Whether text can stand as the first field of a line: not empty and
    // free of blanks, tabs and line breaks. A description with a blank would
    // name one type here (up to the blank) and another in the claims file.
    static bool isTypeName(QByteArrayView text);

    // Whether the line is the line of type: the type is the line's whole
    // first field, followed by a blank, a tab or the end of the line, so
    // application/x-abcd is not a line of application/x-abc.
    static bool isLineOf(QByteArrayView line, QByteArrayView type);

    // The table with extension appended, after one blank, to every line of
    // type. When no line holds the type, a line for it with the extension is
    // added at the end, so that the extension is registered all the same.
    // Every line of the original is kept in its order, ended by a line feed.
    // extendedLines, when given, receives the number of lines extended.
    static QByteArray addExtension(const QByteArray &mimeTypes, QByteArrayView type,
                                   QByteArrayView extension, int *extendedLines = nullptr);

    // The table with the line "type extension" added at the end.
    static QByteArray addType(const QByteArray &mimeTypes, QByteArrayView type,
                              QByteArrayView extension);

    // The table with extension taken off every line of type, together with
    // the blank or tab before it; the lines themselves stay, and so does
    // everything else on them. removedCount, when given, receives how many
    // were taken off.
    static QByteArray removeExtension(const QByteArray &mimeTypes, QByteArrayView type,
                                      QByteArrayView extension, int *removedCount = nullptr);

    // Whether some line of the table is the line of type.
    static bool hasLineOf(QByteArrayView mimeTypes, QByteArrayView type);

    // The extensions on the lines of type, in their order.
    static QList<QByteArray> extensionsOf(QByteArrayView mimeTypes, QByteArrayView type);
    // The same for each of types, in one pass over the table whatever their
    // number: the result's i-th list is extensionsOf(mimeTypes, types[i]).
    static QList<QList<QByteArray>> extensionsOf(QByteArrayView mimeTypes,
                                                 const QList<QByteArrayView> &types);

    // The type of the first line that lists extension other than skipType's
    // own lines; empty when there is none.
    static QByteArray typeListing(QByteArrayView mimeTypes, QByteArrayView extension,
                                  QByteArrayView skipType = QByteArrayView());

    // The fields of a line: the type, then its extensions, split at blanks
    // and tabs (runs of them count as one).
    static QList<QByteArrayView> fields(QByteArrayView line);
    // The same one at a time, for a caller that looks through many lines
    // and keeps no field: the field after *at into *field, *at moved past
    // it; false when the line has no further field. Start with *at = 0.
    static bool nextField(QByteArrayView line, qsizetype *at, QByteArrayView *field);

    // A line that holds no type: blank, or a comment ("#" first).
    static bool isComment(QByteArrayView line);

    // Hands every problem of the table to report, line by line: a line that
    // is not a type's, a type on two lines, an extension twice on one line,
    // on two lines of one type, or under two types, and (as a warning)
    // extensions equal but for case. typeNames, when given, receives the
    // types that have a line (views into mimeTypes).
    static void check(QByteArrayView mimeTypes, const FormatProblem::Sink &report,
                      QSet<QByteArrayView> *typeNames = nullptr);
};

#endif
