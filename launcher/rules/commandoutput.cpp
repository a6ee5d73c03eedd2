#include "commandoutput.h"

#include "localeencoding.h"

#include <QList>

namespace {

// Keeps the last Bound bytes of buffer; true when some were dropped. The
// cut is moved past the rest of a UTF-8 character split by it.
bool keepTail(QByteArray &buffer)
{
    if (buffer.size() <= CommandOutput::Bound)
        return false;
    qsizetype from = buffer.size() - CommandOutput::Bound;
    while (from < buffer.size() && (uchar(buffer.at(from)) & 0xc0) == 0x80)
        ++from;
    buffer.remove(0, from);
    return true;
}

QString escaped(uchar byte)
{
    return QStringLiteral("\\x%1").arg(uint(byte), 2, 16, QLatin1Char('0'));
}

bool shownAsIs(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\t') || c.category() != QChar::Other_Control;
}

} // namespace

void CommandOutput::append(Stream stream, QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return;
    if (stream == Err) {
        errors.append(bytes);
        keepTail(errors);
    }
    mixed.append(bytes);
    mixedCut = keepTail(mixed) || mixedCut;
}

QString CommandOutput::lastErrorLine() const
{
    const QList<QByteArray> lines = errors.split('\n');
    for (auto line = lines.crbegin(); line != lines.crend(); ++line) {
        const QByteArray trimmed = line->trimmed();
        if (!trimmed.isEmpty())
            return readableOutput(trimmed);
    }
    return QString();
}

QString readableOutput(const QByteArray &bytes)
{
    // Line by line, so that one stray byte costs only its own line the
    // escaping of every byte beyond plain ASCII.
    QString out;
    const QList<QByteArray> lines = bytes.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            out += QLatin1Char('\n');
        const QByteArray &line = lines.at(i);
        const QString decoded = LocaleEncoding::decode(line);
        bool ok = false;
        const bool roundTrips = LocaleEncoding::encode(decoded, &ok) == line && ok;
        if (roundTrips) {
            for (QChar c : decoded) {
                if (shownAsIs(c)) {
                    out += c;
                    continue;
                }
                for (char byte : LocaleEncoding::encode(QString(c)))
                    out += escaped(uchar(byte));
            }
            continue;
        }
        for (char byte : line) {
            const uchar u = uchar(byte);
            if (u >= 0x20 && u < 0x7f)
                out += QLatin1Char(byte);
            else if (byte == '\t')
                out += QLatin1Char('\t');
            else
                out += escaped(u);
        }
    }
    return out;
}
