#ifndef BYTEPATH_H
#define BYTEPATH_H

#include <QByteArray>
#include <QString>

#include <limits>

class QFile;

// Files named by the bytes of their path. Qt 6 turns every file name into
// UTF-8 on its way to the system, so a name holding a byte that is not
// UTF-8 (a folder named in Latin-1) cannot be opened through QFile(QString);
// these take the bytes as they came from the command line.
namespace BytePath {

// The name as a QString when the bytes come back unchanged from it, so that
// Qt's own file functions may be given it; a null string otherwise.
QString asQString(const QByteArray &path);

// Opens a regular file for reading into file, which closes it again. A
// directory, a FIFO or a device is refused rather than read or waited on,
// and so is a file above limit (EFBIG). On failure *error holds the errno
// value that says why.
bool openForReading(const QByteArray &path, QFile &file, int *error = nullptr,
                    qint64 limit = std::numeric_limits<qint64>::max());

} // namespace BytePath

#endif
