// The real corvane binary's commands on small phone trees: the files they
// leave, byte for byte, what they print, line for line, and their exit
// status, refusals included.

#include "sanitizers.h"
#include "testfiles.h"
#include "testlocale.h"
#include "testprocess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <utility>
#include <cstdlib>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Path of the program under test. initTestCase sets it before the test functions run, and they
// only read it.
QString corvane;

// Both prefixes end in a slash, so an entry is written as the prefix and a bare name.
const QByteArray cardDir = "Directory = ../../mmc/mmca1/.system/QTDownLoad/";
const QByteArray phoneDir = "Directory = ../../ezxlocal/download/mystuff/.system/QTDownLoad/";
// A claim takes its type from the header two lines above its AppID line, so the order of these
// lines matters. The blank line ends the section.
const QByteArray claims = "[application/x-gamma]\nAppList = {3333};\nAppID = {3333}\n\n";
// text/plain has no claim in the files, which the rows about txt rely on; application/x-gamma is
// the type of Gamma.
const QByteArray types = "text/plain txt\napplication/x-gamma gam\n";
// What a first type for Beta with the description abc appends to the claims file: the type is
// named application/x- and the description.
const QByteArray betaSection = "[application/x-abc]\nAppList = {2222};\nAppID = {2222}\n\n";

// The refusal without a final line feed: commands() adds the line about --help itself, and
// typedBytes_data appends tryHelp.
QByteArray wordRule(const char *what)
{
    return "corvane: " + QByteArray(what)
            + " is one word without blanks, tabs, \"/\" or invisible characters, and not \".\" or "
              "\"..\"";
}

// Alpha (1111) and Beta (2222) on the card, Gamma (3333) in the phone,
// which claims application/x-gamma.
struct Phone
{
    // Deletes the tree when the Phone goes out of scope, so one row's files cannot reach the next.
    QTemporaryDir dir;
    QString root() const { return dir.path(); }
    // The name is appended as it is. An empty one gives the folder with its trailing slash, and
    // one that begins with "../" leads out of the folder, as the card registry's row in
    // hugeFilesUnderAnAddressSpaceLimit_data does.
    QString am(const char *name) const
    {
        return root() + QStringLiteral("/ezxlocal/download/appwrite/am/") + QLatin1String(name);
    }
    // Writes the two registries, the claims and the types, and stops with false at the first that
    // fails. A test that needs another card registry passes its text; the phone's is fixed here
    // and has to be overwritten afterwards.
    bool make(const QByteArray &userMime, const QByteArray &mimeTypes,
              const QByteArray &card = "AppID = {1111}\n" + cardDir + "Alpha\nAppID = {2222}\n"
                      + cardDir + "Beta\n")
    {
        return dir.isValid() && writeFile(root() + "/mmc/mmca1/.system/java/CardRegistry", card)
                && writeFile(am("UserRegistry"), "AppID = {3333}\n" + phoneDir + "Gamma\n")
                && writeFile(am("UserMime"), userMime) && writeFile(am("mime.types"), mimeTypes);
    }
};

} // namespace

// Each test builds a phone tree, runs the binary as a child process on it, and compares both
// output streams, the exit status and the files left behind. Status 0 means done, 1 refused or a
// problem found, 2 a usage error and 3 not confirmed; TestRun adds -1 for a child that was killed,
// timed out or did not start.
class TestCommandLine : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void commands_data();
    void commands();
    void unreadableFileRefusesAndWritesNothing_data();
    void unreadableFileRefusesAndWritesNothing();
    void undoOfTheLastChange();
    void dryRunAppliedByPatch_data();
    void dryRunAppliedByPatch();
    void hugeFilesUnderAnAddressSpaceLimit_data();
    void hugeFilesUnderAnAddressSpaceLimit();
    void rootNamedInLatin1();
    void badRoot();
    void typedBytes_data();
    void typedBytes();
    void checkUnderAnAddressSpaceLimit();
    void notConfirmed_data();
    void notConfirmed();
    void waitsForTheLock_data();
    void waitsForTheLock();
    void droppedRecordIsSaid_data();
    void droppedRecordIsSaid();
    void recoverClearsPlantedNames();
    void noRegistry_data();
    void noRegistry();
    void registriesListingNoOne();
    void nameOfSeveral();
    void listShowsBytesEscaped();
    void windowOptions_data();
    void windowOptions();
    void commandsOpenNoDisplay_data();
    void commandsOpenNoDisplay();
};

void TestCommandLine::initTestCase()
{
    // When the variable is unset the path is empty, which is not executable either, so the check
    // below catches both. Once initTestCase fails, Qt Test runs none of the test functions.
    corvane = qEnvironmentVariable("CORVANE_BINARY");
    QVERIFY2(QFileInfo(corvane).isExecutable(), "CORVANE_BINARY names no program");
}

