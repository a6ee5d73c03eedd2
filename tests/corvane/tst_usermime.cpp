/*
 * Runs the UserMime functions on small association files held as byte strings and compares their
 * answers with expected values. The rule behind most rows is that a claim is an AppID line and its
 * type comes from the bracketed header exactly two lines above it. Claims carry line numbers
 * counted from 0, while the problem texts count from 1. Lookups are tried singly, in a batch and
 * from a device; adding a claim is compared byte for byte, and the checker's reports are collected
 * through a callback.
 */
#include "usermime.h"

#include <QBuffer>
#include <QStringList>
#include <QTest>

// Qt Test runs the private slots in the order declared. A slot ending in _data fills the table for
// the slot of the same name, which then runs once for each row.
class TestUserMime : public QObject
{
    Q_OBJECT
private slots:
    void claimLines();
    void findClaim_data();
    void findClaim();
    void findClaimOnDevice();
    void addClaim_data();
    void addClaim();
    void check_data();
    void check();
};

// Every claim line with the type of the header two lines above it, and the
// claimants of one type as that list gives them.
void TestUserMime::claimLines()
{
    const QByteArray file = "AppID = {0}\n"
                            "[a/b]\nAppList = {1};\nAppID = {1}\n\n"
                            "[c/d]\nAppList = {2};\nAppID = {2}\n\n"
                            "junk\nx\nAppID = {3}\n"
                            "[a/b]\nAppList = {4};\nAppID = {4}\r\n";
    const QList<UserMime::ClaimLine> lines = UserMime::claims(file);
    QList<QByteArray> ids;
    QList<QByteArray> types;
    for (const UserMime::ClaimLine &line : lines) {
        ids << line.appId;
        types << line.claim.type;
    }
    // The extra parentheses are needed: the preprocessor would take the commas inside the braces
    // as separators of macro arguments.
    QCOMPARE(ids, (QList<QByteArray>{"0", "1", "2", "3", "4"}));
    QCOMPARE(types, (QList<QByteArray>{"", "a/b", "c/d", "", "a/b"}));
    QCOMPARE(lines.at(2).claim.line, 7);
    QCOMPARE(UserMime::claimantsOf(file, "a/b"), (QList<QByteArray>{"1", "4"}));
    QCOMPARE(UserMime::claimantsOf(file, "c/d"), (QList<QByteArray>{"2"}));
    QCOMPARE(UserMime::claimantsOf(file, "x/y"), QList<QByteArray>());
}

