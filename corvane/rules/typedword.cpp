#include "typedword.h"

#include "localecodeset.h"

#include <QStringDecoder>

#include <iconv.h>

namespace TypedWord {

namespace {

// Default_Ignorable_Code_Point (Unicode's DerivedCoreProperties) where the
// class does not already say so: the rest are format characters or
// unassigned, refused by class.
bool ignorableDespiteClass(char32_t c)
{
    return c == 0x034f || c == 0x115f || c == 0x1160 || c == 0x17b4 || c == 0x17b5
            || (c >= 0x180b && c <= 0x180f) || c == 0x3164 || (c >= 0xfe00 && c <= 0xfe0f)
            || c == 0xffa0 || (c >= 0xe0100 && c <= 0xe01ef);
}

bool shows(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
        return false;
    default:
        return !ignorableDespiteClass(c) && c != 0x2800;
    }
}

bool matchable(char32_t c)
{
    switch (c) {
    case '*':
    case '?':
    case '[':
    case ']':
    case ',':
    case ';':
    case '"':
    case ':':
    case '<':
    case '>':
    case '\\':
    case '|':
        return false;
    default:
        return true;
    }
}

bool isUtf8(QByteArrayView encoding)
{
    return encoding.compare("UTF-8", Qt::CaseInsensitive) == 0
            || encoding.compare("UTF8", Qt::CaseInsensitive) == 0;
}

// argument as text of encoding; false when a byte sequence is no text in
// it. A byte-order mark at the start is a character of the text here, to
// be refused, not a mark to be skipped.
bool decode(QByteArrayView argument, const QByteArray &encoding, QString *text)
{
    if (isUtf8(encoding)) {
        QStringDecoder utf8(QStringDecoder::Utf8,
                            QStringDecoder::Flag::Stateless
                                    | QStringDecoder::Flag::ConvertInitialBom);
        *text = utf8.decode(argument);
        return !utf8.hasError();
    }
    iconv_t cd = iconv_open("UTF-8", encoding.constData());
    if (cd == iconv_t(-1))
        return false;
    QByteArray out(argument.size() * 4 + 4, Qt::Uninitialized);
    char *in = const_cast<char *>(argument.data());
    size_t inLeft = size_t(argument.size());
    char *to = out.data();
    size_t toLeft = size_t(out.size());
    // Four bytes of UTF-8 at most for each byte of any codeset: one call
    // converts all of it, or stops at a sequence that is no text.
    bool ok = iconv(cd, &in, &inLeft, &to, &toLeft) != size_t(-1)
            && iconv(cd, nullptr, nullptr, &to, &toLeft) != size_t(-1);
    iconv_close(cd);
    out.truncate(to - out.constData());
    ok = ok && inLeft == 0;
    return ok && decode(out, "UTF-8", text);
}

} // namespace

QByteArray argumentEncoding()
{
    return ezxLocaleCodeset();
}

QByteArray fileBytes(const QString &word)
{
    return word.toUtf8();
}

qsizetype maxBytes(Kind kind)
{
    return kind == Extension ? 254 : 125;
}

Fault judge(const QString &typed, Kind kind, QString *word)
{
    word->clear();
    const QString text =
            kind == Extension && typed.startsWith(QLatin1Char('.')) ? typed.mid(1) : typed;
    if (text.isEmpty() || text == QLatin1String(".") || text == QLatin1String(".."))
        return NoWord;
    Fault fault = Fits;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        }
        if (c == ' ' || c == '/')
            return NoWord;
        if (!shows(c))
            fault = Unseen;
        else if (kind == Extension && !matchable(c) && fault == Fits)
            fault = NotMatchable;
    }
    if (fault == Fits && fileBytes(text).size() > maxBytes(kind))
        fault = TooLong;
    if (fault == Fits)
        *word = text;
    return fault;
}

Fault judgeArgument(QByteArrayView argument, Kind kind, QByteArray *bytes)
{
    bytes->clear();
    QString text;
    if (!decode(argument, argumentEncoding(), &text))
        return NotText;
    QString word;
    const Fault fault = judge(text, kind, &word);
    if (fault == Fits)
        *bytes = fileBytes(word);
    return fault;
}

} // namespace TypedWord
