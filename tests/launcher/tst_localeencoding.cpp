// The user's encoding as the shell reads command lines and file names, in
// the C, UTF-8 and Latin-1 locales. The encoding is read once a process,
// from its environment, so each row runs this test's own program again in
// the row's locale, which calls LocaleEncoding and prints what it gave.

#include "localeencoding.h"
#include "testprocess.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstring>

namespace {

// One name serves three ends: the folder localedef writes the locale into, the value of LC_ALL in
// the child, and the mark by which a row is known to need that locale. QByteArray compares with it
// by content, not by pointer.
constexpr const char *Latin1 = "de_DE.ISO-8859-1";

// What the program run in a locale prints: one line a call, bytes in hex.
int printCalls(const char *call, const QByteArray &argument)
{
    // The call names match the ones the test slots give to inLocale. "codeset" and "decode" print
    // one line, "encode" prints four, and the slots check those counts.
    if (std::strcmp(call, "codeset") == 0) {
        std::printf("%s\n", LocaleEncoding::codeset().constData());
    } else if (std::strcmp(call, "encode") == 0) {
        // The argument is UTF-8 in every locale, so the text that goes in does not depend on the
        // encoding under test.
        const QString text = QString::fromUtf8(argument);
        bool ok = false;
        const QByteArray encoded = LocaleEncoding::encode(text, &ok);
        // The array starts with bytes in it, so the output shows whether appendEncoded kept them,
        // both when it succeeds and when it fails.
        QByteArray appended = "/dir/";
        const bool appendedOk = LocaleEncoding::appendEncoded(appended, text);
        // Hex keeps a NUL or a line break in the bytes from cutting the output. For "café" in
        // Latin-1 the lines are 636166e9, 1, 2f6469722f636166e9 and 1.
        std::printf("%s\n%d\n%s\n%d\n", encoded.toHex().constData(), int(ok),
                    appended.toHex().constData(), int(appendedOk));
    } else {
        std::printf("%s\n", LocaleEncoding::decode(argument).toUtf8().toHex().constData());
    }
    return 0;
}

} // namespace

// Runs each table row in a child process and compares the lines it prints with the row's columns.
// initTestCase first tries to build a Latin-1 locale in a temporary folder; the slots then call
// inLocale, which starts this same program with "--call", and main hands that to printCalls. Rows
// that need the Latin-1 locale are skipped when it could not be built.
class TestLocaleEncoding : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void codesetOfLocale_data();
    void codesetOfLocale();
    void encodeText_data();
    void encodeText();
    void decodeBytes_data();
    void decodeBytes();

private:
    // The lines that call prints, run in locale.
    QList<QByteArray> inLocale(const QByteArray &locale, const char *call,
                               const QByteArray &argument = QByteArray());

    // The children read the Latin-1 locale from here, so the folder has to last as long as the
    // test object.
    QTemporaryDir locales;
    bool haveLatin1 = false;
};

void TestLocaleEncoding::initTestCase()
{
    QVERIFY(locales.isValid());
    // localedef is the build machine's own, never emulated.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Only this copy loses the variable; inLocale takes a fresh copy of the environment and passes
    // it on to the children.
    environment.remove(QStringLiteral("EZX_TEST_EMULATOR"));
    // The output path holds a slash, so localedef writes a folder there and leaves the system's
    // locales alone. A status other than 0 leaves haveLatin1 false, which skips rows instead of
    // failing them.
    haveLatin1 = runTestProgram(QStringLiteral("localedef"),
                                {"-i", "de_DE", "-f", "ISO-8859-1",
                                 locales.filePath(QString::fromLatin1(Latin1))},
                                environment)
                         .status
            == 0;
}

