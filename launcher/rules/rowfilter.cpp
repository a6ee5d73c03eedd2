#include "rowfilter.h"

#include <algorithm>
#include <iterator>

namespace RowFilter {

namespace {

// Latin letters that normalization keeps whole, by what they read as.
QString plainLatin(QChar c)
{
    static constexpr struct
    {
        char16_t letter;
        const char *plain;
    } letters[] = {{u'ø', "o"}, {u'æ', "ae"}, {u'œ', "oe"}, {u'ł', "l"}, {u'đ', "d"},
                   {u'ð', "d"}, {u'þ', "th"}, {u'ı', "i"},  {u'ß', "ss"}};
    for (const auto &l : letters) {
        if (c.unicode() == l.letter)
            return QString::fromLatin1(l.plain);
    }
    return QString(c);
}

bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber();
}

// Where wanted (not empty) stands in line from from on, or -1: as
// QStringView::indexOf finds it, without the set-up that pays off only on
// long lines.
qsizetype find(QStringView line, QStringView wanted, qsizetype from)
{
    const QChar *const begin = line.begin();
    const QChar *const last = line.end() - wanted.size();
    const QChar first = wanted.front();
    for (const QChar *at = begin + from; at <= last; ++at) {
        if (*at == first && std::equal(wanted.begin() + 1, wanted.end(), at + 1))
            return at - begin;
    }
    return -1;
}

// Whether wanted stands in line at a word's start (there: wordAt), or
// anywhere.
Rank rankIn(QStringView line, QStringView wanted, qsizetype &wordAt)
{
    Rank best = NoMatch;
    for (qsizetype at = find(line, wanted, 0); at >= 0; at = find(line, wanted, at + 1)) {
        if (at == 0 || !isWordCharacter(line.at(at - 1))) {
            wordAt = at;
            return Word;
        }
        best = Substring;
    }
    return best;
}

// wanted's characters in line in that order, blanks of wanted aside. One
// pass over the line: on every key this runs for most rows that do not
// contain the filter whole.
bool inOrder(QStringView line, QStringView wanted, QChar blank)
{
    const QChar *at = line.begin();
    const QChar *const end = line.end();
    for (QChar c : wanted) {
        if (c == blank)
            continue;
        while (at != end && *at != c)
            ++at;
        if (at == end)
            return false;
        ++at;
    }
    return true;
}

// The rank of a line already folded, or already keypad keys; a Word match
// says where it starts in wordAt.
Rank rankPrepared(const Query &query, QStringView line, qsizetype &wordAt)
{
    if (query.isEmpty())
        return Word;
    if (!query.keypad) {
        const Rank found = rankIn(line, query.wanted, wordAt);
        if (found != NoMatch)
            return found;
        return inOrder(line, query.wanted, QLatin1Char(' ')) ? Fuzzy : NoMatch;
    }
    // Keys: a blank and a comma are both 0, so a word starts after a 0.
    Rank best = NoMatch;
    for (qsizetype at = find(line, query.wanted, 0); at >= 0;
         at = find(line, query.wanted, at + 1)) {
        if (at == 0 || line.at(at - 1) == QLatin1Char('0')) {
            wordAt = at;
            return Word;
        }
        best = Substring;
    }
    if (best != NoMatch)
        return best;
    return inOrder(line, query.wanted, QLatin1Char('0')) ? Fuzzy : NoMatch;
}

// The keys that type text already folded: one key for each of its letters.
QString keysOfFolded(QStringView plain)
{
    // abc def ghi jkl mno pqrs tuv wxyz
    static const char keys[] = "22233344455566677778889999";
    QString out(plain.size(), Qt::Uninitialized);
    QChar *to = out.data();
    for (QChar c : plain) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            *to++ = QLatin1Char(keys[c.unicode() - 'a']);
        else if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            *to++ = c;
        else if (c.isLetter())
            *to++ = c; // a letter no key types: matches no key
        else
            *to++ = QLatin1Char('0');
    }
    return out;
}

// Text of ASCII alone folds to itself in small letters: no marks to take
// off, nothing to decompose. Most rows are such text, and all of them are
// folded before the first key of a filter, so they skip the normalization.
// Appends text so folded to out; gives false, out untouched, for any other
// text.
bool appendFoldedAscii(QString &out, QStringView text)
{
    for (QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    const qsizetype at = out.size();
    out.resize(at + text.size());
    QChar *to = out.data() + at;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        *to++ = QChar(u >= 'A' && u <= 'Z' ? char16_t(u + ('a' - 'A')) : u);
    }
    return true;
}

void appendFolded(QString &out, const QString &text);

} // namespace

QString folded(const QString &text)
{
    QString out;
    appendFolded(out, text);
    return out;
}

namespace {

void appendFolded(QString &out, const QString &text)
{
    if (appendFoldedAscii(out, text))
        return;
    // Decomposed, an accented letter is its base letter followed by marks.
    const QString decomposed = text.normalized(QString::NormalizationForm_KD).toCaseFolded();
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
}

} // namespace