void TestCommandLine::commands_data()
{
    QTest::addColumn<QByteArray>("userMime");
    QTest::addColumn<QByteArray>("mimeTypes");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    // ROOT stands for the phone's root; a usage error (status 2) is its
    // one line of reason then "Try 'corvane --help'.".
    QTest::addColumn<QByteArray>("out");
    // The first line of standard error without its line feed; commands() completes it. Empty means
    // that nothing at all may be written there.
    QTest::addColumn<QByteArray>("stderrFirst");
    // The two files as they must be afterwards, byte for byte. Rows that refuse, query or dry-run
    // repeat the input here.
    QTest::addColumn<QByteArray>("userAfter");
    QTest::addColumn<QByteArray>("mimeAfter");

    const QByteArray typesPath = "ROOT/ezxlocal/download/appwrite/am/mime.types";
    const QByteArray claimsPath = "ROOT/ezxlocal/download/appwrite/am/UserMime";

    // The card's applications come before the phone's. Alpha and Beta have no claim, so both their
    // type and their extensions are "-".
    QTest::newRow("list") << claims << types << QStringList{"--list"} << 0
                          << QByteArray("1111\tAlpha\tcard\t-\t-\n2222\tBeta\tcard\t-\t-\n"
                                        "3333\tGamma\tphone\tapplication/x-gamma\tgam\n")
                          << QByteArray() << claims << types;
    // Beta has no type yet, so both files grow: a section for the claim and a line for the type.
    QTest::newRow("add: new type in both files")
            << claims << types << QStringList{"--add", "2222", "xyz", "--description", "abc"} << 0
            << typesPath + ": xyz added to application/x-abc\n"
            << QByteArray() << claims + betaSection << types + "application/x-abc xyz\n";
    // Gamma's claim exists already, so only the types table changes, and the extension is appended
    // to the line of its type.
    QTest::newRow("add: existing type, leading dot dropped")
            << claims << types << QStringList{"--add", "3333", ".g2"} << 0
            << typesPath + ": g2 added to application/x-gamma\n"
            << QByteArray() << claims << QByteArray("text/plain txt\napplication/x-gamma gam g2\n");
    // Also covers the form with "=", where the option and its word are one argument.
    QTest::newRow("add: description of an application that has a type is not used")
            << claims << types << QStringList{"--add", "3333", "g2", "--description=other"} << 0
            << typesPath + ": g2 added to application/x-gamma\n"
            << QByteArray() << claims << QByteArray("text/plain txt\napplication/x-gamma gam g2\n");
    // Status 2 although the command line alone cannot show it: that Beta has no type comes out of
    // the phone's files.
    QTest::newRow("add: no type and no description is a usage error")
            << claims << types << QStringList{"--add", "2222", "xyz"} << 2 << QByteArray()
            << QByteArray(
                       "corvane: the application has no file type yet: --description WORD names it")
            << claims << types;
    QTest::newRow("add: extension already listed")
            << claims << types << QStringList{"--add", "3333", "gam"} << 1 << QByteArray()
            << "corvane: " + typesPath + ": application/x-gamma already lists gam; nothing written"
            << claims << types;
    // The description gamma would make application/x-gamma, the type Gamma claims; Beta is not
    // quietly given a share in it.
    QTest::newRow("add: type name taken")
            << claims << types << QStringList{"--add", "2222", "xyz", "--description", "gamma"} << 1
            << QByteArray()
            << "corvane: " + typesPath
                    + ": the type application/x-gamma already exists; nothing written"
            << claims << types;
    QTest::newRow("add: listed under another type")
            << claims << types << QStringList{"--add", "3333", "txt"} << 1 << QByteArray()
            << "corvane: " + typesPath
                    + ": text/plain already lists txt; --force adds it all the same"
            << claims << types;
    QTest::newRow("add --force: listed under another type")
            << claims << types << QStringList{"--add", "--force", "3333", "txt"} << 0
            << typesPath
                    + ": txt added to application/x-gamma\n"
                      "text/plain still opens .txt files: its type comes first\n"
            << QByteArray() << claims
            << QByteArray("text/plain txt\napplication/x-gamma gam txt\n");
    // Both registries are named in the message, since either one could have listed the
    // application.
    QTest::newRow("add: unregistered application")
            << claims << types << QStringList{"--add", "9999", "xyz", "--description", "q"} << 1
            << QByteArray()
            << QByteArray("corvane: 9999: no registry lists this application "
                          "(ROOT/mmc/mmca1/.system/java/CardRegistry, "
                          "ROOT/ezxlocal/download/appwrite/am/UserRegistry)")
            << claims << types;
    // The argument reaches the program as one string with its blanks, as no shell stands between
    // to split it. Written to the table it would read as three extensions.
    QTest::newRow("add: extension with blanks")
            << claims << types << QStringList{"--add", "3333", "t x t"} << 2 << QByteArray()
            << wordRule("an extension") << claims << types;
    QTest::newRow("add: description with a slash")
            << claims << types << QStringList{"--add", "2222", "xyz", "--description", "a/b"} << 2
            << QByteArray() << wordRule("a description") << claims << types;
    QTest::newRow("add: missing extension")
            << claims << types << QStringList{"--add", "3333"} << 2 << QByteArray()
            << QByteArray("corvane: wrong number of arguments: --add takes APP and EXT") << claims
            << types;
    QTest::newRow("history: an argument")
            << claims << types << QStringList{"--history", "3"} << 2 << QByteArray()
            << QByteArray("corvane: wrong number of arguments: --history takes no argument")
            << claims << types;
    QTest::newRow("unknown option")
            << claims << types << QStringList{"--list", "--verbose"} << 2 << QByteArray()
            << QByteArray("corvane: unknown option --verbose") << claims << types;
    // The type keeps its line without an extension, and Gamma's claim on it stays, so the claims
    // file is unchanged.
    QTest::newRow("remove: the extension goes, the line stays")
            << claims << types << QStringList{"--remove", "3333", "gam"} << 0
            << typesPath + ": gam taken off application/x-gamma\n"
            << QByteArray() << claims << QByteArray("text/plain txt\napplication/x-gamma\n");
    QTest::newRow("remove: not listed")
            << claims << types << QStringList{"--remove", "3333", "zzz"} << 1 << QByteArray()
            << "corvane: " + typesPath + ": application/x-gamma does not list zzz; nothing written"
            << claims << types;
    // The message names the claims file, not the types table: that is where Beta has no entry.
    QTest::newRow("remove: no type")
            << claims << types << QStringList{"--remove", "2222", "txt"} << 1 << QByteArray()
            << "corvane: " + claimsPath + ": 2222 claims no file type; nothing written" << claims
            << types;
    // Nothing to report means no output on either stream, and status 0.
    QTest::newRow("check: clean") << claims << types << QStringList{"--check"} << 0 << QByteArray()
                                  << QByteArray() << claims << types;

    const QByteArray badClaims = "AppID = {1111}\n" // line 1: no header
                                 "[application/x-lost]\nAppList = {2222};\nAppID = {2222}\n"
                                 "[application/x-ghost]\nAppList = {7777};\nAppID = {7777}\n"
                                 "AppID = {3333\n";
    const QByteArray badTypes = "text/plain txt\n"
                                "application/x-ghost txt gh gh\n"
                                "  indented\n"
                                "# comment\n";
    QTest::newRow("check: every kind of problem")
            << badClaims << badTypes << QStringList{"--check"} << 1
            << typesPath
                    + ":2: extension txt is listed under application/x-ghost and under text/plain "
                      "(line 1)\n"
                    + typesPath + ":2: extension gh twice on the line of application/x-ghost\n"
                    + typesPath + ":3: not a line of a type:   indented\n" + claimsPath
                    + ":1: the claim of 1111 has no header two lines above it (no usable type)\n"
                    + claimsPath + ":8: AppID line without its closing brace\n" + claimsPath
                    + ":4: the claim of 2222 is on application/x-lost, which mime.types has no "
                      "line for\n"
                    + claimsPath + ":7: the claim of 7777 names an application no registry lists\n"
            << QByteArray() << badClaims << badTypes;

    // What is typed: a wrong option never opens the window, and is named.
    for (const char *option : {"--lsit", "-l", "--jsno"})
        QTest::newRow(qPrintable(QStringLiteral("usage: %1").arg(option)))
                << claims << types << QStringList{option} << 2 << QByteArray()
                << "corvane: unknown option " + QByteArray(option) << claims << types;
    QTest::newRow("usage: --description without its word")
            << claims << types << QStringList{"--add", "2222", "xyz", "--description"} << 2
            << QByteArray() << QByteArray("corvane: --description needs a word") << claims << types;
    // Taken as the word, --force would name a type application/x---force and the forcing would be
    // lost.
    QTest::newRow("usage: --description takes no option for its word")
            << claims << types << QStringList{"--add", "2222", "xyz", "--description", "--force"}
            << 2 << QByteArray() << QByteArray("corvane: --description needs a word, not --force")
            << claims << types;
    QTest::newRow("usage: two commands")
            << claims << types << QStringList{"--list", "--check"} << 2 << QByteArray()
            << QByteArray("corvane: one command at a time") << claims << types;
    QTest::newRow("usage: --root without its folder")
            << claims << types << QStringList{"--list", "--root"} << 2 << QByteArray()
            << QByteArray("corvane: --root needs a directory") << claims << types;
    QTest::newRow("usage: an empty AppID")
            << claims << types << QStringList{"--add", "", "xyz"} << 2 << QByteArray()
            << QByteArray("corvane: an empty AppID names no application") << claims << types;
    // The braces come off first, so this ends as the empty AppID of the row above.
    QTest::newRow("usage: empty braces")
            << claims << types << QStringList{"--remove", "{}", "xyz"} << 2 << QByteArray()
            << QByteArray("corvane: an empty AppID names no application") << claims << types;
    // Neither holds a blank, a tab or a slash, so only the last clause of the rule refuses them.
    for (const char *dots : {".", ".."})
        QTest::newRow(qPrintable(QStringLiteral("usage: the extension %1").arg(dots)))
                << claims << types << QStringList{"--add", "3333", dots} << 2 << QByteArray()
                << wordRule("an extension") << claims << types;
    QTest::newRow("usage: a description of dots")
            << claims << types << QStringList{"--add", "2222", "xyz", "--description", ".."} << 2
            << QByteArray() << wordRule("a description") << claims << types;
    // None of these is an ASCII blank or a tab, so a check for those two alone would let them
    // through.
    for (const auto &[name, invisible] :
         {std::pair{"no-break space", 0xa0}, std::pair{"line separator", 0x2028},
          std::pair{"byte-order mark", 0xfeff}}) {
        // Each code point fits in one UTF-16 unit, so a single QChar holds it. It stands between
        // letters, where trimming the ends would not remove it.
        const QString typed = QStringLiteral("ra") + QChar(invisible) + QStringLiteral("r");
        QTest::newRow(qPrintable(QStringLiteral("usage: an extension with a %1").arg(name)))
                << claims << types << QStringList{"--add", "3333", typed} << 2 << QByteArray()
                << wordRule("an extension") << claims << types;
        QTest::newRow(qPrintable(QStringLiteral("usage: a description with a %1").arg(name)))
                << claims << types << QStringList{"--add", "2222", "xyz", "--description", typed}
                << 2 << QByteArray() << wordRule("a description") << claims << types;
    }

    // AppIDs as users have them.
    QTest::newRow("add: AppID in braces")
            << claims << types << QStringList{"--add", "{3333}", "g2"} << 0
            << typesPath + ": g2 added to application/x-gamma\n"
            << QByteArray() << claims << QByteArray("text/plain txt\napplication/x-gamma gam g2\n");
    // An application may be given by its name; Gamma leads to 3333 and the result is the same as
    // with the AppID.
    QTest::newRow("add: the application's name")
            << claims << types << QStringList{"--add", "Gamma", "g2"} << 0
            << typesPath + ": g2 added to application/x-gamma\n"
            << QByteArray() << claims << QByteArray("text/plain txt\napplication/x-gamma gam g2\n");
    QTest::newRow("remove: the application's name")
            << claims << types << QStringList{"--remove", "Gamma", "gam"} << 0
            << typesPath + ": gam taken off application/x-gamma\n"
            << QByteArray() << claims << QByteArray("text/plain txt\napplication/x-gamma\n");
    // The line feed is shown as \x0a, which keeps the message on one line. The status is 1, not 2:
    // such an AppID is looked up and not found, rather than refused as a word.
    QTest::newRow("add: a line feed in the AppID is never printed raw")
            << claims << types << QStringList{"--add", "33\n33", "g2"} << 1 << QByteArray()
            << QByteArray("corvane: 33\\x0a33: no registry lists this application "
                          "(ROOT/mmc/mmca1/.system/java/CardRegistry, "
                          "ROOT/ezxlocal/download/appwrite/am/UserRegistry)")
            << claims << types;

    // Queries.
    QTest::newRow("list APP: one row")
            << claims << types << QStringList{"--list", "Gamma"} << 0
            << QByteArray("3333\tGamma\tphone\tapplication/x-gamma\tgam\n") << QByteArray()
            << claims << types;
    QTest::newRow("list APP: unknown application")
            << claims << types << QStringList{"--list", "Delta"} << 1 << QByteArray()
            << QByteArray("corvane: Delta: no registry lists this application "
                          "(ROOT/mmc/mmca1/.system/java/CardRegistry, "
                          "ROOT/ezxlocal/download/appwrite/am/UserRegistry)")
            << claims << types;
    const QByteArray twoGammas = "[application/x-gamma]\nAppList = {3333};\nAppID = {3333}\n\n"
                                 "[application/x-gamma]\nAppList = {2222};\nAppID = {2222}\n";
    // The answer comes first, then its chain: the line that lists gam, other lines that list it,
    // and each claim on the deciding type followed by its registry entry. Gamma wins over Beta
    // because its claim comes first in the file.
    QTest::newRow("which: the chain and every competing line")
            << twoGammas << QByteArray("application/x-gamma gam\ntext/x-other gam\n")
            << QStringList{"--which", "gam"} << 0
            << "gam: Gamma (application/x-gamma)\n" + typesPath + ":1: application/x-gamma gam\n"
                    + typesPath + ":2: text/x-other gam  (also lists it; the first line decides)\n"
                    + claimsPath + ":3: AppID = {3333}\n"
                    + "ROOT/ezxlocal/download/appwrite/am/UserRegistry:1: AppID = {3333} (Gamma)\n"
                    + claimsPath + ":7: AppID = {2222}\n"
                    + "ROOT/mmc/mmca1/.system/java/CardRegistry:3: AppID = {2222} (Beta)\n"
            << QByteArray() << twoGammas
            << QByteArray("application/x-gamma gam\ntext/x-other gam\n");
    QTest::newRow("which: no line lists it")
            << claims << types << QStringList{"--which", "zzz"} << 1 << QByteArray()
            << "corvane: " + typesPath + ": no line lists zzz" << claims << types;
    // Half an answer uses both streams: the line that lists txt goes to standard output, the
    // reason why nothing opens it to standard error, and the status is 1.
    QTest::newRow("which: listed, claimed by nobody registered")
            << claims << types << QStringList{"--which", "txt"} << 1
            << typesPath + ":1: text/plain txt\n"
            << QByteArray("corvane: no registered application claims text/plain, the type of txt")
            << claims << types;

    // A broken header is no type.
    const QByteArray junkHeader = "junk\nAppList = {3333};\nAppID = {3333}\n";
    // A claim whose header cannot be read is no reason to fail a listing; the application is shown
    // as if it had no type.
    QTest::newRow("list: a claim under a broken header has no type")
            << junkHeader << types << QStringList{"--list", "3333"} << 0
            << QByteArray("3333\tGamma\tphone\t-\t-\n") << QByteArray() << junkHeader << types;
    QTest::newRow("add: a claim under a broken header writes nothing")
            << junkHeader << types << QStringList{"--add", "3333", "rar"} << 1 << QByteArray()
            << "corvane: " + claimsPath + ": the claim on line 3 names no usable type" << junkHeader
            << types;
    QTest::newRow("check: names the broken header's line")
            << junkHeader << types << QStringList{"--check"} << 1
            << claimsPath
                    + ":1: not a [type] header, so the claim of 3333 on line 3 has no usable type: "
                      "junk\n"
            << QByteArray() << junkHeader << types;

    // --check finds repeats, each with its line.
    const QByteArray repeats = "text/plain txt\napplication/x-gamma gam MD\ntext/plain md\n"
                               "application/x-gamma gam\n";
    QTest::newRow("check: a type on two lines, an extension on two lines, case")
            << claims << repeats << QStringList{"--check"} << 1
            << typesPath + ":3: type text/plain has a line already (line 1)\n" + typesPath
                    + ":3: warning: extension md differs only in case from MD (line 2)\n"
                    + typesPath + ":4: type application/x-gamma has a line already (line 2)\n"
                    + typesPath + ":4: extension gam on two lines of application/x-gamma (line 2)\n"
            << QByteArray() << claims << repeats;
    const QByteArray repeated = "a/b x x x x x\n";
    // x stands five times; the first is no repeat, so four are counted. The gh of the earlier row
    // is repeated once and gets no count.
    QTest::newRow("check: one problem repeated on a line is one line with its count")
            << claims << types + repeated << QStringList{"--check"} << 1
            << typesPath + ":3: extension x twice on the line of a/b (4 times)\n"
            << QByteArray() << claims << types + repeated;

    // Dry runs write nothing and print the change as a unified diff.
    QTest::newRow("dry run: add a new type")
            << claims << types
            << QStringList{"--add", "Beta", "xyz", "--description", "abc", "--dry-run"} << 0
            << "--- " + typesPath + "\n+++ " + typesPath
                    + "\n@@ -1,2 +1,3 @@\n text/plain txt\n"
                      " application/x-gamma gam\n+application/x-abc xyz\n"
                      "--- "
                    + claimsPath + "\n+++ " + claimsPath
                    + "\n@@ -2,3 +2,7 @@\n"
                      " AppList = {3333};\n AppID = {3333}\n \n+[application/x-abc]\n"
                      "+AppList = {2222};\n+AppID = {2222}\n+\n"
            << QByteArray() << claims << types;
    // The hunk covers the whole table of two lines. The type's line appears as taken out and put
    // back without gam, so both counts stay 2.
    QTest::newRow("dry run: remove")
            << claims << types << QStringList{"--dry-run", "--remove", "3333", "gam"} << 0
            << "--- " + typesPath + "\n+++ " + typesPath
                    + "\n@@ -1,2 +1,2 @@\n text/plain txt\n"
                      "-application/x-gamma gam\n+application/x-gamma\n"
            << QByteArray() << claims << types;
    // The marker belongs to the old line alone: the rewritten line ends in a line feed, which
    // patch needs to know to match the old file.
    QTest::newRow("dry run: a last line without its line feed")
            << claims << QByteArray("application/x-gamma gam")
            << QStringList{"--dry-run", "--add", "3333", "g2"} << 0
            << "--- " + typesPath + "\n+++ " + typesPath
                    + "\n@@ -1,1 +1,1 @@\n"
                      "-application/x-gamma gam\n\\ No newline at end of "
                      "file\n+application/x-gamma gam g2\n"
            << QByteArray() << claims << QByteArray("application/x-gamma gam");
    // A dry run makes the same checks as the command, with the same message and status.
    QTest::newRow("dry run: refused as the command is")
            << claims << types << QStringList{"--dry-run", "--add", "3333", "gam"} << 1
            << QByteArray()
            << "corvane: " + typesPath + ": application/x-gamma already lists gam; nothing written"
            << claims << types;
    QTest::newRow("dry run: nothing to undo")
            << claims << types << QStringList{"--undo", "--dry-run"} << 1 << QByteArray()
            << QByteArray("corvane: ROOT/ezxlocal/download/appwrite/am/: nothing to undo") << claims
            << types;
    // --list changes no file, so there is no change for --dry-run to show.
    QTest::newRow("usage: --dry-run with --list")
            << claims << types << QStringList{"--list", "--dry-run"} << 2 << QByteArray()
            << QByteArray("corvane: --dry-run goes with --add, --remove, --default or --undo")
            << claims << types;
}