QList<QByteArray> TestLocaleEncoding::inLocale(const QByteArray &locale, const char *call,
                                               const QByteArray &argument)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // With LOCPATH set, glibc no longer looks in the system's locale archive, so the other locales
    // are run without it.
    if (locale == Latin1)
        environment.insert(QStringLiteral("LOCPATH"), locales.path());
    // LC_ALL outranks LANG and the single LC_ variables, whatever the caller's environment holds.
    environment.insert(QStringLiteral("LC_ALL"), QString::fromLatin1(locale));
    // An empty argument is still passed, as an empty string, because main wants exactly four
    // arguments before it takes the call.
    const TestRun run = runTestProgramBytes(QCoreApplication::applicationFilePath(),
                                            {"--call", call, argument.toHex()}, environment);
    if (run.status != 0) {
        qWarning("the call in %s gave %d: %s", locale.constData(), run.status, run.err.constData());
        return {};
    }
    // The output ends in a line break, so the last piece of the split is empty and is dropped:
    // "UTF-8\n" gives "UTF-8" alone. A lone line break still counts as one empty line, which is
    // what decoding nothing prints.
    QList<QByteArray> lines = run.out.split('\n');
    lines.removeLast();
    return lines;
}

void TestLocaleEncoding::codesetOfLocale_data()
{
    QTest::addColumn<QByteArray>("locale");
    QTest::addColumn<QByteArray>("codeset");
    QTest::newRow("C: plain ASCII is taken as UTF-8") << QByteArray("C") << QByteArray("UTF-8");
    QTest::newRow("POSIX alike") << QByteArray("POSIX") << QByteArray("UTF-8");
    QTest::newRow("C.UTF-8") << QByteArray("C.UTF-8") << QByteArray("UTF-8");
    QTest::newRow("Latin-1") << QByteArray(Latin1) << QByteArray("ISO-8859-1");
    QTest::newRow("a locale not installed: UTF-8")
            << QByteArray("xx_YY.NOSUCH") << QByteArray("UTF-8");
}

void TestLocaleEncoding::codesetOfLocale()
{
    QFETCH(QByteArray, locale);
    if (locale == Latin1 && !haveLatin1)
        QSKIP("localedef cannot make a Latin-1 locale here");
    QFETCH(QByteArray, codeset);
    // Comparing whole lists also catches extra lines, and the empty list that inLocale returns for
    // a failed child.
    QCOMPARE(inLocale(locale, "codeset"), QList<QByteArray>{codeset});
}

void TestLocaleEncoding::encodeText_data()
{
    QTest::addColumn<QByteArray>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes"); // what encode() gives
    QTest::addColumn<bool>("ok");

    const QString acute300 = QString(300, QChar(0xe9));
    for (const QByteArray locale : {"C", "C.UTF-8"}) {
        // The locale goes into the row's name to keep the names distinct over both rounds. The
        // lambda returns a pointer because a plain auto return would try to copy the row object.
        auto row = [&](const char *name) {
            return &QTest::newRow(qPrintable(
                    QStringLiteral("%1 (%2)").arg(QLatin1String(name), QLatin1String(locale))));
        };
        *row("accent") << locale << QStringLiteral("café") << QByteArray("caf\xc3\xa9") << true;
        *row("euro sign") << locale << QStringLiteral("5 €") << QByteArray("5 \xe2\x82\xac")
                          << true;
        *row("nothing") << locale << QString() << QByteArray() << true;
    }
    QTest::newRow("Latin-1: accent is one byte")
            << QByteArray(Latin1) << QStringLiteral("café") << QByteArray("caf\xe9") << true;
    // The literal is split because a hex escape takes every hex digit that follows: "\xdfe" would
    // be read as one escape.
    QTest::newRow("Latin-1: sharp s") << QByteArray(Latin1) << QStringLiteral("Straße")
                                      << QByteArray("Stra\xdf"
                                                    "e")
                                      << true;
    QTest::newRow("Latin-1: past one buffer of conversion")
            << QByteArray(Latin1) << acute300 << QByteArray(300, '\xe9') << true;
    // The length is given because QByteArray would otherwise stop at the NUL and hold only "a".
    QTest::newRow("Latin-1: a NUL stays")
            << QByteArray(Latin1) << QString(QStringLiteral("a")) + QChar(0) + QStringLiteral("b")
            << QByteArray("a\0b", 3) << true;
    QTest::newRow("Latin-1: no euro sign, as far as it went")
            << QByteArray(Latin1) << QStringLiteral("a€b") << QByteArray("a") << false;
    QTest::newRow("Latin-1: no euro sign at the start")
            << QByteArray(Latin1) << QStringLiteral("€") << QByteArray() << false;
    QTest::newRow("Latin-1: past a buffer, then no form")
            << QByteArray(Latin1) << acute300 + QStringLiteral("€") << QByteArray(300, '\xe9')
            << false;
}