QString keypadKeys(const QString &text)
{
    return keysOfFolded(folded(text));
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
    qsizetype wordAt = 0;
    return rankPrepared(query, query.keypad ? keypadKeys(line) : folded(line), wordAt);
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
    return Search(rows).find(query);
}

Search::Search(const QList<Row> &rows)
{
    bounds.reserve(rows.size() * 2);
    qsizetype length = 0;
    for (const Row &row : rows)
        length += row.firstLine.size() + row.secondLine.size();
    plain.reserve(length); // folding keeps the length of most text
    for (const Row &row : rows) {
        appendFolded(plain, row.firstLine);
        bounds.append(plain.size());
        appendFolded(plain, row.secondLine);
        bounds.append(plain.size());
    }
    plain.squeeze();
}

QStringView Search::line(const QString &text, qsizetype row, int which) const
{
    const qsizetype i = row * 2 + which;
    const qsizetype start = i == 0 ? 0 : bounds.at(i - 1);
    return QStringView(text).sliced(start, bounds.at(i) - start);
}

QList<qsizetype> Search::find(const Query &query)
{
    if (query.keypad != keptKeypad) {
        kept.clear();
        keptKeypad = query.keypad;
    }
    while (!kept.isEmpty() && !query.wanted.startsWith(kept.last().wanted))
        kept.removeLast();
    if (!kept.isEmpty() && kept.last().wanted == query.wanted)
        return kept.last().ranked;

    // The keypad's reading of the rows is made when first typed on: most
    // users never type on the keys, and it is as large as the rows' text.
    if (query.keypad && keys.isNull())
        keys = keysOfFolded(plain); // never null, even for rows without text
    const QString &text = query.keypad ? keys : plain;
    const Found *last = kept.isEmpty() ? nullptr : &kept.last();
    const qsizetype candidates = last ? last->rows.size() : rowCount();
    const QStringView wanted(query.wanted);
    // What this query adds to the last one: a row that had the last one at
    // a word's start followed by it is a Word match again, at once.
    const qsizetype had = last ? last->wanted.size() : 0;
    const QStringView added = wanted.sliced(had);
    Found found;
    found.wanted = query.wanted;
    // Filled through pointers: an append costs more than the test of a row
    // that still matches.
    found.rows.resize(candidates);
    found.wordAt.resize(candidates);
    QList<qsizetype> words(candidates);
    qsizetype *rowsTo = found.rows.data();
    qint32 *wordAtTo = found.wordAt.data();
    qsizetype *wordsTo = words.data();
    // The other matches share one block sized once: Substring ones from its
    // start, Fuzzy ones from its end backwards. A list grown by appends
    // would allocate again at each doubling, and the first key of a long
    // list (nearly every row a Substring match) would pay for that.
    QList<qsizetype> others(candidates);
    qsizetype *substringsTo = others.data();
    qsizetype *fuzzyFrom = others.data() + candidates;
    for (qsizetype i = 0; i < candidates; ++i) {
        const qsizetype row = last ? last->rows.at(i) : i;
        if (last && last->wordAt.at(i) >= 0) {
            const qint32 word = last->wordAt.at(i);
            const QStringView in = line(text, row, word & 1);
            const qsizetype after = (word >> 1) + had;
            if (in.size() - after >= added.size()
                && std::equal(added.begin(), added.end(), in.begin() + after)) {
                *rowsTo++ = row;
                *wordAtTo++ = word;
                *wordsTo++ = row;
                continue;
            }
        }
        qsizetype at = 0;
        int which = 0;
        Rank r = rankPrepared(query, line(text, row, 0), at);
        if (r != Word) {
            const Rank second = rankPrepared(query, line(text, row, 1), at);
            if (second < r) {
                r = second;
                which = 1;
            }
        }
        if (r == NoMatch)
            continue;
        *rowsTo++ = row;
        *wordAtTo++ = r == Word ? qint32(at * 2 + which) : -1;
        if (r == Word)
            *wordsTo++ = row;
        else if (r == Substring)
            *substringsTo++ = row;
        else
            *--fuzzyFrom = row;
    }
    found.rows.resize(rowsTo - found.rows.data());
    found.wordAt.resize(wordAtTo - found.wordAt.data());
    found.ranked.reserve(found.rows.size());
    const auto rankedTo = std::back_inserter(found.ranked);
    std::copy(words.constData(), static_cast<const qsizetype *>(wordsTo), rankedTo);
    std::copy(others.constData(), static_cast<const qsizetype *>(substringsTo), rankedTo);
    std::reverse_copy(fuzzyFrom, others.data() + candidates, rankedTo);
    // An empty query finds every row: nothing to keep.
    if (query.isEmpty())
        return found.ranked;
    kept.append(std::move(found));
    return kept.last().ranked;
}

bool matches(const QString &filter, const QString &firstLine, const QString &secondLine)
{
    return rank(Query(filter), firstLine, secondLine) != NoMatch;
}

} // namespace RowFilter