void TestCommandLine::commands()
{
    QFETCH(QByteArray, userMime);
    QFETCH(QByteArray, mimeTypes);
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, stderrFirst);
    QFETCH(QByteArray, userAfter);
    QFETCH(QByteArray, mimeAfter);
    // A new tree for each row, since many commands change the files.
    Phone phone;
    QVERIFY(phone.make(userMime, mimeTypes));
    // --root is put in front for every row, so the table holds only the arguments it is about.
    const TestRun run = runTestProgram(corvane, QStringList{"--root", phone.root()} + arguments);
    const QByteArray root = QFile::encodeName(phone.root());
    // The temporary folder has another name in each run, so its path is replaced before comparing.
    // The replacement is made on a copy because replace() changes the array it is called on.
    QCOMPARE(QByteArray(run.out).replace(root, "ROOT"), out);
    QByteArray err = stderrFirst;
    // Only status 2 is followed by the pointer to --help; a refusal with status 1 ends after its
    // reason.
    if (!err.isEmpty())
        err += status == 2 ? "\nTry 'corvane --help'.\n" : "\n";
    QCOMPARE(QByteArray(run.err).replace(root, "ROOT"), err);
    // Compared after the streams: the first failed QCOMPARE ends the function, so a wrong message
    // is shown rather than just a wrong number.
    QCOMPARE(run.status, status);
    QCOMPARE(readFile(phone.am("UserMime")), userAfter);
    QCOMPARE(readFile(phone.am("mime.types")), mimeAfter);
    // The working files of a commit must be gone however the command ended.
    for (const char *left : {"tempmime", "tempuser", ".corvane.journal"})
        QVERIFY2(!QFileInfo::exists(phone.am(left)), left);
}

// Apply decides on one reading of both files: a file that cannot be read
// refuses, whatever an earlier look at it found.
void TestCommandLine::unreadableFileRefusesAndWritesNothing_data()
{
    QTest::addColumn<QString>("unreadable");
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("claims file, existing type") << "UserMime" << QStringList{"--add", "3333", "qq"};
    QTest::newRow("claims file, new type")
            << "UserMime" << QStringList{"--add", "2222", "qq", "--description", "abc"};
    QTest::newRow("types table") << "mime.types" << QStringList{"--add", "3333", "qq"};
    QTest::newRow("types table, remove") << "mime.types" << QStringList{"--remove", "3333", "gam"};
}

