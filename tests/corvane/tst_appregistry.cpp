/*
 * Checks how registry text becomes a list of applications, and that the routes to that list agree:
 * the reader (parse, read, readFile), the index and the search findListed. One table of registry
 * texts runs through both the reader and the index, and the rows for findListed are compared with
 * the reader's list as well. Two further tests join the registries with claims and types into a
 * tab-separated listing, whole and in pieces. The test functions share nothing but constant
 * strings, and those that need files write them to a temporary folder of their own, so their order
 * does not matter.
 */
#include "appindex.h"
#include "applisting.h"
#include "appregistry.h"
#include "testfiles.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

namespace {
// An application as "id|name|icon", so that a table row reads like the file.
QStringList flat(const QList<RegisteredApp> &apps)
{
    // The fields go through AppRegistry::text, so rows compare decoded text. An application
    // without an icon ends in a bare bar, as in "AB|T|".
    QStringList out;
    for (const RegisteredApp &app : apps)
        out << AppRegistry::text(app.appId) + QLatin1Char('|') + AppRegistry::text(app.name)
                        + QLatin1Char('|') + AppRegistry::text(app.icon);
    return out;
}

// The three markers stop before the slash: rows append "/Name" themselves, and one row ends its
// line right at the marker.
const QByteArray phoneDir = "Directory = ../../ezxlocal/download/mystuff/.system/QTDownLoad";
const QByteArray cardDir = "Directory = ../../mmc/mmca1/.system/QTDownLoad";
// Rows expect entries from this folder under both sources, unlike the two download markers, which
// each count in one registry.
const QByteArray programsDir = "Directory = ../../mmc/mmca1/.Programs";
} // namespace

// Qt Test finds the private slots through the meta-object. A slot ending in _data fills the table
// for the slot of the same name without the suffix, and runs before it.
class TestAppRegistry : public QObject
{
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void decodesUtf8();
    void readsDeviceAndFile();
    void linesAcrossReadPieces_data();
    void linesAcrossReadPieces();
    // Borrows the reader's table, so a row added to parse_data is checked against the index too.
    void indexListsAsParse_data() { parse_data(); }
    void indexListsAsParse();
    void indexOfFiles();
    void findListed_data();
    void findListed();
    void findListedAcrossFiles();
    void listing();
    void listingInPieces();
};

