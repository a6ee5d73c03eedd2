// The filter's ranking and the keypad's keys, without widgets.

#include "rowfilter.h"

#include <QTest>

using namespace RowFilter;

// Checks the row filter's functions against tables of typed text and expected results. It starts
// from the parts, folding text and turning it into keypad keys, goes on to the rank of a single
// row and the order of a whole list, and ends with a Search fed one filter after another. Each
// slot with a _data partner runs once for every row of that table. The slots share no state, so
// they can run alone or in another order. A rank is a number where smaller is better, and several
// checks lean on that order.
class TestRowFilter : public QObject
{
    Q_OBJECT

private slots:
    void rankOfARow_data();
    void rankOfARow();
    void keypadKeysOfText_data();
    void keypadKeysOfText();
    void foldedText_data();
    void foldedText();
    void keypadQuery_data();
    void keypadQuery();
    void lettersOfAKey_data();
    void lettersOfAKey();
    void rankedOrder_data();
    void rankedOrder();
    void asciiFoldsAsTheWholeFold();
    void keysTypedOneByOne_data();
    void keysTypedOneByOne();
};

void TestRowFilter::rankOfARow_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<bool>("keypad");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<int>("rank");

    // The filter is in lower case and the row is not: both sides are folded before they are
    // compared.
    QTest::newRow("prefix of the line") << "ber" << false << "Berlin"
                                        << "Germany" << int(Word);
    QTest::newRow("prefix of a later word") << "york" << false << "New York"
                                            << "" << int(Word);
    QTest::newRow("a whole word with its blank") << "new york" << false << "New York"
                                                 << "" << int(Word);
    QTest::newRow("inside a word") << "erl" << false << "Berlin"
                                   << "" << int(Substring);
    QTest::newRow("letters in order") << "zrich" << false << "Zürich"
                                      << "" << int(Fuzzy);
    QTest::newRow("letters in order across words") << "nwyrk" << false << "New York"
                                                   << "" << int(Fuzzy);
    QTest::newRow("letters out of order") << "zirch" << false << "Zürich"
                                          << "" << int(NoMatch);
    // The row has no blank at all, so "z rich" can only match as z, r, i, c, h in that order, with
    // the filter's blank passed over.
    QTest::newRow("blanks of a filter in order aside") << "z rich" << false << "Zürich"
                                                       << "" << int(Fuzzy);
    QTest::newRow("a word begins after punctuation") << "york" << false << "(New York)"
                                                     << "" << int(Word);
    // The k follows a digit, which belongs to the same word, so "km" starts no word here and ranks
    // as Substring.
    QTest::newRow("digits and letters are one word") << "km" << false << "12km"
                                                     << "" << int(Substring);
    QTest::newRow("rows with no text") << "a" << false << ""
                                       << "" << int(NoMatch);
    QTest::newRow("accent in the row") << "zur" << false << "Zürich"
                                       << "" << int(Word);
    QTest::newRow("accent and capitals typed") << "ZÜR" << false << "zurich"
                                               << "" << int(Word);
    QTest::newRow("a ring above") << "alesund" << false << "Ålesund"
                                  << "" << int(Word);
    QTest::newRow("a letter Unicode keeps whole") << "kobenhavn" << false << "København"
                                                  << "" << int(Word);
    QTest::newRow("ligature") << "aero" << false << "Ærø"
                              << "" << int(Word);
    QTest::newRow("the second line") << "norway" << false << "Oslo"
                                     << "Norway" << int(Word);
    // "lin" lies inside "Berlin", which is Substring, but begins "Linz", which is Word. The row
    // gets the better of the two.
    QTest::newRow("the better of the two lines") << "lin" << false << "Berlin"
                                                 << "Linz" << int(Word);
    QTest::newRow("nothing") << "zzz" << false << "Berlin"
                             << "Germany" << int(NoMatch);
    // An empty filter gives the best rank, so with no text typed every row stays in the list.
    QTest::newRow("empty filter") << "" << false << "Berlin"
                                  << "" << int(Word);

    // "Berlin" is 237546 on the keys: 237 begins it, and 375 in the next row starts at its second
    // key.
    QTest::newRow("keys: a prefix") << "237" << true << "Berlin"
                                    << "" << int(Word);
    QTest::newRow("keys: inside a word") << "375" << true << "Berlin"
                                         << "" << int(Substring);
    QTest::newRow("keys: accents folded") << "987" << true << "Zürich"
                                          << "" << int(Word);
    // "Zürich" is 987424. The keys 9, 7, 2, 4 are found in that order by passing over the 8 and
    // the first 4.
    QTest::newRow("keys: in order") << "9724" << true << "Zürich"
                                    << "" << int(Fuzzy);
    // "New York" is 63909675, its blank typed as 0, so 6390967 runs across both words from the
    // start of the line.
    QTest::newRow("keys: 0 is the blank") << "6390967" << true << "New York"
                                          << "" << int(Word);
    QTest::newRow("keys: a later word") << "9675" << true << "New York"
                                        << "" << int(Word);
    QTest::newRow("keys: digits of the row") << "66" << true << "Route 66"
                                             << "" << int(Word);
    QTest::newRow("keys: the second line") << "6679" << true << "Oslo"
                                           << "Norway" << int(Word);
    // "Berlin" has no 9 and "Germany", 4376269, has one, so two nines find nothing even in order.
    QTest::newRow("keys: none") << "99" << true << "Berlin"
                                << "Germany" << int(NoMatch);
}

