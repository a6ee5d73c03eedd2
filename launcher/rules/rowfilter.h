#ifndef ROWFILTER_H
#define ROWFILTER_H

#include <QList>
#include <QString>
#include <QStringView>

// The filter typed on a list, and the order in which it shows what it
// finds. Rows are compared letter case and accents aside ("cafe" finds
// "Café"): every comparison goes through folded(), the one place where a
// row's text is made comparable.
//
// A row's rank is the best of its two lines:
//   Word:      the filter begins a word of the line ("ber" in "Berlin",
//              "york" in "New York"; a whole word is one too);
//   Substring: the filter stands inside a word ("erl" in "Berlin");
//   Fuzzy:     the filter's letters come in that order, with others
//              between ("zrich" in "Zürich"); blanks of the filter aside.
// Rows are shown by rank, and within one rank in the settings' order.
//
// A keypad filter is the keys of a phone's keypad: 2 stands for a, b and c,
// through 9 for w, x, y and z, 0 for a blank; a row's lines are read as the
// keys that type them, and ranked as above.
namespace RowFilter {

enum Rank { Word = 0, Substring = 1, Fuzzy = 2, NoMatch = 3 };

// text without accents, in one letter case, for comparing; the letters
// that Unicode does not take apart (ø, æ, ł, đ, þ, œ, ı, ß) become their
// plain Latin letters.
QString folded(const QString &text);
// The keypad keys that type text: its folded letters as 2 to 9, a digit as
// itself, anything else (a blank, a comma) as 0, the key of a blank.
QString keypadKeys(const QString &text);

// What is looked for: the filter as typed, folded once.
struct Query
{
    // keypad: the filter is keypad keys, the digits 0 and 2 to 9.
    explicit Query(const QString &filter, bool keypad = false);
    bool isEmpty() const { return wanted.isEmpty(); }

    QString wanted; // folded, or the keys
    bool keypad = false;
};

// The best rank of a row's two lines; every row is a Word match of an
// empty query.
Rank rank(const Query &query, const QString &firstLine, const QString &secondLine);
// The rank of one line.
Rank rankLine(const Query &query, const QString &line);

// The rows that query finds, as indexes into rows: by rank, and within one
// rank in the order of rows.
struct Row
{
    QString firstLine;
    QString secondLine;
};
QList<qsizetype> ranked(const Query &query, const QList<Row> &rows);

// The rows of one reading, made ready once for the keys typed on them: each
// line folded when the rows are given, and read as keypad keys when the
// keypad is first typed on. A query
// that extends the last one looks only among the rows that one found (a
// longer filter finds no row the shorter did not); one that shortens it
// takes up what was found for the shorter. Either way find() gives what
// ranked() gives for the same rows.
class Search
{
public:
    Search() = default;
    explicit Search(const QList<Row> &rows);

    qsizetype rowCount() const { return qsizetype(bounds.size() / 2); }
    QList<qsizetype> find(const Query &query);

private:
    // What one query found, kept while the filter typed extends it.
    struct Found
    {
        QString wanted;
        QList<qsizetype> rows; // in the rows' order
        // For each of rows, where its Word match starts (twice the place,
        // plus 1 on the second line), or -1: the first look of the next key.
        QList<qint32> wordAt;
        QList<qsizetype> ranked;
    };

    QStringView line(const QString &text, qsizetype row, int which) const;

    QString plain; // every line folded, one after the other
    // The same as keypad keys, one key for each folded letter: made by the
    // first keypad query.
    QString keys;
    QList<qsizetype> bounds; // each line's end in plain; line i starts at end i - 1
    QList<Found> kept;
    bool keptKeypad = false;
};

// filter: as typed; an empty filter matches every row.
bool matches(const QString &filter, const QString &firstLine, const QString &secondLine);

// A keypad key's letters, for showing what a key sequence may spell:
// '2' gives "abc"; 0 gives " ", any other key nothing.
QString keypadLetters(QChar key);

} // namespace RowFilter

#endif
