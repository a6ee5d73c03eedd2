#include "localeencoding.h"

#include "localecodeset.h"

#include <QStringEncoder>

#include <cerrno>
#include <iconv.h>

namespace LocaleEncoding {

namespace {

bool isUtf8(const QByteArray &name)
{
    return name.compare("UTF-8", Qt::CaseInsensitive) == 0
            || name.compare("UTF8", Qt::CaseInsensitive) == 0;
}

// The usual case, asked once for every file name of a list.
bool userEncodingIsUtf8()
{
    static const bool utf8 = isUtf8(codeset());
    return utf8;
}

// Runs iconv over the whole of in. A sequence that has no form in the
// target stops the conversion, or, with replacement set, becomes it.
QByteArray convert(const QByteArray &to, const QByteArray &from, const QByteArray &in,
                   const QByteArray &replacement, bool *ok)
{
    if (ok)
        *ok = true;
    iconv_t cd = iconv_open(to.constData(), from.constData());
    if (cd == iconv_t(-1)) {
        if (ok)
            *ok = false;
        return QByteArray();
    }
    QByteArray out;
    char buffer[256];
    char *inPtr = const_cast<char *>(in.constData());
    size_t inLeft = size_t(in.size());
    while (inLeft > 0) {
        char *outPtr = buffer;
        size_t outLeft = sizeof buffer;
        const size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        out.append(buffer, outPtr - buffer);
        if (r != size_t(-1) || errno == E2BIG)
            continue;
        // EILSEQ, or EINVAL for a sequence cut by the end of the text.
        if (replacement.isEmpty()) {
            if (ok)
                *ok = false;
            break;
        }
        out.append(replacement);
        ++inPtr;
        --inLeft;
    }
    // What a stateful encoding still holds (a shift back to ASCII).
    char *outPtr = buffer;
    size_t outLeft = sizeof buffer;
    if (iconv(cd, nullptr, nullptr, &outPtr, &outLeft) != size_t(-1))
        out.append(buffer, outPtr - buffer);
    iconv_close(cd);
    return out;
}

} // namespace

QByteArray codeset()
{
    return ezxLocaleCodeset();
}

QByteArray encode(const QString &text, bool *ok)
{
    if (userEncodingIsUtf8()) {
        if (ok)
            *ok = true;
        return text.toUtf8();
    }
    return convert(codeset(), "UTF-8", text.toUtf8(), QByteArray(), ok);
}

bool appendEncoded(QByteArray &out, const QString &text)
{
    if (userEncodingIsUtf8()) {
        QStringEncoder utf8(QStringEncoder::Utf8);
        const qsizetype start = out.size();
        out.resize(start + utf8.requiredSpace(text.size()));
        char *end = utf8.appendToBuffer(out.data() + start, text);
        out.truncate(end - out.constData());
        return true;
    }
    bool ok = false;
    const QByteArray encoded = encode(text, &ok);
    if (ok)
        out.append(encoded);
    return ok;
}

QString decode(const QByteArray &bytes)
{
    if (userEncodingIsUtf8())
        return QString::fromUtf8(bytes);
    return QString::fromUtf8(convert("UTF-8", codeset(), bytes, "\xEF\xBF\xBD", nullptr));
}

} // namespace LocaleEncoding
