/*
 * Feeds small tables, held as byte arrays, to the functions of MimeTypes and compares what comes
 * back as a whole. Qt Test pairs slots by name: a slot ending in _data runs first and lays out
 * columns and rows, then its partner runs once per row, where QFETCH takes the values by column
 * name. The checker reports through a callback, so problemsOf() turns its reports into lines of
 * text that can be compared as a list. The slots share no state, so a row can be added without
 * touching the others.
 */
#include "mimetypes.h"

#include <QSet>
#include <QStringList>
#include <QTest>

class TestMimeTypes : public QObject
{
    Q_OBJECT
private slots:
    void isTypeName_data();
    void isTypeName();
    void addExtension_data();
    void addExtension();
    void addType_data();
    void addType();
    void extensionsOf_data();
    void extensionsOf();
    void typeListing_data();
    void typeListing();
    void check_data();
    void check();
};

void TestMimeTypes::isTypeName_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("usable");
    QTest::newRow("plain type") << QByteArray("application/x-abc") << true;
    QTest::newRow("empty") << QByteArray() << false;
    // Blanks and tabs part the fields of a line, so this name would read back as the type
    // application/x-my with the extension files.
    QTest::newRow("blank inside") << QByteArray("application/x-my files") << false;
    QTest::newRow("tab inside") << QByteArray("a\tb") << false;
    QTest::newRow("blank alone") << QByteArray(" ") << false;
}

void TestMimeTypes::isTypeName()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, usable);
    QCOMPARE(MimeTypes::isTypeName(text), usable);
}

void TestMimeTypes::addExtension_data()
{
    QTest::addColumn<QByteArray>("live");
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<QByteArray>("expected");
    // How many lines of the type gained the extension; 0 means that none was found and a line was
    // added at the end instead.
    QTest::addColumn<int>("extended");

    QTest::newRow("type line gains the extension")
            << QByteArray("text/plain txt\napplication/x-abc def\nimage/png png\n")
            << QByteArray("application/x-abc")
            << QByteArray("text/plain txt\napplication/x-abc def xyz\nimage/png png\n") << 1;
    // The type must match as a whole field: application/x-abcd begins with application/x-abc and
    // comes first, yet keeps its bytes.
    QTest::newRow("longer type beginning with the type is left alone")
            << QByteArray("application/x-abcd q\napplication/x-abc def\n")
            << QByteArray("application/x-abc")
            << QByteArray("application/x-abcd q\napplication/x-abc def xyz\n") << 1;
    QTest::newRow("type line without extensions")
            << QByteArray("application/x-abc\n") << QByteArray("application/x-abc")
            << QByteArray("application/x-abc xyz\n") << 1;
    QTest::newRow("type followed by a tab")
            << QByteArray("application/x-abc\tdef\n") << QByteArray("application/x-abc")
            << QByteArray("application/x-abc\tdef xyz\n") << 1;
    QTest::newRow("every line of the type is extended")
            << QByteArray("a/b c\nx/y z\na/b d\n") << QByteArray("a/b")
            << QByteArray("a/b c xyz\nx/y z\na/b d xyz\n") << 2;
    QTest::newRow("no line of the type: one is added")
            << QByteArray("text/plain txt\napplication/x-abcd q\n")
            << QByteArray("application/x-abc")
            << QByteArray("text/plain txt\napplication/x-abcd q\napplication/x-abc xyz\n") << 0;
    QTest::newRow("no file yet: just the line") << QByteArray() << QByteArray("application/x-abc")
                                                << QByteArray("application/x-abc xyz\n") << 0;
    QTest::newRow("unterminated last line is the type's")
            << QByteArray("text/plain txt\napplication/x-abc def")
            << QByteArray("application/x-abc")
            << QByteArray("text/plain txt\napplication/x-abc def xyz\n") << 1;
    // The CR goes: kept, it would stand between def and xyz, inside the line. The extended line
    // ends in a plain line feed.
    QTest::newRow("CR LF line of the type")
            << QByteArray("application/x-abc def\r\n") << QByteArray("application/x-abc")
            << QByteArray("application/x-abc def xyz\n") << 1;
    QTest::newRow("blank lines and comments stay")
            << QByteArray("# types\n\na/b c\n") << QByteArray("a/b")
            << QByteArray("# types\n\na/b c xyz\n") << 1;
    // What the line lists already is not looked at, so a caller that wants no duplicate has to ask
    // first, for instance with extensionsOf().
    QTest::newRow("extension already there is appended again")
            << QByteArray("a/b xyz\n") << QByteArray("a/b") << QByteArray("a/b xyz xyz\n") << 1;
}

