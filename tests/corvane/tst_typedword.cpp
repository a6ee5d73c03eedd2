// What a typed extension or description may be: the character table. Every
// row is typed as text (the window) and as UTF-8 bytes (the command line
// in a UTF-8 locale), which must be judged alike and give the same bytes.

#include "typedword.h"

#include <QTest>

Q_DECLARE_METATYPE(TypedWord::Kind)
Q_DECLARE_METATYPE(TypedWord::Fault)

namespace {

QString around(char32_t c)
{
    // Not QString::fromUcs4, which drops a byte-order mark.
    QString text = QStringLiteral("ra");
    text.append(QStringView(QChar::fromUcs4(c)));
    return text + QLatin1Char('r');
}

} // namespace

class TestTypedWord : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void judge_data();
    void judge();
    void bytesThatAreNotUtf8();
};

void TestTypedWord::judge_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<TypedWord::Kind>("kind");
    QTest::addColumn<TypedWord::Fault>("fault");
    QTest::addColumn<QString>("word");
    const auto E = TypedWord::Extension;
    const auto D = TypedWord::Description;

    QTest::newRow("plain extension") << "mp3" << E << TypedWord::Fits << "mp3";
    QTest::newRow("one leading dot goes") << ".mp3" << E << TypedWord::Fits << "mp3";
    QTest::newRow("a dot inside stays") << "tar.gz" << E << TypedWord::Fits << "tar.gz";
    QTest::newRow("letters of any script")
            << QStringLiteral("фото") << E << TypedWord::Fits << QStringLiteral("фото");
    QTest::newRow("a combining accent")
            << QStringLiteral("cafe\u0301") << D << TypedWord::Fits << QStringLiteral("cafe\u0301");
    QTest::newRow("a character beyond the BMP") << QStringLiteral("x\U0001F600") << E
                                                << TypedWord::Fits << QStringLiteral("x\U0001F600");
    QTest::newRow("empty") << "" << E << TypedWord::NoWord << "";
    QTest::newRow("a dot alone") << "." << D << TypedWord::NoWord << "";
    QTest::newRow("dots") << ".." << E << TypedWord::NoWord << "";
    QTest::newRow("a blank") << "a b" << D << TypedWord::NoWord << "";
    QTest::newRow("a slash") << "a/b" << D << TypedWord::NoWord << "";

    // By class: every one of these shows nothing, or disguises the word.
    const struct
    {
        const char *name;
        char32_t c;
    } unseen[] = {
            {"tab", 0x09},
            {"DEL", 0x7f},
            {"C1 control", 0x85},
            {"no-break space", 0xa0},
            {"soft hyphen", 0xad},
            {"Arabic letter mark", 0x061c},
            {"ogham space", 0x1680},
            {"Mongolian vowel separator", 0x180e},
            {"zero-width space", 0x200b},
            {"line separator", 0x2028},
            {"right-to-left override", 0x202e},
            {"medium mathematical space", 0x205f},
            {"left-to-right isolate", 0x2066},
            {"ideographic space", 0x3000},
            {"private use", 0xe000},
            {"byte-order mark", 0xfeff},
            {"interlinear annotation anchor", 0xfff9},
            {"unassigned", 0x0378},
            {"noncharacter", 0xffff},
            {"musical symbol begin beam", 0x1d173},
            {"language tag", 0xe0001},
            {"tag space", 0xe0020},
            {"supplementary private use", 0xf0000},
            // Default-ignorable though a letter or a mark by class.
            {"combining grapheme joiner", 0x034f},
            {"Hangul choseong filler", 0x115f},
            {"Hangul filler", 0x3164},
            {"halfwidth Hangul filler", 0xffa0},
            {"variation selector", 0xfe0f},
            {"Braille blank", 0x2800},
    };
    for (const auto &u : unseen) {
        for (const auto kind : {E, D})
            QTest::addRow("%s in %s", u.name, kind == E ? "an extension" : "a description")
                    << around(u.c) << kind << TypedWord::Unseen << "";
    }
    QTest::newRow("a lone surrogate")
            << QString(QChar(0xd800)) + "a" << E << TypedWord::Unseen << "";

    // Extensions that no file name's would match.
    for (const char *typed : {"*.md", "md,markdown", "a;b", "x?", "[ab]", "a]", "c:d", "a\"b",
                              "a<b", "a>b", "a\\b", "a|b"})
        QTest::addRow("extension %s", typed) << typed << E << TypedWord::NotMatchable << "";
    QTest::newRow("a description may hold a comma") << "a,b" << D << TypedWord::Fits << "a,b";

    // The bounds are in bytes of UTF-8.
    QTest::newRow("extension of 254 bytes")
            << QString(254, 'x') << E << TypedWord::Fits << QString(254, 'x');
    QTest::newRow("extension of 254 bytes after its dot")
            << "." + QString(254, 'x') << E << TypedWord::Fits << QString(254, 'x');
    QTest::newRow("extension of 255 bytes") << QString(255, 'x') << E << TypedWord::TooLong << "";
    QTest::newRow("extension of 128 two-byte letters")
            << QString(128, QChar(0xe9)) << E << TypedWord::TooLong << "";
    QTest::newRow("extension of 130000 bytes")
            << QString(130000, 'x') << E << TypedWord::TooLong << "";
    QTest::newRow("description of 125 bytes")
            << QString(125, 'd') << D << TypedWord::Fits << QString(125, 'd');
    QTest::newRow("description of 126 bytes") << QString(126, 'd') << D << TypedWord::TooLong << "";
}

void TestTypedWord::initTestCase()
{
    // Arguments are read in the locale's encoding: these rows are UTF-8.
    qputenv("LC_ALL", "C.UTF-8");
}

void TestTypedWord::judge()
{
    QFETCH(QString, typed);
    QFETCH(TypedWord::Kind, kind);
    QFETCH(TypedWord::Fault, fault);
    QFETCH(QString, word);
    QString judged = QStringLiteral("left over");
    QCOMPARE(TypedWord::judge(typed, kind, &judged), fault);
    QCOMPARE(judged, word);
    // The same text as bytes (a lone surrogate has none).
    if (typed.contains(QChar(0xd800)))
        return;
    QByteArray bytes = "left over";
    QCOMPARE(TypedWord::judgeArgument(QByteArrayView(typed.toUtf8()), kind, &bytes), fault);
    QCOMPARE(bytes, TypedWord::fileBytes(word));
}

// In a UTF-8 locale, a Latin-1 byte, a cut sequence or an overlong form
// are no text; a byte-order mark
// at the start is a character, not a mark to skip.
void TestTypedWord::bytesThatAreNotUtf8()
{
    for (const QByteArray &typed : {QByteArray("caf\xe9"), QByteArray("ab\xc3"),
                                    QByteArray("\xc0\xaf"), QByteArray("\xed\xa0\x80")}) {
        QByteArray word;
        QCOMPARE(TypedWord::judgeArgument(QByteArrayView(typed), TypedWord::Extension, &word),
                 TypedWord::NotText);
        QVERIFY(word.isEmpty());
    }
    QByteArray word;
    QCOMPARE(TypedWord::judgeArgument(QByteArrayView("\xef\xbb\xbfrar"), TypedWord::Extension,
                                      &word),
             TypedWord::Unseen);
}

QTEST_GUILESS_MAIN(TestTypedWord)
#include "tst_typedword.moc"