void TestRowFilter::rankOfARow()
{
    QFETCH(QString, filter);
    QFETCH(bool, keypad);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(int, rank);
    // The prefix RowFilter:: is needed because the local variable rank hides the function of that
    // name.
    QCOMPARE(int(RowFilter::rank(Query(filter, keypad), first, second)), rank);
    // A row's rank has to equal the smaller rank of its two lines. This holds only while the enum
    // runs from the best rank to NoMatch, so new ranks have to keep that order.
    QCOMPARE(int(std::min(rankLine(Query(filter, keypad), first),
                          rankLine(Query(filter, keypad), second))),
             rank);
    // matches takes plain text and has no keypad switch, so rows of keys are left out.
    if (!keypad)
        QCOMPARE(matches(filter, first, second), rank != NoMatch);
}

void TestRowFilter::keypadKeysOfText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("keys");
    QTest::newRow("every letter") << "abcdefghijklmnopqrstuvwxyz"
                                  << "22233344455566677778889999";
    QTest::newRow("capitals and accents") << "ZÜRICH"
                                          << "987424";
    // The comma and the blank after it each give a 0, and the run is not shortened: 76883, 0, 66,
    // 0, 0, 2.
    QTest::newRow("blank, comma and digits") << "Route 66, A"
                                             << "76883066002";
    // The text is folded before it is turned into keys: "strasse" gives 7, 8, 7, 2, 7, 7, 3.
    QTest::newRow("sharp s is two letters") << "Straße"
                                            << "7872773";
    // Þ folds to "th", so three characters of text become four keys, 8467. Positions in the keys
    // are therefore not positions in the text.
    QTest::newRow("a letter Unicode keeps whole is its plain letters") << "Þór"
                                                                       << "8467";
    QTest::newRow("nothing") << ""
                             << "";
}

void TestRowFilter::keypadKeysOfText()
{
    QFETCH(QString, text);
    QFETCH(QString, keys);
    QCOMPARE(keypadKeys(text), keys);
}

// The letters normalization keeps whole, in both cases; what
// normalization does take apart (accents, ligatures, full-width forms).
void TestRowFilter::foldedText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("folded");
    QTest::newRow("o with a stroke") << "Øresund"
                                     << "oresund";
    QTest::newRow("ae") << "ÆSIR"
                        << "aesir";
    QTest::newRow("oe") << "Œuvre"
                        << "oeuvre";
    // Ł has no decomposition in Unicode and needs a mapping of its own, while ó and ź come apart
    // into a letter and a mark that is dropped.
    QTest::newRow("l with a stroke, and accents") << "Łódź"
                                                  << "lodz";
    QTest::newRow("d with a stroke") << "Đorđe"
                                     << "dorde";
    QTest::newRow("eth") << "Ðað"
                         << "dad";
    QTest::newRow("thorn") << "Þór"
                           << "thor";
    QTest::newRow("dotless i") << "ıspanak"
                               << "ispanak";
    // Case folding turns İ into i and a combining dot, so the mark has to go for the plain
    // "istanbul" to remain.
    QTest::newRow("dotted capital I") << "İstanbul"
                                      << "istanbul";
    QTest::newRow("sharp s as its capitals") << "Straße"
                                             << "strasse";
    QTest::newRow("capitals") << "STRASSE"
                              << "strasse";
    // The ligature and the full-width letters of the next row come apart only under compatibility
    // decomposition; the canonical form leaves them whole.
    QTest::newRow("ligature fi") << "ﬁle"
                                 << "file";
    QTest::newRow("full-width letters") << "Ａｂ"
                                        << "ab";
    QTest::newRow("accents, blanks kept") << "Crème Brûlée"
                                          << "creme brulee";
    QTest::newRow("digits and punctuation stay") << "Route 66, A!"
                                                 << "route 66, a!";
    QTest::newRow("nothing") << ""
                             << "";
}