void TestCommandLine::unreadableFileRefusesAndWritesNothing()
{
    QFETCH(QString, unreadable);
    QFETCH(QStringList, arguments);
    Phone phone;
    QVERIFY(phone.make(claims, types));
    // A directory in its place cannot be read, even by root.
    const QString path = phone.am(unreadable.toUtf8().constData());
    // The file has to go first, because mkdir cannot make a folder where a file stands.
    QVERIFY(QFile::remove(path));
    QVERIFY(QDir().mkdir(path));
    const TestRun run = runTestProgram(corvane, QStringList{"--root", phone.root()} + arguments);
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.contains(QFile::encodeName(path) + ": not a regular file"), run.err);
    // The refusal must leave the folder in place too, neither removed nor replaced by a new file.
    QVERIFY(QFileInfo(path).isDir());
    // The file that can still be read must be unchanged. The row for a new type needs this most:
    // its change covers both files, so writing one before the other was read would show here.
    const QString other = unreadable == "UserMime" ? phone.am("mime.types") : phone.am("UserMime");
    QCOMPARE(readFile(other), unreadable == "UserMime" ? types : claims);
}

void TestCommandLine::undoOfTheLastChange()
{
    Phone phone;
    QVERIFY(phone.make(claims, types));
    // Put in front of each command below, so they all work on the same tree, one after the other;
    // each step relies on the state the one before it left.
    const QStringList root{"--root", phone.root()};
    const QByteArray dir = QFile::encodeName(phone.root()) + "/ezxlocal/download/appwrite/am";

    // No change has been made yet, so there is no record, and Undo refuses with status 1.
    TestRun run = runTestProgram(corvane, root + QStringList{"--undo"});
    QCOMPARE(run.status, 1);
    QCOMPARE(run.err, "corvane: " + dir + "/: nothing to undo\n");

    // This add changes both files, so the Undo after it has to bring back both.
    QCOMPARE(runTestProgram(corvane,
                            root + QStringList{"--add", "2222", "xyz", "--description", "abc"})
                     .status,
             0);
    run = runTestProgram(corvane, root + QStringList{"--undo"});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, dir + "/: the last change is undone\n");
    QCOMPARE(readFile(phone.am("UserMime")), claims);
    QCOMPARE(readFile(phone.am("mime.types")), types);
    // A dry run of Undo shows the change back and leaves the record.
    QCOMPARE(runTestProgram(corvane,
                            root + QStringList{"--add", "2222", "xyz", "--description", "abc"})
                     .status,
             0);
    run = runTestProgram(corvane, root + QStringList{"--undo", "--dry-run"});
    QCOMPARE(run.status, 0);
    // Three lines become two: the diff runs from the file as it is now to the file as it was
    // before the add.
    QVERIFY2(run.out.startsWith("--- " + dir + "/mime.types\n+++ " + dir
                                + "/mime.types\n@@ -1,3 +1,2 @@\n"),
             run.out);
    QVERIFY(run.out.contains("\n-application/x-abc xyz\n"));
    QCOMPARE(readFile(phone.am("mime.types")), types + "application/x-abc xyz\n");
    // Succeeds only because the dry run left the record in place.
    QCOMPARE(runTestProgram(corvane, root + QStringList{"--undo"}).status, 0);
    // One level: a second Undo has nothing left.
    QCOMPARE(runTestProgram(corvane, root + QStringList{"--undo"}).status, 1);

    // A change by another program since keeps that program's change.
    QCOMPARE(runTestProgram(corvane, root + QStringList{"--remove", "3333", "gam"}).status, 0);
    // Stands for an edit by some other program after the change that --remove recorded.
    QVERIFY(writeFile(phone.am("mime.types"), "text/plain txt\napplication/x-gamma other\n"));
    run = runTestProgram(corvane, root + QStringList{"--undo"});
    QCOMPARE(run.status, 1);
    QCOMPARE(run.err,
             "corvane: " + dir + "/mime.types: changed since the last change; not undone\n");
    // Undo would have put the older content over the line with "other"; refusing keeps it.
    QCOMPARE(readFile(phone.am("mime.types")),
             QByteArray("text/plain txt\napplication/x-gamma other\n"));
}

// What a dry run prints, applied by patch, leaves what the command itself
// writes: a file the change makes or removes too (/dev/null on its side).
void TestCommandLine::dryRunAppliedByPatch_data()
{
    QTest::addColumn<bool>("withFiles"); // the association files are there at first
    QTest::addColumn<QStringList>("before"); // a command run first, on both phones
    QTest::addColumn<QStringList>("command");
    const QStringList first{"--add", "2222", "xyz", "--description", "abc"};
    QTest::newRow("a first change makes both files") << false << QStringList() << first;
    // Neither file existed before the first change, so undoing it means removing them, not
    // emptying them.
    QTest::newRow("undo of the first change removes both")
            << false << first << QStringList{"--undo"};
    QTest::newRow("undo of a change") << true << first << QStringList{"--undo"};
    QTest::newRow("remove") << true << QStringList() << QStringList{"--remove", "3333", "gam"};
}

void TestCommandLine::dryRunAppliedByPatch()
{
    QFETCH(bool, withFiles);
    QFETCH(QStringList, before);
    QFETCH(QStringList, command);
    // An absent tool skips the test instead of failing it.
    if (QStandardPaths::findExecutable("patch").isEmpty())
        QSKIP("patch is not installed");
    // Two equal trees: one gets the printed diff through patch, the other the command itself, and
    // both must end the same.
    Phone patched, real;
    for (Phone *phone : {&patched, &real}) {
        QVERIFY(phone->make(claims, types));
        // make() wrote the association files, so they are taken away again; the registries stay,
        // or the command would find no application.
        if (!withFiles)
            QVERIFY(QFile::remove(phone->am("UserMime")) && QFile::remove(phone->am("mime.types")));
        if (!before.isEmpty())
            QCOMPARE(runTestProgram(corvane, QStringList{"--root", phone->root()} + before).status,
                     0);
    }
    const TestRun dry = runTestProgram(
            corvane, QStringList{"--root", patched.root()} + command + QStringList{"--dry-run"});
    QCOMPARE(dry.status, 0);
    // Kept at the tree's root, outside the folder whose files are compared.
    const QString diff = patched.root() + "/change.diff";
    QVERIFY(writeFile(diff, dry.out));
    // patch is this machine's own program, never run under the emulator.
    QProcessEnvironment native = QProcessEnvironment::systemEnvironment();
    native.remove("EZX_TEST_EMULATOR");
    // The diff names files by absolute path. -p1 strips the leading slash and -d / makes the rest
    // relative to the root folder, so the path leads to the same file again.
    const TestRun applied =
            runTestProgram(QStringLiteral("patch"), {"-s", "-d", "/", "-p1", "-i", diff}, native);
    QVERIFY2(applied.status == 0, (applied.out + applied.err).constData());
    QCOMPARE(runTestProgram(corvane, QStringList{"--root", real.root()} + command).status, 0);
    for (const char *name : {"mime.types", "UserMime"}) {
        // Existence is compared by itself, because an empty file and an absent one could read
        // alike.
        QCOMPARE(QFileInfo::exists(patched.am(name)), QFileInfo::exists(real.am(name)));
        QCOMPARE(readFile(patched.am(name)), readFile(real.am(name)));
    }
}

void TestCommandLine::hugeFilesUnderAnAddressSpaceLimit_data()
{
    QTest::addColumn<QString>("file");
    // In MiB, multiplied out where the file is filled.
    QTest::addColumn<qint64>("size");
    QTest::addColumn<int>("status");
    QTest::newRow("mime.types above 64 MiB: refused") << "mime.types" << qint64(65) << 1;
    QTest::newRow("UserMime above 64 MiB: refused") << "UserMime" << qint64(65) << 1;
    // Below the limit the command must work in full with the memory it is given, not merely avoid
    // a crash.
    QTest::newRow("mime.types of 40 MiB: added") << "mime.types" << qint64(40) << 0;
    // Gamma is in the phone's registry; the card's is not read.
    QTest::newRow("card registry above 64 MiB: not read, said so")
            << "../../../../mmc/mmca1/.system/java/CardRegistry" << qint64(65) << 0;
}

// Each file is read whole; one above the limit is refused with a message,
// never an abort, and one below it fits in memory with its copies.
void TestCommandLine::hugeFilesUnderAnAddressSpaceLimit()
{
    QFETCH(QString, file);
    QFETCH(qint64, size);
    QFETCH(int, status);
    // A skip ends the function before any large file is written.
    if (!qEnvironmentVariableIsEmpty("EZX_TEST_EMULATOR"))
        QSKIP("the emulator needs more address space than the limit leaves");
#ifdef ADDRESS_SPACE_RESERVED
    QSKIP("the sanitizers' address space cannot be limited");
#endif
    Phone phone;
    QVERIFY(phone.make(claims, types));
    // Comment lines, which neither file's rules take for anything.
    const QString path = phone.am(file.toUtf8().constData());
    {
        // Appending keeps the original lines in front, so what the file says about types, claims
        // or applications does not change.
        QFile out(path);
        QVERIFY(out.open(QIODevice::Append));
        // 2 + 1021 + 1 bytes make exactly 1024, so the loop adds exactly the size asked for: 65
        // MiB takes 66560 lines.
        const QByteArray line = "# " + QByteArray(1021, 'x') + '\n';
        for (qint64 written = 0; written < size * 1024 * 1024; written += line.size())
            QVERIFY(out.write(line) == line.size());
    }
    const QByteArray before = readFile(path);
    // prlimit sets the limit of 1000000000 bytes and then runs corvane under it; the test's own
    // process, which reads the large file too, is not limited. The name is found through PATH, as
    // posix_spawnp does.
    const TestRun run = runTestProgram(
            QStringLiteral("prlimit"),
            {"--as=1000000000", corvane, "--root", phone.root(), "--add", "3333", "g2"});
    QCOMPARE(run.status, status);
    // The registry's row has status 0 and still a message: the card's list could not be read, but
    // Gamma is found in the phone's, so the add goes ahead.
    if (file.endsWith("Registry")) {
        QVERIFY2(run.err.contains("CardRegistry: larger than 64 MiB"), run.err);
        QCOMPARE(readFile(path), before);
    }
    if (status == 0) {
        QVERIFY(readFile(phone.am("mime.types")).contains("application/x-gamma gam g2\n"));
    } else {
        QVERIFY2(run.err.contains("larger than 64 MiB"), run.err);
        QCOMPARE(readFile(path), before);
    }
}