void TestAppRegistry::parse_data()
{
    // Column names and types must match the QFETCH lines of parse and indexListsAsParse, which
    // look columns up by both.
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("source");
    QTest::addColumn<QStringList>("apps");

    // A value streamed into a row must have exactly the column's type, which is checked at run
    // time; hence int copies of the enumerators.
    const int phone = AppRegistry::Phone;
    const int card = AppRegistry::Card;

    QTest::newRow("full phone entry") << QByteArray(
            "[Tool]\nName = Tool\nAppID = {ABC}\nBigIcon = /a/tool.png\n" + phoneDir + "/Tool\n")
                                      << phone << QStringList{"ABC|Tool|/a/tool.png"};
    // The byte where the brace belongs is dropped unseen: of "{ABC" the value ABC loses its C and
    // AB is left.
    QTest::newRow("AppID without closing brace loses its last byte")
            << QByteArray("AppID = {ABC\n" + phoneDir + "/T\n") << phone << QStringList{"AB|T|"};
    // "AppID = {" takes nine bytes and X is the tenth, so no room is left for both a character and
    // a closing brace.
    QTest::newRow("AppID line of ten bytes or fewer gives empty AppID")
            << QByteArray("AppID = {X\n" + phoneDir + "/T\n") << phone << QStringList{"|T|"};
    // Bytes of LONGID or /long/icon.png left behind the shorter S and /i would show up in the
    // second entry.
    QTest::newRow("shorter AppID replaces the longer one whole")
            << QByteArray("AppID = {LONGID}\nBigIcon = /long/icon.png\n" + phoneDir
                          + "/A\nAppID = {S}\nBigIcon = /i\n" + phoneDir + "/B\n")
            << phone << QStringList{"LONGID|A|/long/icon.png", "S|B|/i"};
    // A Directory line uses up the icon read before it: /a.png belongs to A, and B starts with
    // none.
    QTest::newRow("entry without its own BigIcon has no icon")
            << QByteArray("AppID = {A}\nBigIcon = /a.png\n" + phoneDir + "/A\nAppID = {B}\n"
                          + phoneDir + "/B\n")
            << phone << QStringList{"A|A|/a.png", "B|B|"};
    // Unlike the icon, the AppID stays in force after an entry, so A is listed a second time under
    // the name B.
    QTest::newRow("entry without its own AppID takes the one before")
            << QByteArray("AppID = {A}\n" + phoneDir + "/A\n" + phoneDir + "/B\n") << phone
            << QStringList{"A|A|", "A|B|"};
    QTest::newRow("Directory line before any AppID lists an empty AppID")
            << QByteArray(phoneDir + "/A\nAppID = {B}\n") << phone << QStringList{"|A|"};
    QTest::newRow("BigIcon of exactly ten bytes is empty")
            << QByteArray("BigIcon = \n" + phoneDir + "/A\n") << phone << QStringList{"|A|"};
    QTest::newRow("phone download marker is ignored by the card reader")
            << QByteArray("AppID = {A}\n" + phoneDir + "/Tool\n") << card << QStringList{};
    QTest::newRow("card download marker in the card registry")
            << QByteArray("AppID = {A}\n" + cardDir + "/Tool\n") << card << QStringList{"A|Tool|"};
    QTest::newRow("programs folder drops the trailing slash")
            << QByteArray("AppID = {A}\n" + programsDir + "/Tool/\n") << card
            << QStringList{"A|Tool|"};
    // The cut is made without a look at the byte: "Tool/" gives Tool in the row above, "Tool"
    // gives Too here.
    QTest::newRow("programs folder drops the last byte whatever it is")
            << QByteArray("AppID = {A}\n" + programsDir + "/Tool\n") << phone
            << QStringList{"A|Too|"};
    // Both lines list an application with three empty fields, which flat() writes as two bars.
    QTest::newRow("marker and separator alone give an empty name")
            << QByteArray(phoneDir + "/\n" + phoneDir + "\n") << phone << QStringList{"||", "||"};
    QTest::newRow("other spacing is not recognised")
            << QByteArray(" AppID = {A}\nAppID={B}\nBigIcon=/x\n" + phoneDir + "/T\n") << phone
            << QStringList{"|T|"};
    // With the CR still on the line, the AppID would give up the CR instead of its brace and read
    // "ABC}".
    QTest::newRow("CR LF line ends")
            << QByteArray("AppID = {ABC}\r\nBigIcon = /i.png\r\n" + phoneDir + "/T\r\n") << phone
            << QStringList{"ABC|T|/i.png"};
    QTest::newRow("CR LF without the last line feed: no CR in the last name")
            << QByteArray("AppID = {ABC}\r\n" + phoneDir + "/T\r") << phone
            << QStringList{"ABC|T|"};
    QTest::newRow("last line without terminator is read")
            << QByteArray("AppID = {A}\n" + phoneDir + "/T") << phone << QStringList{"A|T|"};
    QTest::newRow("empty registry") << QByteArray() << phone << QStringList{};
}

void TestAppRegistry::parse()
{
    QFETCH(QByteArray, text);
    QFETCH(int, source);
    QFETCH(QStringList, apps);
    QCOMPARE(flat(AppRegistry::parse(text, AppRegistry::Source(source))), apps);
}

// The index holds what the reader lists, line for line of its rules.
void TestAppRegistry::indexListsAsParse()
{
    QFETCH(QByteArray, text);
    QFETCH(int, source);
    QFETCH(QStringList, apps);
    AppIndex index;
    index.addText(text, AppRegistry::Source(source));
    QStringList listed;
    // Walking by position compares the order of the entries as well as their fields, joined here
    // as flat() joins them.
    for (qsizetype i = 0; i < index.size(); ++i) {
        listed << AppRegistry::text(index.appId(i)) + QLatin1Char('|')
                        + AppRegistry::text(index.name(i)) + QLatin1Char('|')
                        + AppRegistry::text(index.icon(i));
        // The expected strings hold no source, so it is checked separately for each entry.
        QCOMPARE(int(index.source(i)), source);
    }
    QCOMPARE(listed, apps);
}