void TestRowFilter::foldedText()
{
    QFETCH(QString, text);
    QFETCH(QString, folded);
    // Here the local variable folded hides the function, hence the RowFilter:: in front.
    QCOMPARE(RowFilter::folded(text), folded);
}

// A keypad filter keeps the keys that type: 0 and 2 to 9.
void TestRowFilter::keypadQuery_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("wanted");
    QTest::newRow("keys") << "2390"
                          << "2390";
    // The letter a is dropped and not turned into its key 2, so only the typed 2 and 3 remain.
    QTest::newRow("1, star, hash and letters dropped") << "2#1*a3"
                                                       << "23";
    // A typed blank goes, although the key 0 stands for a blank in the row's text.
    QTest::newRow("a blank is no key") << "2 3"
                                       << "23";
    QTest::newRow("none left: empty") << "1*#"
                                      << "";
}

void TestRowFilter::keypadQuery()
{
    QFETCH(QString, typed);
    QFETCH(QString, wanted);
    const Query query(typed, true);
    // wanted is the text the query goes on to match with, after the keys that do not count are
    // dropped.
    QCOMPARE(query.wanted, wanted);
    // Emptiness is judged by what is kept: "1*#" has three characters and still counts as an empty
    // filter.
    QCOMPARE(query.isEmpty(), wanted.isEmpty());
}

void TestRowFilter::lettersOfAKey_data()
{
    QTest::addColumn<QChar>("key");
    QTest::addColumn<QString>("letters");
    QTest::newRow("0 is the blank") << QChar(u'0') << " ";
    QTest::newRow("1 has none") << QChar(u'1') << "";
    QTest::newRow("2") << QChar(u'2') << "abc";
    QTest::newRow("3") << QChar(u'3') << "def";
    QTest::newRow("4") << QChar(u'4') << "ghi";
    QTest::newRow("5") << QChar(u'5') << "jkl";
    QTest::newRow("6") << QChar(u'6') << "mno";
    QTest::newRow("7 has four") << QChar(u'7') << "pqrs";
    QTest::newRow("8") << QChar(u'8') << "tuv";
    QTest::newRow("9 has four") << QChar(u'9') << "wxyz";
    QTest::newRow("star") << QChar(u'*') << "";
    QTest::newRow("a letter") << QChar(u'a') << "";
}

// Each key's letters are what keypadKeys() types with it.
void TestRowFilter::lettersOfAKey()
{
    QFETCH(QChar, key);
    QFETCH(QString, letters);
    QCOMPARE(keypadLetters(key), letters);
    // Going back through keypadKeys ties the two directions together: p, q, r and s each have to
    // give 7. A key with no letters passes through the loop without a check. The key 0 gets the
    // first comparison only.
    if (key != u'0') {
        for (QChar letter : letters)
            QCOMPARE(keypadKeys(letter), QString(key));
    }
}

void TestRowFilter::rankedOrder_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<bool>("keypad");
    // The numbers are indexes into the list built in rankedOrder, best first; an index that is not
    // listed is a row that does not match.
    QTest::addColumn<QList<qsizetype>>("order");
    // Rows 0 to 4 below.
    QTest::newRow("prefixes, then substrings, then in order, each in file order")
            << "ber" << false << QList<qsizetype>{1, 3, 0, 4};
    // "Uberlândia" begins 8237, so 237 lies inside the word. "Belgrade" begins 23547, which has 2,
    // 3 and 7 in order only.
    QTest::newRow("keys rank alike") << "237" << true << QList<qsizetype>{1, 3, 0, 4};
    QTest::newRow("empty: every row as it stands")
            << "" << false << QList<qsizetype>{0, 1, 2, 3, 4};
}