// A phone mounted under a name that is not UTF-8 is found, written, and
// named as it is.
void TestCommandLine::rootNamedInLatin1()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The literal is split after \xe9 because a hex escape takes in every hex digit that follows,
    // and the f of "fono" is one.
    const QByteArray root = QFile::encodeName(dir.path())
            + "/tel\xe9"
              "fono";
    // Plain system calls on bytes from here on: a QString holds characters, and in a UTF-8 locale
    // the lone byte e9 does not survive the way through one.
    QVERIFY(::mkdir(root.constData(), 0755) == 0);
    // Declared after dir and so destroyed before it, while the temporary folder around this one
    // still stands.
    const RemovedByBytes removed{root};
    const QByteArray am = root + "/ezxlocal/download/appwrite/am";
    const QByteArray card = root + "/mmc/mmca1/.system/java";
    QVERIFY(::system(("mkdir -p '" + am + "' '" + card + "'").constData()) == 0);
    // fclose comes before ok in the last line, so a file that was opened is closed even when the
    // write fell short, and a failure to flush counts as a failure.
    auto put = [](const QByteArray &path, const QByteArray &bytes) {
        FILE *f = std::fopen(path.constData(), "wb");
        const bool ok = f
                && std::fwrite(bytes.constData(), 1, size_t(bytes.size()), f)
                        == size_t(bytes.size());
        return f && std::fclose(f) == 0 && ok;
    };
    QVERIFY(put(card + "/CardRegistry", "AppID = {2222}\n" + cardDir + "Beta\n"));
    QVERIFY(put(am + "/UserMime", claims));
    QVERIFY(put(am + "/mime.types", types));

    // The bytes variant hands the arguments over unconverted, so the root reaches the program with
    // its e9 byte.
    TestRun run = runTestProgramBytes(
            corvane, {"--root", root, "--add", "2222", "xyz", "--description", "abc"});
    QCOMPARE(run.status, 0);
    // The path is printed with its raw byte, not escaped and not replaced.
    QCOMPARE(run.out, am + "/mime.types: xyz added to application/x-abc\n");
    // Larger than the few lines expected; the array is then cut to the number of bytes fread
    // returned.
    QByteArray written(4096, '\0');
    FILE *f = std::fopen((am + "/mime.types").constData(), "rb");
    QVERIFY(f);
    written.resize(qsizetype(std::fread(written.data(), 1, size_t(written.size()), f)));
    std::fclose(f);
    QCOMPARE(written, types + "application/x-abc xyz\n");

    run = runTestProgramBytes(corvane, {"--root", root, "--remove", "2222", "qq"});
    QCOMPARE(run.status, 1);
    QCOMPARE(run.err,
             "corvane: " + am
                     + "/mime.types: application/x-abc does not list qq; nothing written\n");
}

void TestCommandLine::badRoot()
{
    // A wrong root is a usage error with status 2, even though the command after it is well
    // formed.
    const TestRun run = runTestProgram(corvane, {"--root", "/nonexistent/phone", "--list"});
    QCOMPARE(run.status, 2);
    QVERIFY2(run.err.contains("--root: /nonexistent/phone is not a directory"), run.err);
}

// Arguments are text in the locale's encoding (C and C.UTF-8: UTF-8; a
// Latin-1 one made with localedef), judged by the window's rule and
// written as the window writes the same text: UTF-8, the files' encoding.
// What is refused is named as its bytes, and nothing is written rewritten.
void TestCommandLine::typedBytes_data()
{
    QTest::addColumn<QByteArray>("locale");
    QTest::addColumn<QList<QByteArray>>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("err");
    QTest::addColumn<QByteArray>("mimeAfter");
    // Starts with the line feed that ends the reason, so it can be appended straight to
    // wordRule().
    const QByteArray tryHelp = "\nTry 'corvane --help'.\n";
    const QByteArray latin1 = "de_DE.ISO-8859-1";
    for (const QByteArray &locale : {QByteArray("C"), QByteArray("C.UTF-8"), latin1}) {
        // Returns a pointer to the row Qt Test keeps, since a row cannot be copied; the uses below
        // dereference it before <<. The locale in the name keeps the rows of the three passes
        // apart.
        auto row = [&](const char *name) {
            return &QTest::newRow(qPrintable(QStringLiteral("%1 (%2)").arg(
                    QLatin1String(name), QString::fromLatin1(locale))));
        };
        // In Latin-1 each byte is a character: e9 is é and goes to the file as c3 a9, while c3 a9
        // typed are the two characters Ã and © and go in as c3 83 c2 a9. In the other two locales
        // a lone e9 is not text at all, so it is refused with status 2 and shown as \xe9.
        if (locale == latin1) {
            *row("Latin-1 extension goes in as UTF-8")
                    << locale << QList<QByteArray>{"--add", "3333", "caf\xe9"} << 0 << QByteArray()
                    << QByteArray("text/plain txt\napplication/x-gamma gam caf\xc3\xa9\n");
            *row("Latin-1 description names the type in UTF-8")
                    << locale
                    << QList<QByteArray>{"--add", "2222", "xyz", "--description", "caf\xe9"} << 0
                    << QByteArray() << types + "application/x-caf\xc3\xa9 xyz\n";
            // The bytes of "é" in UTF-8 are two Latin-1 characters here.
            *row("UTF-8 bytes are Latin-1 text")
                    << locale << QList<QByteArray>{"--add", "3333", "caf\xc3\xa9"} << 0
                    << QByteArray()
                    << QByteArray("text/plain txt\napplication/x-gamma gam "
                                  "caf\xc3\x83\xc2\xa9\n");
        } else {
            *row("Latin-1 extension")
                    << locale << QList<QByteArray>{"--add", "3333", "caf\xe9"} << 2
                    << "corvane: the extension is not UTF-8 text, which the association files "
                       "hold: caf\\xe9"
                            + tryHelp
                    << types;
            *row("Latin-1 description")
                    << locale
                    << QList<QByteArray>{"--add", "2222", "xyz", "--description", "caf\xe9"} << 2
                    << "corvane: the description is not UTF-8 text, which the association files "
                       "hold: caf\\xe9"
                            + tryHelp
                    << types;
            *row("UTF-8 extension goes in as typed")
                    << locale << QList<QByteArray>{"--add", "3333", "caf\xc3\xa9"} << 0
                    << QByteArray()
                    << QByteArray("text/plain txt\napplication/x-gamma gam caf\xc3\xa9\n");
            *row("byte-order mark first")
                    << locale << QList<QByteArray>{"--add", "3333", "\xef\xbb\xbfrar"} << 2
                    << wordRule("an extension") + tryHelp << types;
        }
        *row("right-to-left override") << locale
                                       << QList<QByteArray>{"--add", "3333",
                                                            "gpj\xe2\x80\xae"
                                                            "exe"}
                                       << 2 << wordRule("an extension") + tryHelp << types;
        *row("a pattern") << locale << QList<QByteArray>{"--add", "3333", "*.md"} << 2
                          << "corvane: an extension holds none of * ? [ ] , ; \" : < > \\ |: no "
                             "file name's extension would be matched by it: *.md"
                        + tryHelp
                          << types;
        *row("130000 bytes") << locale
                             << QList<QByteArray>{"--add", "3333", QByteArray(130000, 'x')} << 2
                             << "corvane: an extension is at most 254 bytes, as a file name holds "
                                "at most 255 with its dot"
                        + tryHelp
                             << types;
    }
    // An AppID is not held to the encoding of the association files: it is looked up as bytes, not
    // found, and the status is 1 instead of the 2 that an extension gets.
    QTest::newRow("Latin-1 AppID is named as its bytes")
            << QByteArray("C.UTF-8") << QList<QByteArray>{"--add", "caf\xe9", "xyz"} << 1
            << QByteArray("corvane: caf\\xe9: no registry lists this application (ROOT/mmc/mmca1/"
                          ".system/java/CardRegistry, "
                          "ROOT/ezxlocal/download/appwrite/am/UserRegistry)\n")
            << types;
}