void TestAppRegistry::indexOfFiles()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString card = dir.filePath("CardRegistry");
    const QString phone = dir.filePath("UserRegistry");
    QVERIFY(writeFile(card, "AppID = {C}\n" + cardDir + "/OnCard\n"));
    QVERIFY(writeFile(phone,
                      "AppID = {P}\nBigIcon = /p.png\n" + phoneDir + "/One\nAppID = {Q}\n"
                              + phoneDir + "/Two\n"));
    AppIndex index;
    // Each call has to replace this text: "stale" gives way to the missing file's message, that to
    // the folder's, and that to nothing once the card is read.
    QString error = "stale";
    index.addFile(dir.filePath("missing"), AppRegistry::Card, &error);
    QVERIFY(error.contains("missing"));
    // A file that fails adds no entry; the positions checked further down count on it.
    QVERIFY(index.isEmpty());
    index.addFile(dir.path(), AppRegistry::Card, &error); // a folder
    QVERIFY(error.contains("not a regular file"));
    index.addFile(card, AppRegistry::Card, &error);
    QVERIFY(error.isEmpty());
    index.addFile(phone, AppRegistry::Phone, &error);
    QCOMPARE(index.size(), 3);
    QCOMPARE(index.appId(0), "C");
    QCOMPARE(index.source(0), AppRegistry::Card);
    QCOMPARE(index.name(1), "One");
    QCOMPARE(index.icon(1), "/p.png");
    QCOMPARE(index.source(1), AppRegistry::Phone);
    QCOMPARE(index.appId(2), "Q");
    QCOMPARE(index.icon(2), "");
    QCOMPARE(index.source(2), AppRegistry::Phone);
}

// findListed answers as the list the reader makes would.
void TestAppRegistry::findListed_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QList<QByteArray>>("wanted");
    // One flag for each wanted AppID, in the order of the wanted list and not of the file.
    QTest::addColumn<QList<bool>>("listed");

    const QByteArray two = "AppID = {A}\n" + phoneDir + "/A\nAppID = {B}\n" + phoneDir + "/B\n";
    QTest::newRow("both found") << two << QList<QByteArray>{"B", "A"} << QList<bool>{true, true};
    QTest::newRow("one of two; a prefix is another AppID")
            << two << QList<QByteArray>{"A", "AB", ""} << QList<bool>{true, false, false};
    // Both places in the answer must be filled, so a search that stops at the first match for B
    // fails here.
    QTest::newRow("the same AppID wanted twice")
            << two << QList<QByteArray>{"B", "B"} << QList<bool>{true, true};
    QTest::newRow("an AppID line without its entry lists nothing")
            << QByteArray("AppID = {A}\n" + phoneDir + "/A\nAppID = {Z}\n")
            << QList<QByteArray>{"Z"} << QList<bool>{false};
    QTest::newRow("the AppID in force lives on to the next entry")
            << QByteArray("AppID = {A}\n" + phoneDir + "/A\n" + phoneDir + "/B\n")
            << QList<QByteArray>{"A"} << QList<bool>{true};
    QTest::newRow("an entry before any AppID has the empty one")
            << QByteArray(phoneDir + "/A\nAppID = {B}\n") << QList<QByteArray>{""}
            << QList<bool>{true};
    QTest::newRow("the other registry's marker is no entry")
            << QByteArray("AppID = {A}\n" + cardDir + "/A\n") << QList<QByteArray>{"A"}
            << QList<bool>{false};
    // Nothing can be missing from an empty list, so the call is expected to return true;
    // !listed.contains(false) is true for it too.
    QTest::newRow("no AppID wanted") << two << QList<QByteArray>{} << QList<bool>{};
    QTest::newRow("an AppID's bytes inside another line set nothing")
            << QByteArray("[AppID = {A}]\nName = AppID = {A}\n" + phoneDir + "/A\n")
            << QList<QByteArray>{"A"} << QList<bool>{false};
    QTest::newRow("CR LF lines") << QByteArray("AppID = {A}\r\n" + phoneDir + "/A\r\n")
                                 << QList<QByteArray>{"A"} << QList<bool>{true};
    // A line longer than a piece puts the entry in the next piece read.
    const QByteArray longLine = "Name = " + QByteArray(AppRegistry::pieceSize, 'x') + '\n';
    // The long line has pieceSize + 8 bytes, so the AppID before it and the Directory line after
    // it cannot share a piece: A must be remembered from one read to a later one.
    QTest::newRow("the AppID in force lives on into the next piece")
            << QByteArray("AppID = {A}\n" + longLine + phoneDir + "/A\n") << QList<QByteArray>{"A"}
            << QList<bool>{true};
    QTest::newRow("another AppID in the next piece ends it")
            << QByteArray("AppID = {A}\n" + longLine + "AppID = {B}\n" + phoneDir + "/B\n")
            << QList<QByteArray>{"A", "B"} << QList<bool>{false, true};
}

