/*
 * Makes bytes printable, escaping control bytes, and bytes above 127 unless the whole input is
 * UTF-8.
 */
#include "shownbytes.h"

#include <QString>

bool shownAsIs(QByteArrayView bytes)
{
    for (const char c : bytes) {
        const uchar u = uchar(c);
        if (u < 0x20 || u >= 0x7f)
            return false;
    }
    return true;
}

QByteArray shownBytes(QByteArrayView bytes)
{
    if (shownAsIs(bytes))
        return bytes.toByteArray();
    // A stray byte decodes to U+FFFD, which encodes back as three other bytes, so the comparison
    // fails.
    const bool utf8 = QString::fromUtf8(bytes).toUtf8() == bytes;
    QByteArray out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        const uchar u = uchar(c);
        if (u < 0x20 || u == 0x7f || (u >= 0x80 && !utf8))
            out += "\\x" + QByteArray::number(u, 16).rightJustified(2, '0');
        else
            out += c;
    }
    return out;
}
