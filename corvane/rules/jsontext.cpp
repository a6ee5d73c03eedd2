/*
 * Turns raw bytes into JSON string literals and arrays of them. At each position the string writer
 * asks how long the valid UTF-8 sequence there is, and by that length escapes a stray byte,
 * escapes or copies an ASCII one, or copies a longer sequence whole. The array writer joins such
 * strings.
 */
#include "jsontext.h"

namespace {

// The length of the well-formed UTF-8 sequence at the start of bytes (no
// overlong forms, no surrogates, nothing above U+10FFFF); 0 when none.
qsizetype sequenceAt(QByteArrayView bytes)
{
    const uchar lead = uchar(bytes[0]);
    qsizetype length = 0;
    uchar low = 0x80;
    uchar high = 0xbf;
    if (lead < 0x80)
        return 1;
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        // Only e0 and ed here, and f0 and f4 below, narrow the second byte: after e0 one below a0
        // would be overlong, after ed one above 9f a surrogate.
        if (lead == 0xe0)
            low = 0xa0;
        else if (lead == 0xed)
            high = 0x9f;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        if (lead == 0xf0)
            low = 0x90;
        else if (lead == 0xf4)
            high = 0x8f;
    } else {
        return 0;
    }
    if (bytes.size() < length)
        return 0;
    for (qsizetype i = 1; i < length; ++i) {
        const uchar c = uchar(bytes[i]);
        if (c < (i == 1 ? low : 0x80) || c > (i == 1 ? high : 0xbf))
            return 0;
    }
    return length;
}

QByteArray hex4(uint value)
{
    return "\\u" + QByteArray::number(value, 16).rightJustified(4, '0');
}

} // namespace

QByteArray JsonText::string(QByteArrayView bytes)
{
    QByteArray out;
    out.reserve(bytes.size() + 2);
    out += '"';
    for (qsizetype at = 0; at < bytes.size();) {
        const qsizetype n = sequenceAt(bytes.sliced(at));
        const char c = bytes[at];
        if (n == 0) {
            out += hex4(0xdc00 | uchar(c));
            ++at;
            continue;
        }
        if (n == 1) {
            if (c == '"' || c == '\\')
                out += '\\';
            if (uchar(c) < 0x20 || c == 0x7f)
                out += hex4(uchar(c));
            else
                out += c;
        } else {
            out += bytes.sliced(at, n);
        }
        at += n;
    }
    out += '"';
    return out;
}

QByteArray JsonText::strings(const QList<QByteArray> &items)
{
    QByteArray out = "[";
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (i > 0)
            out += ", ";
        out += string(items.at(i));
    }
    return out + ']';
}