void TestAppRegistry::findListed()
{
    QFETCH(QByteArray, text);
    QFETCH(QList<QByteArray>, wanted);
    QFETCH(QList<bool>, listed);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("UserRegistry");
    QVERIFY(writeFile(path, text));
    QList<bool> found;
    QString error = "stale";
    // The return value is true when no wanted AppID is missing; the flags say which ones were
    // found.
    QCOMPARE(AppRegistry::findListed(path, AppRegistry::Phone, wanted, &found, &error),
             !listed.contains(false));
    QCOMPARE(found, listed);
    // An AppID that is not listed is an answer, not an error, so the text is cleared in those rows
    // too.
    QVERIFY(error.isEmpty());
    // The list the reader makes agrees.
    for (qsizetype i = 0; i < wanted.size(); ++i) {
        bool inList = false;
        for (const RegisteredApp &app : AppRegistry::parse(text, AppRegistry::Phone))
            inList = inList || app.appId == wanted.at(i);
        QCOMPARE(inList, listed.at(i));
    }
}

// What one registry found stays found when the next is searched, and a
// file that cannot be read says so.
void TestAppRegistry::findListedAcrossFiles()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString card = dir.filePath("CardRegistry");
    QVERIFY(writeFile(card, "AppID = {C}\n" + cardDir + "/C\n"));
    const QList<QByteArray> wanted{"C", "P"};
    QList<bool> found;
    // The file reads well, yet the result is false, because P is still missing.
    QVERIFY(!AppRegistry::findListed(card, AppRegistry::Card, wanted, &found));
    QCOMPARE(found, (QList<bool>{true, false}));
    QString error;
    QVERIFY(!AppRegistry::findListed(dir.filePath("UserRegistry"), AppRegistry::Phone, wanted,
                                     &found, &error));
    QCOMPARE(found, (QList<bool>{true, false}));
    QVERIFY(error.contains("UserRegistry"));
}

// Each application's line as the lookups of one application would make it.
void TestAppRegistry::listing()
{
    AppIndex apps;
    apps.addText("AppID = {C1}\n" + cardDir + "/OnCard\n", AppRegistry::Card);
    apps.addText("AppID = {P1}\n" + phoneDir + "/Claimed\n" // two lines of its type
                         + "AppID = {P2}\n" + phoneDir + "/Unclaimed\n" // no claim
                         + "AppID = {P3}\n" + phoneDir + "/Bare\n" // a type without extensions
                         + "AppID = {P4}\n" + phoneDir + "/Headless\n" // a claim without a header
                         + "AppID = {P1}\n" + phoneDir + "/Again\n", // an AppID listed twice
                 AppRegistry::Phone);
    // The first line claims for P4 with no header two lines above it, so P4 gets no type. The type
    // a/one is claimed by C1 and P1 alike.
    const QByteArray claims = "AppID = {P4}\n"
                              "[a/one]\nAppList = {C1};\nAppID = {C1}\n\n"
                              "[a/one]\nAppList = {P1};\nAppID = {P1}\n\n"
                              "[a/bare]\nAppList = {P3};\nAppID = {P3}\n";
    const QByteArray types = "a/one x y\na/bare\na/onex z\na/one\tw\n";
    // Rows follow the index, not the AppIDs. P1 collects x y from the first line of a/one and w
    // from the last, and both of its entries show them; "-" stands for no type or no extension.
    QCOMPARE(AppListing::lines(apps, claims, types),
             QByteArray("C1\tOnCard\tcard\ta/one\tx y w\n"
                        "P1\tClaimed\tphone\ta/one\tx y w\n"
                        "P2\tUnclaimed\tphone\t-\t-\n"
                        "P3\tBare\tphone\ta/bare\t-\n"
                        "P4\tHeadless\tphone\t-\t-\n"
                        "P1\tAgain\tphone\ta/one\tx y w\n"));
    QCOMPARE(AppListing::lines(AppIndex(), claims, types), QByteArray());
    // The fourth argument limits the listing to one AppID, with each entry that has it.
    QCOMPARE(AppListing::lines(apps, claims, types, "P1"),
             QByteArray("P1\tClaimed\tphone\ta/one\tx y w\nP1\tAgain\tphone\ta/one\tx y w\n"));
}