// appendEncoded() gives the same bytes after what it is given, or leaves
// it as it was.
void TestLocaleEncoding::encodeText()
{
    QFETCH(QByteArray, locale);
    if (locale == Latin1 && !haveLatin1)
        QSKIP("localedef cannot make a Latin-1 locale here");
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, ok);
    const QList<QByteArray> lines = inLocale(locale, "encode", text.toUtf8());
    // This stops the slot before the at() calls below when the child failed and the list is empty.
    QCOMPARE(lines.size(), 4);
    QCOMPARE(QByteArray::fromHex(lines.at(0)), bytes);
    QCOMPARE(lines.at(1), QByteArray(ok ? "1" : "0"));
    // On failure the two calls differ: for "a€b" encode gives "a", while the appended array has to
    // be "/dir/" and not "/dir/a".
    QCOMPARE(QByteArray::fromHex(lines.at(2)), ok ? "/dir/" + bytes : QByteArray("/dir/"));
    QCOMPARE(lines.at(3), QByteArray(ok ? "1" : "0"));
}

void TestLocaleEncoding::decodeBytes_data()
{
    QTest::addColumn<QByteArray>("locale");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("UTF-8: accent")
            << QByteArray("C.UTF-8") << QByteArray("caf\xc3\xa9") << QStringLiteral("café");
    // 0xe9 opens a three-byte sequence in UTF-8 and nothing follows it, so it becomes one U+FFFD.
    QTest::newRow("UTF-8: a Latin-1 byte is shown as a replacement")
            << QByteArray("C.UTF-8") << QByteArray("caf\xe9") << QStringLiteral("caf\ufffd");
    QTest::newRow("C: as UTF-8") << QByteArray("C") << QByteArray("caf\xc3\xa9")
                                 << QStringLiteral("café");
    QTest::newRow("Latin-1: one byte")
            << QByteArray(Latin1) << QByteArray("caf\xe9") << QStringLiteral("café");
    // Latin-1 maps each byte to the character of the same number: 0xc3 is Ã and 0xa9 is ©.
    QTest::newRow("Latin-1: UTF-8 bytes read as two characters")
            << QByteArray(Latin1) << QByteArray("caf\xc3\xa9") << QStringLiteral("cafÃ©");
    QTest::newRow("Latin-1: past one buffer of conversion")
            << QByteArray(Latin1) << QByteArray(300, '\xe9') << QString(300, QChar(0xe9));
    QTest::newRow("Latin-1: nothing") << QByteArray(Latin1) << QByteArray() << QString();
}

void TestLocaleEncoding::decodeBytes()
{
    QFETCH(QByteArray, locale);
    if (locale == Latin1 && !haveLatin1)
        QSKIP("localedef cannot make a Latin-1 locale here");
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    const QList<QByteArray> lines = inLocale(locale, "decode", bytes);
    QCOMPARE(lines.size(), 1);
    QCOMPARE(QString::fromUtf8(QByteArray::fromHex(lines.at(0))), text);
}

int main(int argc, char **argv)
{
    // This has to come before qExec, which would take "--call" for an option of its own. On Unix,
    // creating QCoreApplication sets the process's locale from the environment, and that happens
    // before printCalls runs.
    if (argc == 4 && std::strcmp(argv[1], "--call") == 0) {
        QCoreApplication app(argc, argv);
        return printCalls(argv[2], QByteArray::fromHex(argv[3]));
    }
    QCoreApplication app(argc, argv);
    TestLocaleEncoding test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_localeencoding.moc"
