#include "typedword.h"

#include <QStringDecoder>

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

} // namespace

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
    if (fault == Fits && text.toUtf8().size() > maxBytes(kind))
        fault = TooLong;
    if (fault == Fits)
        *word = text;
    return fault;
}

Fault judge(QByteArrayView typed, Kind kind, QByteArray *word)
{
    word->clear();
    // A byte-order mark at the start is a character of the text here, to
    // be refused, not a mark to be skipped.
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const QString text = utf8.decode(typed);
    if (utf8.hasError())
        return NotUtf8;
    QString judged;
    const Fault fault = judge(text, kind, &judged);
    if (fault == Fits)
        *word = typed.sliced(typed.size() - judged.toUtf8().size()).toByteArray();
    return fault;
}

} // namespace TypedWord