void TestMimeTypes::addExtension()
{
    QFETCH(QByteArray, live);
    QFETCH(QByteArray, type);
    QFETCH(QByteArray, expected);
    QFETCH(int, extended);
    // -1 is a count no row expects, so a call that left it unset would fail even in the rows that
    // expect 0.
    int count = -1;
    QCOMPARE(MimeTypes::addExtension(live, type, "xyz", &count), expected);
    QCOMPARE(count, extended);
}

void TestMimeTypes::addType_data()
{
    QTest::addColumn<QByteArray>("live");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("two lines become three")
            << QByteArray("text/plain txt\nimage/png png\n")
            << QByteArray("text/plain txt\nimage/png png\napplication/x-abc xyz\n");
    // Without a line feed put in first, the two lines would run together as text/plain
    // txtapplication/x-abc xyz.
    QTest::newRow("last line without terminator")
            << QByteArray("text/plain txt")
            << QByteArray("text/plain txt\napplication/x-abc xyz\n");
    QTest::newRow("no file yet") << QByteArray() << QByteArray("application/x-abc xyz\n");
}

void TestMimeTypes::addType()
{
    QFETCH(QByteArray, live);
    QFETCH(QByteArray, expected);
    // typeFor() is tested along the way: it has to make application/x-abc of abc, or each row
    // fails.
    QCOMPARE(MimeTypes::addType(live, MimeTypes::typeFor("abc"), "xyz"), expected);
}

void TestMimeTypes::extensionsOf_data()
{
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<QList<QByteArray>>("extensions");

    // One table for four rows, with near misses among its lines. For application/x-abc the first
    // line gives def and ghi, the fourth jkl and mno; the longer type, the indented line and the
    // comment give nothing. In the fourth, two blanks make no empty field and the CR is not part
    // of mno.
    const QByteArray table = "application/x-abc def ghi\n"
                             "application/x-abcd no\n"
                             " application/x-abc indented\n"
                             "application/x-abc\tjkl  mno\r\n"
                             "application/x-bare\n"
                             "#application/x-abc commented\n";
    QTest::newRow("every line of the type, in order")
            << table << QByteArray("application/x-abc")
            << QList<QByteArray>{"def", "ghi", "jkl", "mno"};
    QTest::newRow("a longer type is another")
            << table << QByteArray("application/x-abcd") << QList<QByteArray>{"no"};
    QTest::newRow("a line of the type alone")
            << table << QByteArray("application/x-bare") << QList<QByteArray>{};
    QTest::newRow("no line of the type")
            << table << QByteArray("text/plain") << QList<QByteArray>{};
    QTest::newRow("last line without line feed")
            << QByteArray("a/b c\na/b d") << QByteArray("a/b") << QList<QByteArray>{"c", "d"};
}

void TestMimeTypes::extensionsOf()
{
    QFETCH(QByteArray, table);
    QFETCH(QByteArray, type);
    QFETCH(QList<QByteArray>, extensions);
    QCOMPARE(MimeTypes::extensionsOf(table, type), extensions);
    // Asked with other types in one pass, twice over, the same answer.
    const QList<QList<QByteArray>> all =
            MimeTypes::extensionsOf(table, {"application/x-abcd", type, "", type});
    // One answer for each type asked, in the order asked; the repeated and the empty type keep
    // their places.
    QCOMPARE(all.size(), 4);
    QCOMPARE(all.at(1), extensions);
    QCOMPARE(all.at(3), extensions);
    QCOMPARE(all.at(0), MimeTypes::extensionsOf(table, "application/x-abcd"));
    QCOMPARE(all.at(2), MimeTypes::extensionsOf(table, ""));
}

// Each problem as "line: what", then " xN" for a count, " (warning)".
QStringList problemsOf(const QByteArray &table, QSet<QByteArrayView> *types = nullptr)
{
    QStringList out;
    // The callback adds to `out` by reference and the list is returned right after, so this counts
    // on check() reporting before it returns.
    MimeTypes::check(
            table,
            [&](const FormatProblem &problem) {
                QString line =
                        QString::number(problem.line + 1) + ": " + QString::fromUtf8(problem.what);
                if (problem.count > 1)
                    line += " x" + QString::number(problem.count);
                if (problem.warning)
                    line += " (warning)";
                out << line;
            },
            types);
    return out;
}