// A long listing reaches its sink in pieces of whole lines, and a line
// longer than a piece in order; nothing is lost at a piece's edge.
void TestAppRegistry::listingInPieces()
{
    QByteArray registry, expected;
    const QByteArray longName(100 * 1024, 'n');
    for (int i = 0; i < 10000; ++i) {
        const QByteArray name = i == 5000 ? longName : "App" + QByteArray::number(i);
        registry += "AppID = {P" + QByteArray::number(i) + "}\n" + phoneDir + "/" + name + "\n";
        expected += "P" + QByteArray::number(i) + "\t" + name + "\tphone\t-\t-\n";
    }
    AppIndex apps;
    apps.addText(registry, AppRegistry::Phone);
    QList<QByteArray> pieces;
    // The sink copies each piece at once: a QByteArrayView owns no bytes, so it must not be kept
    // after the call that passed it.
    AppListing::write(apps, "", "", {},
                      [&pieces](QByteArrayView piece) { pieces.append(piece.toByteArray()); });
    QVERIFY(pieces.size() > 3);
    QCOMPARE(pieces.join(), expected);
    // The long line's start and its name end mid-line; every other piece
    // ends a line.
    const auto cut = std::count_if(pieces.cbegin(), pieces.cend(),
                                   [](const QByteArray &piece) { return !piece.endsWith('\n'); });
    QCOMPARE(cut, 2);
}

void TestAppRegistry::decodesUtf8()
{
    const QByteArray text =
            "AppID = {\xc3\xa9}\nBigIcon = /i/\xff.png\n" + phoneDir + "/Caf\xc3\xa9\n";
    const QList<RegisteredApp> apps = AppRegistry::parse(text, AppRegistry::Phone);
    QCOMPARE(apps.size(), 1);
    QCOMPARE(AppRegistry::text(apps[0].appId), QString(QChar(0xe9)));
    QCOMPARE(AppRegistry::text(apps[0].name), QStringLiteral("Caf") + QChar(0xe9));
    // An invalid byte does not cut the value short.
    QCOMPARE(AppRegistry::text(apps[0].icon),
             QStringLiteral("/i/") + QChar(QChar::ReplacementCharacter) + ".png");

    // Values long enough to be checked eight bytes at a time, with the
    // multi-byte character in a whole word or in the bytes after the last.
    const QByteArray longer =
            "AppID = {\xc3\xa9t\xc3\xa9-2024-00}\n" + phoneDir + "/Applications \xc3\xa9\n";
    // The AppID has 13 bytes with both é in the first eight; the name has 15 with its é in the
    // last seven.
    const QList<RegisteredApp> more = AppRegistry::parse(longer, AppRegistry::Phone);
    QCOMPARE(more.size(), 1);
    QCOMPARE(AppRegistry::text(more[0].appId), QString::fromUtf8("\xc3\xa9t\xc3\xa9-2024-00"));
    QCOMPARE(AppRegistry::text(more[0].name), QString::fromUtf8("Applications \xc3\xa9"));

    // AppIDs and names that are not UTF-8 stay the bytes they are.
    const QList<RegisteredApp> latin1 = AppRegistry::parse(
            "AppID = {caf\xe9-\xff\xfe}\n" + phoneDir + "/Caf\xe9\n", AppRegistry::Phone);
    QCOMPARE(latin1.size(), 1);
    // Compared as bytes, since text() turns an invalid byte into the replacement character, as for
    // the icon above, and would hide which byte it was.
    QCOMPARE(latin1[0].appId, QByteArray("caf\xe9-\xff\xfe"));
    QCOMPARE(latin1[0].name, QByteArray("Caf\xe9"));
}

void TestAppRegistry::readsDeviceAndFile()
{
    const QByteArray text = "AppID = {A}\n" + cardDir + "/T\n";
    QBuffer buffer;
    buffer.setData(text);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    QCOMPARE(flat(AppRegistry::read(&buffer, AppRegistry::Card)), QStringList{"A|T|"});

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("CardRegistry");
    QString error = "stale";
    // The list is empty for a missing file and for one without entries alike; the error text tells
    // the two apart.
    QVERIFY(AppRegistry::readFile(path, AppRegistry::Card, &error).isEmpty());
    QVERIFY(error.contains(path));

    QVERIFY(writeFile(path, text));
    QCOMPARE(flat(AppRegistry::readFile(path, AppRegistry::Card, &error)), QStringList{"A|T|"});
    QVERIFY(error.isEmpty());
}