void TestCommandLine::typedBytes()
{
    QFETCH(QByteArray, locale);
    QFETCH(QList<QByteArray>, arguments);
    QFETCH(int, status);
    QFETCH(QByteArray, err);
    QFETCH(QByteArray, mimeAfter);
    Phone phone;
    QVERIFY(phone.make(claims, types));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Returns false only for the Latin-1 rows; for the others it just sets LC_ALL.
    if (!useLocale(locale, &environment))
        QSKIP("localedef cannot make a Latin-1 locale here");
    // Passed as bytes, because QString arguments would be encoded by the test's own locale and not
    // by the one the child runs in.
    const TestRun run = runTestProgramBytes(
            corvane, QList<QByteArray>{"--root", QFile::encodeName(phone.root())} + arguments,
            environment);
    QCOMPARE(QByteArray(run.err).replace(QFile::encodeName(phone.root()), "ROOT"), err);
    QCOMPARE(run.status, status);
    QCOMPARE(readFile(phone.am("mime.types")), mimeAfter);
}

// --check prints each problem as it finds it and keeps no list: one line of
// 30 million repeats is one line, well inside an address-space limit.
void TestCommandLine::checkUnderAnAddressSpaceLimit()
{
    if (!qEnvironmentVariableIsEmpty("EZX_TEST_EMULATOR"))
        QSKIP("the emulator needs more address space than the limit leaves");
#ifdef ADDRESS_SPACE_RESERVED
    QSKIP("the sanitizers' address space cannot be limited");
#endif
    Phone phone;
    QByteArray line = "a/b";
    // 31457280 repeats: a list with an entry for each of them would need far more than the text
    // itself.
    const qsizetype repeats = 30 * 1024 * 1024;
    // 3 bytes for "a/b", 2 for each " x" and 1 for the line feed make 62914564, just over 60 MiB
    // and so still under the 64 MiB a file may have.
    line.reserve(3 + 2 * repeats + 1);
    for (qsizetype i = 0; i < repeats; ++i)
        line += " x";
    line += '\n';
    QVERIFY(phone.make(claims, types + line));
    // Gives the test's own copy of the text back before the child is started.
    line.clear();
    const TestRun run =
            runTestProgram(QStringLiteral("prlimit"),
                           {"--as=1000000000", corvane, "--root", phone.root(), "--check"});
    QCOMPARE(run.status, 1);
    // Standard error must stay empty: the file is within the limit, and running out of memory
    // would be reported there.
    QCOMPARE(run.err, QByteArray());
    // The first x is not a repeat, hence the minus one. The line number is 3 because types holds
    // two lines.
    QCOMPARE(QByteArray(run.out).replace(QFile::encodeName(phone.root()), "ROOT"),
             "ROOT/ezxlocal/download/appwrite/am/mime.types:3: extension x twice on the line of "
             "a/b (" + QByteArray::number(repeats - 1)
                     + " times)\n");
}

// Failures of the disk under --add, made by strace: a sync that fails once
// at each place in turn, and failures that last (every call of a kind from
// some call on, or on the journal alone). The status is what happened:
// 0, the new pair is there; 1, the old pair is, and stays so whatever
// recovery later does; 3, "not confirmed", and once any corvane has run
// (here --list) the pair is whole, old or new, and --recover says so. A
// kill between the renames leaves no half pair for the next corvane either.
void TestCommandLine::notConfirmed_data()
{
    QTest::addColumn<QStringList>("injection"); // strace options, JOURNAL for its path
    QTest::addColumn<int>("status"); // -2: whatever the command finds
    // Twelve rows, without a claim as to how many syncs a commit makes: where the number is not
    // reached nothing fails and the command succeeds, which -2 leaves open.
    for (int nth = 1; nth <= 12; ++nth)
        QTest::addRow("fsync %d fails once", nth)
                << QStringList{"-e", "trace=fsync", "-e",
                               QStringLiteral("inject=fsync:error=EIO:when=%1").arg(nth)}
                << -2;
    // -P limits strace to calls on the journal's path, so syncs of the other files work. when=2+
    // lets the first unlink of it through and fails the later ones.
    QTest::newRow("the journal's sync fails, and so does its removal")
            << QStringList{"-P", "JOURNAL",
                           "-e", "inject=fsync:error=EIO",
                           "-e", "inject=unlink:error=EIO:when=2+"}
            << 3;
    QTest::newRow("every rename fails, from the first")
            << QStringList{"-e", "trace=rename", "-e", "inject=rename:error=EIO"} << 3;
    // One rename is let through, so one file can be new while the other is old; that is neither
    // done nor refused, and 3 says so.
    QTest::newRow("every rename fails, from the second")
            << QStringList{"-e", "trace=rename", "-e", "inject=rename:error=EIO:when=2+"} << 3;
    // strace ends itself with the signal that ended the program it traced, and runTestProgramBytes
    // reports a child that did not exit normally as -1.
    QTest::newRow("killed between the two renames")
            << QStringList{"-e", "trace=rename", "-e", "inject=rename:signal=SIGKILL:when=2"} << -1;
}

void TestCommandLine::notConfirmed()
{
    QFETCH(QStringList, injection);
    QFETCH(int, status);
    if (!qEnvironmentVariableIsEmpty("EZX_TEST_EMULATOR"))
        QSKIP("strace would trace the emulator");
    if (QStandardPaths::findExecutable("strace").isEmpty())
        QSKIP("strace is not installed");
    // The leak checker cannot work in a process that strace traces.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Options already set are kept and the new one is joined to them with a colon.
    const QString asan = environment.value(QStringLiteral("ASAN_OPTIONS"));
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
                       asan + (asan.isEmpty() ? "" : ":") + QStringLiteral("detect_leaks=0"));
    Phone phone;
    QVERIFY(phone.make(claims, types));
    // The path is known only now, as the phone's folder is made for this row.
    injection.replaceInStrings(QStringLiteral("JOURNAL"), phone.am(".corvane.journal"));
    const QByteArray newTypes = types + "application/x-abc xyz\n";
    const QByteArray newClaims = claims + betaSection;
    // 0: old pair, 1: new pair, -1: mixed or neither.
    auto pair = [&] {
        // Read anew at each call, since the pair is looked at three times: after the failing
        // command, after --list and after --recover.
        const QByteArray mime = readFile(phone.am("mime.types"));
        const QByteArray user = readFile(phone.am("UserMime"));
        // The files count only as a pair: new types with old claims, or the reverse, fall through
        // to -1.
        if (mime == types && user == claims)
            return 0;
        return mime == newTypes && user == newClaims ? 1 : -1;
    };
    // -f follows child processes, and -o sends the trace to /dev/null, so that standard error
    // holds only what corvane itself wrote.
    const TestRun run =
            runTestProgram(QStringLiteral("strace"),
                           QStringList{"-f", "-qq", "-o", "/dev/null"} + injection
                                   + QStringList{corvane, "--root", phone.root(), "--add", "2222",
                                                 "xyz", "--description", "abc"},
                           environment);
    // Rows with -2 are judged only by the checks below, which tie the status to the files.
    if (status != -2)
        QCOMPARE(run.status, status);
    // Taken before another corvane runs, as that one may finish or take back the change.
    const int written = pair();
    if (run.status == 0)
        QCOMPARE(written, 1);
    // Refused means that the old pair stands at this moment; the same is asked again after
    // recovery.
    if (run.status == 1)
        QCOMPARE(written, 0);
    if (run.status == 3)
        QVERIFY2(run.err.startsWith("corvane: not confirmed: the change may still complete; "),
                 run.err);
    // Any corvane, and the pair is whole.
    const TestRun look = runTestProgram(corvane, {"--root", phone.root(), "--list"});
    QCOMPARE(look.status, 0);
    const int after = pair();
    QVERIFY2(after >= 0, "a half pair after the next corvane");
    // Recovery must not complete a change that was reported as not made.
    if (run.status == 1)
        QCOMPARE(after, 0);
    const TestRun recovered = runTestProgram(corvane, {"--root", phone.root(), "--recover"});
    QCOMPARE(recovered.status, 0);
    // --list has settled the pair already, so --recover must confirm it and not turn it round.
    QCOMPARE(pair(), after);
    for (const char *left : {"tempmime", "tempuser", ".corvane.journal"})
        QVERIFY2(!QFileInfo::exists(phone.am(left)), left);
}

// Another corvane committing holds the lock for milliseconds: a second one
// waits for it up to 2 seconds, and with --no-wait refuses at once. Here a
// child process of the test holds the lock for holdMs.
void TestCommandLine::waitsForTheLock_data()
{
    QTest::addColumn<int>("holdMs");
    QTest::addColumn<bool>("noWait");
    QTest::addColumn<int>("status");
    // The bounds leave room on both sides. The child begins its sleep before the clock is started,
    // so a hold of 500 ms can measure a little less; 400 allows for that.
    QTest::addColumn<int>("leastMs");
    QTest::addColumn<int>("mostMs");
    QTest::newRow("held for half a second: waits, then adds") << 500 << false << 0 << 400 << 1900;
    // The hold outlasts the 2 seconds of waiting by far, so the command has to give up by itself
    // and cannot get the lock by luck.
    QTest::newRow("held throughout: refused after 2 seconds") << 5000 << false << 1 << 1900 << 3500;
    QTest::newRow("held, --no-wait: refused at once") << 5000 << true << 1 << 0 << 1000;
}

