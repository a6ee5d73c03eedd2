// What the launcher keeps of a command's output, and how it shows it.

#include "commandoutput.h"

#include <QTest>

class TestCommandOutput : public QObject
{
    Q_OBJECT

private slots:
    void readable_data();
    void readable();
    void lastErrorLine_data();
    void lastErrorLine();
    void keepsTheLastBytes();
};

void TestCommandOutput::readable_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");
    // The tests run in the C locale, which Qt and the launcher read as UTF-8.
    QTest::newRow("text as it is") << QByteArray("caf\xc3\xa9\tok\n") << "café\tok\n";
    QTest::newRow("a byte that is not UTF-8") << QByteArray("caf\xe9 ok") << "caf\\xe9 ok";
    QTest::newRow("one bad line leaves the others") << QByteArray("\xc3\xa9\n\xff") << "é\n\\xff";
    QTest::newRow("a terminal's colours") << QByteArray("\x1b[31mred") << "\\x1b[31mred";
    QTest::newRow("a C1 control in UTF-8") << QByteArray("a\xc2\x85z") << "a\\xc2\\x85z";
    QTest::newRow("a NUL") << QByteArray("a\0b", 3) << "a\\x00b";
}

void TestCommandOutput::readable()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    QCOMPARE(readableOutput(bytes), shown);
}

void TestCommandOutput::lastErrorLine_data()
{
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("err");
    QTest::addColumn<QString>("line");
    QTest::newRow("the last line") << QByteArray() << QByteArray("one\ntwo\n") << "two";
    QTest::newRow("blank lines after it") << QByteArray() << QByteArray("why\n \n\n") << "why";
    QTest::newRow("no line end") << QByteArray() << QByteArray("why") << "why";
    QTest::newRow("standard output is not the reason") << QByteArray("out\n") << QByteArray() << "";
}

void TestCommandOutput::lastErrorLine()
{
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);
    QFETCH(QString, line);
    CommandOutput output;
    output.append(CommandOutput::Out, out);
    output.append(CommandOutput::Err, err);
    QCOMPARE(output.lastErrorLine(), line);
}

// Only the last bytes stay, cut after a whole UTF-8 character; both
// streams in the order they came.
void TestCommandOutput::keepsTheLastBytes()
{
    CommandOutput output;
    output.append(CommandOutput::Out, "first\n");
    output.append(CommandOutput::Err, "second\n");
    QCOMPARE(output.both(), QByteArray("first\nsecond\n"));
    QVERIFY(!output.cut());
    // "é" is two bytes: the bound falls inside the first one.
    QByteArray many = "\xc3\xa9" + QByteArray(CommandOutput::Bound - 1, 'x');
    output.append(CommandOutput::Err, many);
    QVERIFY(output.cut());
    QCOMPARE(output.both(), QByteArray(CommandOutput::Bound - 1, 'x'));
    QCOMPARE(output.errorTail(), QByteArray(CommandOutput::Bound - 1, 'x'));
    output.append(CommandOutput::Out, QByteArray(3 * CommandOutput::Bound, 'y'));
    QCOMPARE(output.both().size(), CommandOutput::Bound);
    QCOMPARE(output.errorTail().size(), CommandOutput::Bound - 1);
}

QTEST_GUILESS_MAIN(TestCommandOutput)
#include "tst_commandoutput.moc"
