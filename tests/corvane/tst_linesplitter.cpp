/*
 * Feeds a table of byte texts to the line splitter and checks, for each row, both the lines that
 * repeated next() calls hand out and the text that normalized() builds from the same input, in
 * which every line ends in one line feed.
 */
#include "linesplitter.h"

#include <QTest>

class TestLineSplitter : public QObject
{
    Q_OBJECT
private slots:
    void lines_data();
    void lines();
};

void TestLineSplitter::lines_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QList<QByteArray>>("lines");
    QTest::addColumn<QByteArray>("normalized");

    QTest::newRow("empty text has no line") << QByteArray() << QList<QByteArray>{} << QByteArray();
    QTest::newRow("one terminated line")
            << QByteArray("a\n") << QList<QByteArray>{"a"} << QByteArray("a\n");
    QTest::newRow("last line without terminator gets a line feed")
            << QByteArray("a\nb") << QList<QByteArray>{"a", "b"} << QByteArray("a\nb\n");
    QTest::newRow("empty lines are lines")
            << QByteArray("\n\na\n") << QList<QByteArray>{"", "", "a"} << QByteArray("\n\na\n");
    QTest::newRow("CR LF is one terminator")
            << QByteArray("a\r\nb\r\n") << QList<QByteArray>{"a", "b"} << QByteArray("a\nb\n");
    QTest::newRow("lone CR stays in the line")
            << QByteArray("a\rb\n") << QList<QByteArray>{"a\rb"} << QByteArray("a\rb\n");
    // A CR goes away only together with a LF directly after it. Here none follows, so the CR
    // remains line content and the added LF gives a\r\n.
    QTest::newRow("CR at the very end without LF stays")
            << QByteArray("a\r") << QList<QByteArray>{"a\r"} << QByteArray("a\r\n");
}

void TestLineSplitter::lines()
{
    QFETCH(QByteArray, text);
    QFETCH(QList<QByteArray>, lines);
    QFETCH(QByteArray, normalized);

    QList<QByteArray> got;
    LineSplitter splitter(text);
    QByteArrayView line;
    // An empty text makes the first next() return false, so got stays empty. Each view is copied
    // into bytes of its own.
    while (splitter.next(&line))
        got.append(line.toByteArray());
    QCOMPARE(got, lines);
    QCOMPARE(LineSplitter::normalized(text), normalized);
}

QTEST_GUILESS_MAIN(TestLineSplitter)
#include "tst_linesplitter.moc"
