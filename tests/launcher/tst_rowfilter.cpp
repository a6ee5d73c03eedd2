// The filter's ranking and the keypad's keys, without widgets.

#include "rowfilter.h"

#include <QTest>

using namespace RowFilter;

class TestRowFilter : public QObject
{
    Q_OBJECT

private slots:
    void rankOfARow_data();
    void rankOfARow();
    void keypadKeysOfText_data();
    void keypadKeysOfText();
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
    QTest::newRow("the better of the two lines") << "lin" << false << "Berlin"
                                                 << "Linz" << int(Word);
    QTest::newRow("nothing") << "zzz" << false << "Berlin"
                             << "Germany" << int(NoMatch);
    QTest::newRow("empty filter") << "" << false << "Berlin"
                                  << "" << int(Word);

    QTest::newRow("keys: a prefix") << "237" << true << "Berlin"
                                    << "" << int(Word);
    QTest::newRow("keys: inside a word") << "375" << true << "Berlin"
                                         << "" << int(Substring);
    QTest::newRow("keys: accents folded") << "987" << true << "Zürich"
                                          << "" << int(Word);
    QTest::newRow("keys: in order") << "9724" << true << "Zürich"
                                    << "" << int(Fuzzy);
    QTest::newRow("keys: 0 is the blank") << "6390967" << true << "New York"
                                          << "" << int(Word);
    QTest::newRow("keys: a later word") << "9675" << true << "New York"
                                        << "" << int(Word);
    QTest::newRow("keys: digits of the row") << "66" << true << "Route 66"
                                             << "" << int(Word);
    QTest::newRow("keys: the second line") << "6679" << true << "Oslo"
                                           << "Norway" << int(Word);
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
    QCOMPARE(int(RowFilter::rank(Query(filter, keypad), first, second)), rank);
}

void TestRowFilter::keypadKeysOfText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("keys");
    QTest::newRow("every letter") << "abcdefghijklmnopqrstuvwxyz"
                                  << "22233344455566677778889999";
    QTest::newRow("capitals and accents") << "ZÜRICH"
                                          << "987424";
    QTest::newRow("blank, comma and digits") << "Route 66, A"
                                             << "76883066002";
    QTest::newRow("sharp s is two letters") << "Straße"
                                            << "7872773";
}

void TestRowFilter::keypadKeysOfText()
{
    QFETCH(QString, text);
    QFETCH(QString, keys);
    QCOMPARE(keypadKeys(text), keys);
}

void TestRowFilter::rankedOrder_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<bool>("keypad");
    QTest::addColumn<QList<qsizetype>>("order");
    // Rows 0 to 4 below.
    QTest::newRow("prefixes, then substrings, then in order, each in file order")
            << "ber" << false << QList<qsizetype>{1, 3, 0, 4};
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
    QCOMPARE(ranked(Query(filter, keypad), rows), order);
}

// The short path for ASCII text gives what normalizing and case folding
// give.
void TestRowFilter::asciiFoldsAsTheWholeFold()
{
    QString every;
    for (char16_t c = 1; c < 0x80; ++c)
        every.append(QChar(c));
    QCOMPARE(folded(every), every.normalized(QString::NormalizationForm_KD).toCaseFolded());
}

void TestRowFilter::keysTypedOneByOne_data()
{
    QTest::addColumn<QStringList>("filters"); // one after another; a leading # is keys
    QTest::newRow("letters added") << QStringList{"b", "be", "ber", "berl"};
    QTest::newRow("Backspace and another letter")
            << QStringList{"b", "be", "ber", "be", "b", "bu", "b", ""};
    QTest::newRow("a blank, then the next word") << QStringList{"n", "ne", "new", "new ", "new y"};
    QTest::newRow("fuzzy rows kept while narrowing") << QStringList{"z", "zr", "zri", "zric"};
    QTest::newRow("accents typed, then taken back") << QStringList{"u", "ü", "ür", "ü", "ur"};
    QTest::newRow("replaced, not extended") << QStringList{"ber", "osl", "o", "os"};
    QTest::newRow("keys added and taken back")
            << QStringList{"#2", "#23", "#237", "#23", "#2", "#22", "#"};
    QTest::newRow("from letters to keys and back")
            << QStringList{"b", "be", "#2", "#23", "be", "ber"};
}

// Each filter, typed after the ones before it on the same rows, finds what
// it finds when ranked alone, row by row.
void TestRowFilter::keysTypedOneByOne()
{
    QFETCH(QStringList, filters);
    const QList<Row> rows{
            {"Uberlândia", "Brazil"},  {"Berlin", "Germany"},    {"Oslo", "Norway"},
            {"Bern", "Switzerland"},   {"Belgrade", "Serbia"},   {"New York", "USA"},
            {"Zürich", "Switzerland"}, {"Bursa", "Türkiye"},     {"Newark", ""},
            {"", "Berlin, Ost"},       {"København", "Danmark"}, {"Straße 12", "B"},
    };
    Search search(rows);
    for (const QString &typed : filters) {
        const bool keypad = typed.startsWith(QLatin1Char('#'));
        const Query query(keypad ? typed.mid(1) : typed, keypad);
        QList<qsizetype> alone[NoMatch];
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const Rank r = rank(query, rows.at(i).firstLine, rows.at(i).secondLine);
            if (r != NoMatch)
                alone[r].append(i);
        }
        const QList<qsizetype> expected = alone[Word] + alone[Substring] + alone[Fuzzy];
        QCOMPARE(search.find(query), expected);
    }
}

QTEST_GUILESS_MAIN(TestRowFilter)
#include "tst_rowfilter.moc"