// readFile reads in pieces of pieceSize bytes: a line, a marker or a CR LF
// cut by a piece's end must read as it does whole. Each row puts the first
// piece's end `before` bytes into its tail, after lines of filler.
void TestAppRegistry::linesAcrossReadPieces_data()
{
    QTest::addColumn<QByteArray>("tail");
    QTest::addColumn<qsizetype>("before");
    QTest::addColumn<QStringList>("expected");

    for (const QByteArray &end : {QByteArray("\n"), QByteArray("\r\n")}) {
        const char *ends = end.size() == 1 ? " (LF)" : " (CR LF)";
        // The reference in the return type is needed: << must fill the row that Qt Test keeps, and
        // a QTestData cannot be copied.
        auto row = [ends](const char *name) -> QTestData & {
            return QTest::newRow(qPrintable(QLatin1String(name) + QLatin1String(ends)));
        };
        const QByteArray first = "AppID = {A}" + end;
        const QByteArray icon = "BigIcon = /a.png" + end;
        const QByteArray tail = first + icon + cardDir + "/Name" + end + "AppID = {B}" + end
                + cardDir + "/Other" + end;
        const QStringList both{"A|Name|/a.png", "B|Other|"};
        // With 0 the filler takes up the first piece exactly and the tail starts the second.
        row("piece ends on a line's first byte") << tail << qsizetype(0) << both;
        row("piece ends after a line") << tail << first.size() << both;
        row("piece ends inside a line") << tail << first.size() + 3 << both;
        // Cuts the word Directory into "Direc" and "tory".
        row("piece ends inside a Directory marker") << tail << tail.indexOf("tory") << both;
        row("piece ends before a line end") << tail << first.size() - end.size() << both;
        if (end.size() == 2)
            row("piece ends between CR and LF") << tail << first.size() - 1 << both;
        const QByteArray unended = first + cardDir + "/Name";
        // The text is exactly pieceSize bytes long here, so the next read brings nothing, and the
        // line held back must still be listed.
        row("last line, without line end, ends the piece")
                << unended << unended.size() << QStringList{"A|Name|"};
        // A CR-LF file whose last line lost its line feed, read from a file.
        const QByteArray lastCr = first + cardDir + "/Name\r";
        row("last line ends in a CR alone") << lastCr << lastCr.size() << QStringList{"A|Name|"};
        const QByteArray longIcon(AppRegistry::pieceSize + 100, 'i');
        const QByteArray longLine = first + "BigIcon = " + longIcon + end + cardDir + "/Name" + end
                + "AppID = {B}" + end + cardDir + "/Other" + end;
        // With LF the icon line has pieceSize + 111 bytes: 20 end the first piece, pieceSize fill
        // the second and 91 open the third, so it is gathered from three pieces.
        row("line longer than a piece")
                << longLine << first.size() + 20
                << QStringList{"A|Name|" + QString::fromLatin1(longIcon), "B|Other|"};
    }
}

void TestAppRegistry::linesAcrossReadPieces()
{
    QFETCH(QByteArray, tail);
    QFETCH(qsizetype, before);
    QFETCH(QStringList, expected);
    // Filler lines that hold no marker, up to the first piece's end less
    // `before` bytes.
    QByteArray text;
    const qsizetype fillerSize = AppRegistry::pieceSize - before;
    while (text.size() < fillerSize) {
        // The last line takes what is left, and a rest of one byte gives a lone line feed, so the
        // filler meets its size exactly.
        const qsizetype line = qMin<qsizetype>(64, fillerSize - text.size());
        text += QByteArray(line - 1, 'x') + '\n';
    }
    QCOMPARE(text.size(), fillerSize);
    text += tail;

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("CardRegistry");
    QVERIFY(writeFile(path, text));
    QString error;
    QCOMPARE(flat(AppRegistry::readFile(path, AppRegistry::Card, &error)), expected);
    QVERIFY(error.isEmpty());
    // parse gets the same text uncut; an equal result shows that the pieces made no difference.
    QCOMPARE(flat(AppRegistry::parse(text, AppRegistry::Card)), expected);
}

// Starts a QCoreApplication only, so no display is needed. The .moc include after it is required
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestAppRegistry)
#include "tst_appregistry.moc"