// A row with found false expects line -1, an empty type and no usable type. A claim can also be
// found and still have no usable type.
void TestUserMime::findClaim_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("appId");
    QTest::addColumn<bool>("found");
    QTest::addColumn<int>("line");
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<bool>("usable");

    const QByteArray section = "[application/x-abc]\nAppList = {1234};\nAppID = {1234}\n\n";

    QTest::newRow("section written by the editor") << section << QByteArray("1234") << true << 2
                                                   << QByteArray("application/x-abc") << true;
    QTest::newRow("section after others")
            << QByteArray("[text/plain]\nAppList = {9};\nAppID = {9}\n\n" + section)
            << QByteArray("1234") << true << 6 << QByteArray("application/x-abc") << true;
    QTest::newRow("AppID only in an AppList line is no claim")
            << QByteArray("[a/b]\nAppList = {1234};\n") << QByteArray("1234") << false << -1
            << QByteArray() << false;
    QTest::newRow("AppID that begins a longer AppID is another application")
            << QByteArray("[a/long]\nAppList = {12345};\nAppID = {12345}\n") << QByteArray("1234")
            << false << -1 << QByteArray() << false;
    QTest::newRow("longer AppID next to the shorter one's claim")
            << QByteArray("[a/long]\nx\nAppID = {12345}\n[a/short]\nx\nAppID = {1234}\n"
                          "[a/other]\nx\nAppID = {123456}\n")
            << QByteArray("1234") << true << 5 << QByteArray("a/short") << true;
    // In "AppID = {ID}" the text ID occurs first at position 3, inside the prefix, and again at 9,
    // where the value starts. A search that judged only the first occurrence would miss the claim.
    QTest::newRow("AppID short enough to occur in the prefix still matches")
            << QByteArray("[a/id]\nx\nAppID = {ID}\n") << QByteArray("ID") << true << 2
            << QByteArray("a/id") << true;
    QTest::newRow("AppID at position 9 without closing brace is no claim")
            << QByteArray("[a/b]\nx\nAppID = {1234\n") << QByteArray("1234") << false << -1
            << QByteArray() << false;
    QTest::newRow("two sections for the same application: the later counts")
            << QByteArray("[a/first]\nx\nAppID = {7}\n\n[a/second]\nx\nAppID = {7}\n")
            << QByteArray("7") << true << 6 << QByteArray("a/second") << true;
    QTest::newRow("line two above without brackets is no header: no type")
            << QByteArray("Xnot a headerY\nx\nAppID = {7}\n") << QByteArray("7") << true << 2
            << QByteArray() << false;
    QTest::newRow("junk two above does not give the type un")
            << QByteArray("junk\nx\nAppID = {7}\n") << QByteArray("7") << true << 2 << QByteArray()
            << false;
    QTest::newRow("header with only its opening bracket is no header")
            << QByteArray("[a/b\nx\nAppID = {7}\n") << QByteArray("7") << true << 2 << QByteArray()
            << false;
    QTest::newRow("empty AppID never matches")
            << QByteArray("[a/b]\nx\nAppID = {}\n") << QByteArray() << false << -1 << QByteArray()
            << false;
    QTest::newRow("claim on the first line has no header")
            << QByteArray("AppID = {7}\n") << QByteArray("7") << true << 0 << QByteArray() << false;
    // The header is directly above the claim, not two lines above, so it gives no type.
    QTest::newRow("claim on the second line has no header")
            << QByteArray("[a/b]\nAppID = {7}\n") << QByteArray("7") << true << 1 << QByteArray()
            << false;
    QTest::newRow("header of two bytes gives an empty type")
            << QByteArray("[]\nx\nAppID = {7}\n") << QByteArray("7") << true << 2 << QByteArray()
            << false;
    // The type is still returned as written, blank included; only hasUsableType turns it down.
    QTest::newRow("header holding a blank is not a usable type")
            << QByteArray("[application/x-a b]\nx\nAppID = {7}\n") << QByteArray("7") << true << 2
            << QByteArray("application/x-a b") << false;
    QTest::newRow("CR LF file") << QByteArray("[a/b]\r\nAppList = {7};\r\nAppID = {7}\r\n")
                                << QByteArray("7") << true << 2 << QByteArray("a/b") << true;
    QTest::newRow("AppID holding a closing brace")
            << QByteArray("[a/b]\nx\nAppID = {7}8}\n") << QByteArray("7}8") << true << 2
            << QByteArray("a/b") << true;
    // The same line answers to 7 and to 7}8: the value must start at position 9 and be followed by
    // a closing brace, which need not end the line.
    QTest::newRow("AppID before a brace in the middle of the line")
            << QByteArray("[a/b]\nx\nAppID = {7}8}\n") << QByteArray("7") << true << 2
            << QByteArray("a/b") << true;
    QTest::newRow("empty file") << QByteArray() << QByteArray("7") << false << -1 << QByteArray()
                                << false;
}

void TestUserMime::findClaim()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, appId);
    QFETCH(bool, found);
    QFETCH(int, line);
    QFETCH(QByteArray, type);
    QFETCH(bool, usable);

    // findClaims, asked for this AppID among others (twice over), answers
    // for each as findClaim does.
    const QList<QByteArrayView> asked{"7", appId, "1234", "12345", "ID", "", "8}", appId};
    const QList<UserMime::Claim> claims = UserMime::findClaims(text, asked);
    // One answer for each AppID asked, with the empty one and the repeated one counted too. A
    // wrong size ends the test here, before the loop indexes the list.
    QCOMPARE(claims.size(), asked.size());
    for (qsizetype i = 0; i < asked.size(); ++i) {
        const UserMime::Claim one = UserMime::findClaim(text, asked.at(i));
        QCOMPARE(claims.at(i).found, one.found);
        QCOMPARE(claims.at(i).line, one.line);
        QCOMPARE(claims.at(i).type, one.type);
    }

    // Index 1 of the batch is this row's AppID, so the single and the batch lookup are both held
    // to the row's values.
    for (const UserMime::Claim &claim : {UserMime::findClaim(text, appId), claims.at(1)}) {
        QCOMPARE(claim.found, found);
        QCOMPARE(claim.line, qsizetype(line));
        QCOMPARE(claim.type, type);
        QCOMPARE(claim.hasUsableType(), usable);
    }
}