// Which type lists an extension: the first line, other than comments and
// the skipped type's own, with it as a field after the type.
void TestMimeTypes::typeListing_data()
{
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<QByteArray>("extension");
    QTest::addColumn<QByteArray>("skip");
    QTest::addColumn<QByteArray>("type");
    // Both lines list txt, so the order of lines decides, and `skip` can shift the answer from
    // text/plain to application/x-abc.
    const QByteArray two = "text/plain txt\napplication/x-abc abc txt\n";
    QTest::newRow("the first line that lists it")
            << two << QByteArray("txt") << QByteArray() << QByteArray("text/plain");
    QTest::newRow("the skipped type's line is passed over")
            << two << QByteArray("txt") << QByteArray("text/plain")
            << QByteArray("application/x-abc");
    // Three near misses on the first line: txt begins the type, ends atxt and begins txts. Only an
    // equal field counts.
    QTest::newRow("inside a longer field, or as the type, it is not listed")
            << QByteArray("txt/x atxt txts\nb/c txt\n") << QByteArray("txt") << QByteArray()
            << QByteArray("b/c");
    // Split like a line of a type, this one would give the type # with txt among its fields.
    QTest::newRow("a comment lists nothing")
            << QByteArray("# a/b txt\nc/d\ttxt\n") << QByteArray("txt") << QByteArray()
            << QByteArray("c/d");
    QTest::newRow("CR LF lines") << QByteArray("a/b abc\r\nc/d xyz\r\n") << QByteArray("xyz")
                                 << QByteArray() << QByteArray("c/d");
    QTest::newRow("the last line without its line feed")
            << QByteArray("a/b abc\nc/d xyz") << QByteArray("xyz") << QByteArray()
            << QByteArray("c/d");
    // The CR is followed by a blank, not by the line feed, so it does not belong to the line's
    // end: the field is xyz plus a CR, and the next line answers.
    QTest::newRow("a CR inside a line is a byte of the field")
            << QByteArray("a/b xyz\r \nc/d xyz\n") << QByteArray("xyz") << QByteArray()
            << QByteArray("c/d");
    QTest::newRow("listed nowhere") << two << QByteArray("abcd") << QByteArray() << QByteArray();
    QTest::newRow("an empty extension") << two << QByteArray() << QByteArray() << QByteArray();
    QTest::newRow("no file") << QByteArray() << QByteArray("txt") << QByteArray() << QByteArray();
}

void TestMimeTypes::typeListing()
{
    QFETCH(QByteArray, table);
    QFETCH(QByteArray, extension);
    QFETCH(QByteArray, skip);
    QFETCH(QByteArray, type);
    QCOMPARE(MimeTypes::typeListing(table, extension, skip), type);
}

void TestMimeTypes::check_data()
{
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<QStringList>("problems");
    QTest::newRow("clean, with comments and blank lines")
            << QByteArray("# types\n\ntext/plain txt text\napplication/x-a a\n") << QStringList{};
    // The message quotes the line with its indent: of the three blanks after the colon, one is the
    // message's and two are the line's.
    QTest::newRow("indented line") << QByteArray("  text/plain txt\n")
                                   << QStringList{"1: not a line of a type:   text/plain txt"};
    QTest::newRow("first field without a slash")
            << QByteArray("plain txt\n") << QStringList{"1: not a line of a type: plain txt"};
    QTest::newRow("type on two lines") << QByteArray("a/b x\nc/d y\na/b z\n")
                                       << QStringList{"3: type a/b has a line already (line 1)"};
    // Three times x is one problem, not two: the count is of the repeats after the first, 3 - 1 =
    // 2.
    QTest::newRow("extension twice on one line, once with its count")
            << QByteArray("a/b x x x\n")
            << QStringList{"1: extension x twice on the line of a/b x2"};
    QTest::newRow("extension on two lines of one type")
            << QByteArray("a/b x\na/b x\n")
            << QStringList{"2: type a/b has a line already (line 1)",
                           "2: extension x on two lines of a/b (line 1)"};
    QTest::newRow("extension under two types")
            << QByteArray("a/b x\nc/d x\n")
            << QStringList{"2: extension x is listed under c/d and under a/b (line 1)"};
    QTest::newRow("extensions equal but for case: a warning")
            << QByteArray("a/b md\nc/d MD\n")
            << QStringList{"2: extension MD differs only in case from md (line 1) (warning)"};
    QTest::newRow("CR LF lines read as plain ones")
            << QByteArray("a/b x\r\na/b y\r\n")
            << QStringList{"2: type a/b has a line already (line 1)"};
}

void TestMimeTypes::check()
{
    QFETCH(QByteArray, table);
    QFETCH(QStringList, problems);
    // Views own no bytes: what they point at must outlive the set, and `table` lives to the end of
    // this function.
    QSet<QByteArrayView> types;
    // problemsOf() fills `types` while its list is being compared; if the lists differ, QCOMPARE
    // leaves the function and the loop below does not run.
    QCOMPARE(problemsOf(table, &types), problems);
    // Every type with a line is handed back, for the claims' check.
    for (const QByteArrayView type : std::as_const(types))
        QVERIFY(MimeTypes::hasLineOf(table, type));
}

// Runs the tests without a GUI application, so no display is needed. The moc include that follows
// supplies the meta-object code for the class, which is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestMimeTypes)
#include "tst_mimetypes.moc"