void TestRowFilter::rankedOrder()
{
    QFETCH(QString, filter);
    QFETCH(bool, keypad);
    QFETCH(QList<qsizetype>, order);
    const QList<Row> rows{
            {"Uberlândia", "Brazil"}, // "ber" inside a word
            {"Berlin", "Germany"}, // prefix
            {"Oslo", "Norway"}, // none
            {"Bern", "Switzerland"}, // prefix
            {"Belgrade", "Serbia"}, // b, e and r in that order
    };
    // Rows of equal rank keep their order in the list: Berlin (1) comes before Bern (3), and both
    // before Uberlândia (0), which stands first in the file.
    QCOMPARE(ranked(Query(filter, keypad), rows), order);
}

// The short path for ASCII text gives what normalizing and case folding
// give.
void TestRowFilter::asciiFoldsAsTheWholeFold()
{
    QString every;
    // The loop covers 1 to 0x7f, controls and punctuation included, so a character that the short
    // path treats differently shows up in the comparison.
    for (char16_t c = 1; c < 0x80; ++c)
        every.append(QChar(c));
    QCOMPARE(folded(every), every.normalized(QString::NormalizationForm_KD).toCaseFolded());
}

void TestRowFilter::keysTypedOneByOne_data()
{
    QTest::addColumn<QStringList>("filters"); // one after another; a leading # is keys
    QTest::newRow("letters added") << QStringList{"b", "be", "ber", "berl"};
    // A shorter filter can match rows that the longer one ruled out. Going from "ber" back to
    // "be", and from "bu" to "b", those rows have to come back.
    QTest::newRow("Backspace and another letter")
            << QStringList{"b", "be", "ber", "be", "b", "bu", "b", ""};
    QTest::newRow("a blank, then the next word") << QStringList{"n", "ne", "new", "new ", "new y"};
    QTest::newRow("fuzzy rows kept while narrowing") << QStringList{"z", "zr", "zri", "zric"};
    // "u" and "ü" fold to the same text, so "ur" extends "ü" once folded, although the typed
    // strings do not begin alike.
    QTest::newRow("accents typed, then taken back") << QStringList{"u", "ü", "ür", "ü", "ur"};
    // "osl" does not extend "ber". Looking only among the rows that "ber" found would lose Oslo.
    QTest::newRow("replaced, not extended") << QStringList{"ber", "osl", "o", "os"};
    QTest::newRow("keys added and taken back")
            << QStringList{"#2", "#23", "#237", "#23", "#2", "#22", "#"};
    // "#2" after "be" is a filter of another kind, so what was found for letters says nothing
    // about the keys, and the same holds on the way back.
    QTest::newRow("from letters to keys and back")
            << QStringList{"b", "be", "#2", "#23", "be", "ber"};
}

// Each filter, typed after the ones before it on the same rows, finds what
// it finds when ranked alone, row by row.
void TestRowFilter::keysTypedOneByOne()
{
    QFETCH(QStringList, filters);
    // The rows include one with an empty first line, one with an empty second line, and letters
    // that change their length when folded, such as ß.
    const QList<Row> rows{
            {"Uberlândia", "Brazil"},  {"Berlin", "Germany"},    {"Oslo", "Norway"},
            {"Bern", "Switzerland"},   {"Belgrade", "Serbia"},   {"New York", "USA"},
            {"Zürich", "Switzerland"}, {"Bursa", "Türkiye"},     {"Newark", ""},
            {"", "Berlin, Ost"},       {"København", "Danmark"}, {"Straße 12", "B"},
    };
    // One Search takes all the filters of a row in turn, so anything it remembers from one call is
    // put to the test in the next.
    Search search(rows);
    for (const QString &typed : filters) {
        // The # is a mark of this table only and is cut off before the query is made; "#" alone is
        // an empty keypad filter.
        const bool keypad = typed.startsWith(QLatin1Char('#'));
        const Query query(keypad ? typed.mid(1) : typed, keypad);
        // The array has one list for each rank below NoMatch. A row ranked NoMatch must not be
        // added, since that index is past the end.
        QList<qsizetype> alone[NoMatch];
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const Rank r = rank(query, rows.at(i).firstLine, rows.at(i).secondLine);
            if (r != NoMatch)
                alone[r].append(i);
        }
        // Joining the lists from best to worst, each filled in row order, gives the order that
        // find has to return.
        const QList<qsizetype> expected = alone[Word] + alone[Substring] + alone[Fuzzy];
        QCOMPARE(search.find(query), expected);
    }
}

// This main creates a QCoreApplication, so the test runs without a display.
QTEST_GUILESS_MAIN(TestRowFilter)
#include "tst_rowfilter.moc"