void TestCommandLine::waitsForTheLock()
{
    QFETCH(int, holdMs);
    QFETCH(bool, noWait);
    QFETCH(int, status);
    QFETCH(int, leastMs);
    QFETCH(int, mostMs);
    Phone phone;
    QVERIFY(phone.make(claims, types));
    // The child reports through this pipe once it has the lock; without that, corvane could start
    // first and find the lock free.
    int ready[2];
    QVERIFY(::pipe(ready) == 0);
    // Encoded before the fork, so that the child has nothing to do but plain system calls.
    const QByteArray lockPath = QFile::encodeName(phone.am(".corvane.lock"));
    const pid_t holder = ::fork();
    QVERIFY(holder >= 0);
    if (holder == 0) {
        // No corvane has run on this tree yet, so the lock file is made here if need be.
        const int fd = ::open(lockPath.constData(), O_RDONLY | O_CREAT, 0644);
        // The lock belongs to the open file and goes when the child ends, so there is no unlock.
        const bool held = fd >= 0 && ::flock(fd, LOCK_EX) == 0;
        const char answer = held ? 'y' : 'n';
        // _exit leaves at once, without the exit handlers and buffered output that the child
        // inherited from the test process.
        if (::write(ready[1], &answer, 1) != 1 || !held)
            ::_exit(1);
        ::usleep(useconds_t(holdMs) * 1000);
        ::_exit(0);
    }
    ::close(ready[1]);
    // With the parent's write end closed, a child that dies without an answer makes read return 0;
    // held is then false and the test does not hang.
    char answer = 0;
    const bool held = ::read(ready[0], &answer, 1) == 1 && answer == 'y';
    ::close(ready[0]);
    QElapsedTimer clock;
    clock.start();
    // Without the lock there is nothing to measure, so an empty TestRun stands in and the check
    // further down reports why.
    const TestRun run = held
            ? runTestProgram(corvane,
                             QStringList{"--root", phone.root(), "--add", "3333", "g2"}
                                     + (noWait ? QStringList{"--no-wait"} : QStringList{}))
            : TestRun();
    const qint64 took = clock.elapsed();
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    // Checked only after the child is killed and reaped, because a failed check returns at once
    // and would leave it behind.
    QVERIFY2(held, "the test could not take the lock");
    QCOMPARE(run.status, status);
    QVERIFY2(took >= leastMs && took <= mostMs, qPrintable(QString::number(took)));
    if (status == 1)
        QVERIFY2(run.err.endsWith("/.corvane.lock: lock: another corvane is committing\n"),
                 run.err.constData());
    // The blank in front ties the match to an extension in the table. g2 is there exactly when the
    // command reported success.
    QCOMPARE(readFile(phone.am("mime.types")).contains(" g2"), status == 0);
}

// A wrong or missing --root finds no registry: never "nothing found" and 0.
// Registries that are there but list no application (no entry has the
// folder line that makes it one) are nothing found too.
void TestCommandLine::registriesListingNoOne()
{
    Phone phone;
    QVERIFY(phone.make(claims, types));
    // The file names 3333 in an AppID line, but without a Directory line there is no entry, so
    // counting AppID lines would give the wrong answer.
    QVERIFY(writeFile(phone.root() + "/mmc/mmca1/.system/java/CardRegistry",
                      "[Gamma]\nAppID = {3333}\n"));
    QVERIFY(writeFile(phone.am("UserRegistry"), QByteArray()));
    const TestRun run = runTestProgram(corvane, {"--root", phone.root(), "--list"});
    // The message differs from the one in noRegistry: here the registries were read and are named
    // as listing no application, there they were looked for and not found.
    QCOMPARE(run.status, 1);
    QCOMPARE(run.out, QByteArray());
    QCOMPARE(QByteArray(run.err).replace(QFile::encodeName(phone.root()), "ROOT"),
             QByteArray(
                     "corvane: no application listed in ROOT/mmc/mmca1/.system/java/CardRegistry, "
                     "ROOT/ezxlocal/download/appwrite/am/UserRegistry\n"));
}

void TestCommandLine::noRegistry_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("list") << QStringList{"--list"};
    QTest::newRow("check") << QStringList{"--check"};
    QTest::newRow("which") << QStringList{"--which", "gam"};
    QTest::newRow("add") << QStringList{"--add", "3333", "g2"};
    QTest::newRow("remove") << QStringList{"--remove", "3333", "gam"};
}

void TestCommandLine::noRegistry()
{
    QFETCH(QStringList, arguments);
    Phone phone;
    QVERIFY(phone.make(claims, types));
    // Only the registries go. The claims and types stay, so --which and --check could still find
    // something to say and must refuse all the same.
    QVERIFY(QFile::remove(phone.root() + "/mmc/mmca1/.system/java/CardRegistry"));
    QVERIFY(QFile::remove(phone.am("UserRegistry")));
    const TestRun run = runTestProgram(corvane, QStringList{"--root", phone.root()} + arguments);
    QCOMPARE(run.status, 1);
    QCOMPARE(run.out, QByteArray());
    QCOMPARE(QByteArray(run.err).replace(QFile::encodeName(phone.root()), "ROOT"),
             QByteArray("corvane: no registry found: looked for "
                        "ROOT/mmc/mmca1/.system/java/CardRegistry, "
                        "ROOT/ezxlocal/download/appwrite/am/UserRegistry\n"));
    QCOMPARE(readFile(phone.am("mime.types")), types);
}

// A name that two applications have names neither: refused, with both
// AppIDs to choose from.
void TestCommandLine::nameOfSeveral()
{
    Phone phone;
    // Replaces the default card registry: the two applications get the same name but keep their
    // own AppIDs.
    QVERIFY(phone.make(claims, types,
                       "AppID = {1111}\n" + cardDir + "Twin\nAppID = {2222}\n" + cardDir
                               + "Twin\n"));
    TestRun run = runTestProgram(
            corvane, {"--root", phone.root(), "--add", "Twin", "xyz", "--description", "abc"});
    QCOMPARE(run.status, 1);
    QCOMPARE(run.err,
             QByteArray(
                     "corvane: Twin is the name of 2 applications: 1111, 2222; give the AppID\n"));
    QCOMPARE(readFile(phone.am("mime.types")), types);
    // A query refuses as well and prints no row, instead of showing both or picking the first.
    run = runTestProgram(corvane, {"--root", phone.root(), "--list", "Twin"});
    QCOMPARE(run.status, 1);
    QCOMPARE(run.out, QByteArray());
}

// What --list prints of the files is shown as the error messages show it:
// an ESC of a registry's name, a type or an extension never reaches the
// terminal raw, a Latin-1 byte is not rewritten; UTF-8 stays.
void TestCommandLine::listShowsBytesEscaped()
{
    Phone phone;
    // The ESC byte stands in the claims and in the types table alike, so the two names still match
    // and the type is found for Gamma.
    QVERIFY(phone.make("[application/x-\x1b[2Jgamma]\nAppList = {3333};\nAppID = {3333}\n\n",
                       "application/x-\x1b[2Jgamma g\x1bm\n",
                       "AppID = {1111}\n" + cardDir + "Al\x1b]0;title\x07pha\nAppID = {2222}\n"
                               + cardDir + "B\xe9ta\xc3\n"));
    // make() writes a fixed phone registry, so this one is put over it afterwards.
    QVERIFY(writeFile(phone.am("UserRegistry"), "AppID = {3333}\n" + phoneDir + "G\xc3\xa4mma\n"));
    const TestRun run = runTestProgram(corvane, {"--root", phone.root(), "--list"});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.err, QByteArray());
    // Only single bytes are rewritten: \x1b, \x07, the lone e9 and the c3 with nothing after it,
    // while the printable rest of a sequence stays. c3 a4 is a whole UTF-8 character and is left
    // as it is.
    QCOMPARE(run.out,
             QByteArray("1111\tAl\\x1b]0;title\\x07pha\tcard\t-\t-\n"
                        "2222\tB\\xe9ta\\xc3\tcard\t-\t-\n"
                        "3333\tG\xc3\xa4mma\tphone\tapplication/x-\\x1b[2Jgamma\tg\\x1bm\n"));
}

// A change whose undo record cannot be placed is done all the same, and
// says in one line that Undo will not have it; the record of the change
// before goes with it, so that Undo then has nothing, rather than a record
// that no longer matches the files.
// An undo record that cannot take its place: the change is kept in the
// history all the same, and Undo takes it back; with the history blocked
// too, both are said, and there is nothing to undo (never the record of
// the change before).
void TestCommandLine::droppedRecordIsSaid_data()
{
    QTest::addColumn<bool>("historyBlocked");
    QTest::newRow("the history keeps the change") << false;
    QTest::newRow("the history blocked too") << true;
}

