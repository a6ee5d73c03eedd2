#ifndef MIMETYPES_H
#define MIMETYPES_H

#include <QByteArray>
#include <QByteArrayView>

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
};

#endif
