#include "rowfilter.h"

namespace RowFilter {

namespace {

// Latin letters that normalization keeps whole, by what they read as.
QString plainLatin(QChar c)
{
    switch (c.unicode()) {
    case u'ø':
        return QStringLiteral("o");
    case u'æ':
        return QStringLiteral("ae");
    case u'œ':
        return QStringLiteral("oe");
    case u'ł':
        return QStringLiteral("l");
    case u'đ':
        return QStringLiteral("d");
    case u'ð':
        return QStringLiteral("d");
    case u'þ':
        return QStringLiteral("th");
    case u'ı':
        return QStringLiteral("i");
    case u'ß':
        return QStringLiteral("ss");
    default:
        return QString(c);
    }
}

bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber();
}

// Whether wanted stands in line at a word's start, or anywhere.
Rank rankIn(const QString &line, const QString &wanted)
{
    Rank best = NoMatch;
    for (qsizetype at = line.indexOf(wanted); at >= 0; at = line.indexOf(wanted, at + 1)) {
        if (at == 0 || !isWordCharacter(line.at(at - 1)))
            return Word;
        best = Substring;
    }
    return best;
}

// wanted's characters in line in that order, blanks of wanted aside.
bool inOrder(const QString &line, const QString &wanted, QChar blank)
{
    qsizetype at = 0;
    for (QChar c : wanted) {
        if (c == blank)
            continue;
        at = line.indexOf(c, at);
        if (at < 0)
            return false;
        ++at;
    }
    return true;
}

} // namespace

QString folded(const QString &text)
{
    // Decomposed, an accented letter is its base letter followed by marks.
    const QString decomposed = text.normalized(QString::NormalizationForm_KD).toCaseFolded();
    QString out;
    out.reserve(decomposed.size());
    for (QChar c : decomposed) {
        const QChar::Category category = c.category();
        if (category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining
            || category == QChar::Mark_Enclosing)
            continue;
        if (c.unicode() < 0x80)
            out.append(c);
        else
            out.append(plainLatin(c));
    }
    return out;
}

QString keypadKeys(const QString &text)
{
    // abc def ghi jkl mno pqrs tuv wxyz
    static const char keys[] = "22233344455566677778889999";
    const QString plain = folded(text);
    QString out;
    out.reserve(plain.size());
    for (QChar c : plain) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            out.append(QLatin1Char(keys[c.unicode() - 'a']));
        else if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            out.append(c);
        else if (c.isLetter())
            out.append(c); // a letter no key types: matches no key
        else
            out.append(QLatin1Char('0'));
    }
    return out;
}

QString keypadLetters(QChar key)
{
    static const char *const letters[] = {" ",   "",    "abc",  "def", "ghi",
                                          "jkl", "mno", "pqrs", "tuv", "wxyz"};
    if (key < QLatin1Char('0') || key > QLatin1Char('9'))
        return QString();
    return QLatin1String(letters[key.unicode() - '0']);
}

Query::Query(const QString &filter, bool keypad) : keypad(keypad)
{
    if (!keypad) {
        wanted = folded(filter);
        return;
    }
    for (QChar c : filter) {
        if (c == QLatin1Char('0') || (c >= QLatin1Char('2') && c <= QLatin1Char('9')))
            wanted.append(c);
    }
}

Rank rankLine(const Query &query, const QString &line)
{
    if (query.isEmpty())
        return Word;
    if (!query.keypad) {
        const QString text = folded(line);
        const Rank found = rankIn(text, query.wanted);
        if (found != NoMatch)
            return found;
        return inOrder(text, query.wanted, QLatin1Char(' ')) ? Fuzzy : NoMatch;
    }
    // Keys: a blank and a comma are both 0, so a word starts after a 0.
    const QString keys = keypadKeys(line);
    Rank best = NoMatch;
    for (qsizetype at = keys.indexOf(query.wanted); at >= 0;
         at = keys.indexOf(query.wanted, at + 1)) {
        if (at == 0 || keys.at(at - 1) == QLatin1Char('0'))
            return Word;
        best = Substring;
    }
    if (best != NoMatch)
        return best;
    return inOrder(keys, query.wanted, QLatin1Char('0')) ? Fuzzy : NoMatch;
}

Rank rank(const Query &query, const QString &firstLine, const QString &secondLine)
{
    const Rank first = rankLine(query, firstLine);
    if (first == Word)
        return first;
    return qMin(first, rankLine(query, secondLine));
}

QList<qsizetype> ranked(const Query &query, const QList<Row> &rows)
{
    QList<qsizetype> byRank[NoMatch];
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const Rank r = rank(query, rows.at(i).firstLine, rows.at(i).secondLine);
        if (r != NoMatch)
            byRank[r].append(i);
    }
    QList<qsizetype> out = byRank[Word];
    out << byRank[Substring] << byRank[Fuzzy];
    return out;
}

bool matches(const QString &filter, const QString &firstLine, const QString &secondLine)
{
    return rank(Query(filter), firstLine, secondLine) != NoMatch;
}

} // namespace RowFilter