void TestUserMime::findClaimOnDevice()
{
    QBuffer buffer;
    // The data must be set before opening, since QBuffer refuses setData while it is open.
    buffer.setData("[a/b]\nx\nAppID = {7}\n");
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    const UserMime::Claim claim = UserMime::findClaim(&buffer, "7");
    QVERIFY(claim.found);
    QCOMPARE(claim.type, QByteArray("a/b"));
}

void TestUserMime::addClaim_data()
{
    QTest::addColumn<QByteArray>("live");
    QTest::addColumn<QByteArray>("expected");

    const QByteArray section = "[application/x-abc]\nAppList = {1234};\nAppID = {1234}\n\n";
    QTest::newRow("no file yet: just the section") << QByteArray() << section;
    QTest::newRow("existing lines kept byte for byte")
            << QByteArray("# hand-written\n[text/plain]\nAppList = {9};\nAppID = {9}\n\n")
            << QByteArray("# hand-written\n[text/plain]\nAppList = {9};\nAppID = {9}\n\n"
                          + section);
    // Without the added line feed the new header would join the old line as "AppID =
    // {9}[application/x-abc]" and no longer be a header. No blank line is put between them.
    QTest::newRow("last line without terminator gets one")
            << QByteArray("[text/plain]\nAppID = {9}")
            << QByteArray("[text/plain]\nAppID = {9}\n" + section);
}

void TestUserMime::addClaim()
{
    QFETCH(QByteArray, live);
    QFETCH(QByteArray, expected);
    QCOMPARE(UserMime::addClaim(live, "application/x-abc", "1234"), expected);
}

void TestUserMime::check_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("problems");
    QTest::newRow("clean") << QByteArray(
            "[a/b]\nAppList = {1};\nAppID = {1}\n\n[c/d]\nAppList = {2};\nAppID = {2}\n")
                           << QStringList{};
    QTest::newRow("AppID line without its closing brace")
            << QByteArray("[a/b]\nAppList = {1};\nAppID = {1\n")
            << QStringList{"3: AppID line without its closing brace"};
    QTest::newRow("claim on the first line")
            << QByteArray("AppID = {1}\n")
            << QStringList{"1: the claim of 1 has no header two lines above it (no usable type)"};
    QTest::newRow("broken header named at its own line")
            << QByteArray("x\njunk\nAppList = {1};\nAppID = {1}\n")
            << QStringList{"2: not a [type] header, so the claim of 1 on line 4 has no usable "
                           "type: junk"};
    QTest::newRow("header holding a blank")
            << QByteArray("[a b]\nAppList = {1};\nAppID = {1}\n")
            << QStringList{"1: the type of the claim of 1 holds a blank or a tab (no usable type)"};
    QTest::newRow("problems in line order")
            << QByteArray("AppID = {9\nAppID = {1}\n")
            << QStringList{"1: AppID line without its closing brace",
                           "2: the claim of 1 has no header two lines above it (no usable type)"};
}

void TestUserMime::check()
{
    QFETCH(QByteArray, text);
    QFETCH(QStringList, problems);
    QStringList found;
    // Only problem.line is raised by one here. The callback appends in the order of the calls, so
    // the comparison also checks the order of the reports.
    UserMime::check(text, [&](const FormatProblem &problem) {
        found << QString::number(problem.line + 1) + ": " + QString::fromUtf8(problem.what);
    });
    QCOMPARE(found, problems);
}

// Gives a main without a GUI application, so no display is needed. The moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestUserMime)
#include "tst_usermime.moc"
