#ifndef JSONTEXT_H
#define JSONTEXT_H

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

// JSON for the commands' --json output, written by hand so that bytes are
// kept: a string holds the bytes of a file or an argument; each byte that
// is not part of valid UTF-8 becomes the escape \udcXX (XX its value,
// 80 to ff), a code point that valid UTF-8 never holds, so that the bytes
// come back exactly (Python: s.encode("utf-8", "surrogateescape")).
namespace JsonText {

QByteArray string(QByteArrayView bytes);
// A JSON array of strings.
QByteArray strings(const QList<QByteArray> &items);

} // namespace JsonText

#endif