void TestCommandLine::droppedRecordIsSaid()
{
    QFETCH(bool, historyBlocked);
    Phone phone;
    QVERIFY(phone.make(claims, types));
    // Leaves an undo record of its own, so that there is an older one which must not be used by
    // mistake.
    QCOMPARE(runTestProgram(corvane, {"--root", phone.root(), "--add", "3333", "g1"}).status, 0);
    QVERIFY(QFileInfo(phone.am(".corvane.undo")).isFile());
    // The state that Undo must return to in the first row: g1 in place, xyz gone.
    const QByteArray afterFirst = readFile(phone.am("mime.types"));
    // A file cannot be renamed over a folder, and the folder inside this one means that it cannot
    // simply be removed as empty either.
    QVERIFY(QDir().mkpath(phone.am(".corvane.undo.UserMime/inside")));
    if (historyBlocked) {
        // The names start with a dot, so entryList finds them only with QDir::Hidden. The files go
        // first, because a folder is to stand under the history's name.
        for (const QString &name :
             QDir(phone.am("")).entryList({".corvane.history*"}, QDir::Files | QDir::Hidden))
            QVERIFY(QFile::remove(phone.am("") + name));
        QVERIFY(QDir().mkpath(phone.am(".corvane.history/inside")));
    }
    const TestRun run = runTestProgram(
            corvane, {"--root", phone.root(), "--add", "2222", "xyz", "--description", "abc"});
    const QByteArray am = QFile::encodeName(phone.am(""));
    // The change itself counts: losing the record of it does not turn the add into a failure.
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, am + "mime.types: xyz added to application/x-abc\n");
    const TestRun undo = runTestProgram(corvane, {"--root", phone.root(), "--undo"});
    // The history still has the change, so nothing is said and Undo gives back the state after the
    // first add.
    if (!historyBlocked) {
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(undo.status, 0);
        QCOMPARE(readFile(phone.am("mime.types")), afterFirst);
        return;
    }
    QVERIFY2(run.err.startsWith("corvane: " + am
                                + ".corvane.undo.UserMime: rename: Is a directory; no undo "
                                  "record is kept for this change\n"),
             run.err.constData());
    QVERIFY2(run.err.contains(".corvane.history"), run.err.constData());
    // The record of g1 must not serve in place of the lost one: Undo would then take back an
    // earlier change than the last.
    QCOMPARE(undo.status, 1);
    QVERIFY2(undo.err.endsWith("corvane: " + am + ": nothing to undo\n"), undo.err.constData());
}

// --recover clears what was planted under the commit's names (never
// following it), and names what it cannot clear, with the reason.
void TestCommandLine::recoverClearsPlantedNames()
{
    Phone phone;
    QVERIFY(phone.make(claims, types));
    // Empty folders, which --recover is expected to remove; further down one with something in it
    // is not.
    QVERIFY(QDir().mkdir(phone.am(".corvane.journal")));
    QVERIFY(QDir().mkdir(phone.am("tempmime")));
    // The link leads to a name that does not exist, so following it while creating the lock file
    // would make a file called nowhere.
    QVERIFY(QFile::link(phone.am("nowhere"), phone.am(".corvane.lock")));
    // Opening a FIFO for reading can block until a writer comes, so a program that just opens the
    // name would hang here.
    QVERIFY(::mkfifo(QFile::encodeName(phone.am("tempuser")).constData(), 0644) == 0);
    TestRun run = runTestProgram(corvane, {"--root", phone.root(), "--recover"});
    QCOMPARE(run.status, 0);
    // exists() follows links and is false for one that leads nowhere, so the link itself is asked
    // for too.
    for (const char *name : {".corvane.journal", "tempmime", "tempuser"})
        QVERIFY2(!QFileInfo::exists(phone.am(name)) && !QFileInfo(phone.am(name)).isSymLink(),
                 name);
    QVERIFY(QFileInfo(phone.am(".corvane.lock")).isFile());

    // mkpath puts a folder inside, so the name can no longer be cleared without deleting something
    // that is not corvane's.
    QVERIFY(QDir().mkpath(phone.am(".corvane.journal/kept")));
    run = runTestProgram(corvane, {"--root", phone.root(), "--recover"});
    QCOMPARE(run.status, 1);
    QCOMPARE(run.err,
             "corvane: " + QFile::encodeName(phone.am(".corvane.journal"))
                     + ": a folder stands under the name, not a file of corvane's; remove: "
                       "Directory not empty\n");
    // A commit needs the journal's name, so it refuses for the same reason that --recover gave and
    // leaves the types table alone.
    run = runTestProgram(corvane, {"--root", phone.root(), "--add", "3333", "g2"});
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.contains(".corvane.journal: a folder stands under the name"), run.err);
    QCOMPARE(readFile(phone.am("mime.types")), types);
}

// Without a command the window's options are checked before any window:
// Qt's own pass, anything else is named; no display is said in one line.
void TestCommandLine::windowOptions_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("platform"); // QT_QPA_PLATFORM; DISPLAY is unset
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("err");
    // The offscreen platform needs no display. --exit-after-first-paint ends the program, which
    // would otherwise keep its window open until the 60 seconds of runTestProgram are over.
    QTest::newRow("Qt's option and its value pass")
            << QStringList{"-platform", "offscreen", "--exit-after-first-paint"} << QByteArray()
            << 0 << QByteArray();
    QTest::newRow("Qt's flag and its double-dash form pass")
            << QStringList{"--platform", "offscreen", "-reverse", "--exit-after-first-paint"}
            << QByteArray() << 0 << QByteArray();
    // Qt would not take it, and would abort without a display.
    QTest::newRow("Qt's option with its value in one word is unknown")
            << QStringList{"-platform=offscreen"} << QByteArray() << 2
            << QByteArray("corvane: unknown option -platform=offscreen\nTry 'corvane --help'.\n");
    QTest::newRow("--version needs no display")
            << QStringList{"--version"} << QByteArray() << 0 << QByteArray();
    // With no display and no platform named, the program has to find this out itself and leave
    // with its own line and status 2.
    QTest::newRow("no display")
            << QStringList{} << QByteArray() << 2
            << QByteArray(
                       "corvane: no display for the window (DISPLAY is not set); the commands work "
                       "without one: corvane --help\n");
    // offscreen would let a window open, so the refusal can only come from the check of the
    // options.
    QTest::newRow("unknown option, no window tried")
            << QStringList{"--verbose"} << QByteArray("offscreen") << 2
            << QByteArray("corvane: unknown option --verbose\nTry 'corvane --help'.\n");
    QTest::newRow("--dump-geometry without its file")
            << QStringList{"--dump-geometry"} << QByteArray("offscreen") << 2
            << QByteArray("corvane: --dump-geometry needs a file\nTry 'corvane --help'.\n");
    QTest::newRow("an argument the window does not take")
            << QStringList{"extra"} << QByteArray("offscreen") << 2
            << QByteArray("corvane: extra: no command takes it (the window takes no argument)\n"
                          "Try 'corvane --help'.\n");
}

void TestCommandLine::windowOptions()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, platform);
    QFETCH(int, status);
    QFETCH(QByteArray, err);
    Phone phone;
    QVERIFY(phone.make(claims, types));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The session the tests run in may have a display; without these removals the row for no
    // display would depend on it.
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    environment.remove("QT_QPA_PLATFORM");
    // An empty platform leaves the variable unset, which is not the same as setting it to an empty
    // text.
    if (!platform.isEmpty())
        environment.insert("QT_QPA_PLATFORM", QString::fromLatin1(platform));
    const TestRun run =
            runTestProgram(corvane, QStringList{"--root", phone.root()} + arguments, environment);
    // What the window writes to standard error depends on Qt and the machine, so rows that open it
    // are judged by the status alone.
    if (status == 0) {
        QCOMPARE(run.status, 0);
        return; // the window's own lines on standard error are not ours to fix
    }
    QCOMPARE(run.err, err);
    QCOMPARE(run.status, status);
}

// A command makes no application object of the window's: with a display
// that cannot be reached, Qt's platform plugin (which a QGuiApplication
// loads, and which would fail on that display) is never loaded, and the
// command does its work.
void TestCommandLine::commandsOpenNoDisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    // Queries, a commit and a usage error are covered, because each could reach the window's
    // start-up by a different way through the program.
    QTest::newRow("help") << QStringList{"--help"} << 0;
    QTest::newRow("list") << QStringList{"--list"} << 0;
    QTest::newRow("which") << QStringList{"--which", "gam"} << 0;
    QTest::newRow("add, a commit") << QStringList{"--add", "3333", "g2"} << 0;
    QTest::newRow("check") << QStringList{"--check"} << 0;
    QTest::newRow("usage error") << QStringList{"--verbose"} << 2;
}

void TestCommandLine::commandsOpenNoDisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    Phone phone;
    QVERIFY(phone.make(claims, types));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", ":4097");
    environment.remove("WAYLAND_DISPLAY");
    // Names the X11 plugin outright, so that Qt, if it were started, could not choose a platform
    // that works without a display.
    environment.insert("QT_QPA_PLATFORM", "xcb");
    // Makes Qt report on standard error which plugins it looks for, with the folder name platforms
    // among the paths. The absence of that word is therefore the sign that no platform plugin was
    // tried.
    environment.insert("QT_DEBUG_PLUGINS", "1");
    const TestRun run =
            runTestProgram(corvane, QStringList{"--root", phone.root()} + arguments, environment);
    QVERIFY2(!run.err.contains("platforms"), run.err.constData());
    QVERIFY2(!run.err.contains("display"), run.err.constData());
    // The status shows that the command did its work in spite of the display, as the two checks
    // above only show what it did not do.
    QCOMPARE(run.status, status);
}

// The test needs no display either: the windows belong to the child processes.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
