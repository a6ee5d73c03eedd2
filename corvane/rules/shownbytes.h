#ifndef SHOWNBYTES_H
#define SHOWNBYTES_H

#include <QByteArray>
#include <QByteArrayView>

// Bytes of a file or an argument as they are shown to a person, in a
// message or a listing on a terminal: control bytes (an ESC that would
// drive the terminal, a tab or a line feed inside a field), and every byte
// above 127 of bytes that are not UTF-8, as \xNN; never raw, never
// rewritten into U+FFFD. Text that is UTF-8 and free of control bytes comes
// out as it is.
QByteArray shownBytes(QByteArrayView bytes);
// Whether shownBytes(bytes) is the bytes themselves, known without making
// it: printable ASCII alone is.
bool shownAsIs(QByteArrayView bytes);

#endif
