// The real corvane binary's commands in steps on a small phone tree, the way
// a user goes about it: which application opens a file, making it another
// one, names typed in any case, the history of changes and the steps back
// through it. Each row is a run of commands, each checked for its status
// and its every line, then the files they leave.

#include "sanitizers.h"
#include "testfiles.h"
#include "testprocess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Filled once by initTestCase() from the environment and then only read; steps() starts this path
// for each step that isn't a "!" step.
QString corvane;

// Ends in "/" with no newline, so make() can append an application's name and finish the line.
// "AppID = {1111}" followed by cardDir + "Alpha" makes a two-line entry, and that last path
// component is the name the rows expect to see, as in "1111} (Alpha)".
const QByteArray cardDir = "Directory = ../../mmc/mmca1/.system/QTDownLoad/";
// The same for the phone's own registry, where Gamma is the sole entry. The two registries let the
// rows check that --list says "phone" for Gamma and that --which names the right registry file.
const QByteArray phoneDir = "Directory = ../../ezxlocal/download/mystuff/.system/QTDownLoad/";
// Gamma (3333) claims application/x-gamma; Alpha (1111) claims text/plain,
// whose line comes first.
const QByteArray claims = "[application/x-gamma]\nAppList = {3333};\nAppID = {3333}\n\n"
                          "[text/plain]\nAppList = {1111};\nAppID = {1111}\n\n";
const QByteArray types = "text/plain txt\napplication/x-gamma gam\n";

// One command and what it must give. ROOT stands for the phone's root, AM
// for its association directory (with its "/"), WHEN for a time in
// --history. A step whose first argument starts with "!" changes the tree
// as another program would: "!append FILE TEXT", "!write FILE TEXT",
// "!link FILE TARGET" (FILE in the association directory), or checks a
// file below the root: "!holds FILE TEXT".
struct Step
{
    // For a command, what follows "--root DIR", which steps() puts in front. For a "!" step, the
    // action, then its file, then its text or link target.
    QStringList arguments;
    // In these rows 0 is a change made or an answer given, 1 a refusal, nothing found or a finding
    // of --check, and 2 an argument that can't be understood, such as --undo x1.
    int status = 0;
    QByteArray out;
    QByteArray err;
};

// Wraps a "!" step. The status and both outputs are mere fillers here, since steps() acts on such
// a step and goes on to the next before it compares anything.
Step outside(const QStringList &what)
{
    return {what, 0, {}, {}};
}

// A phone with three applications: Alpha and Beta on the card, Gamma in the phone's memory. The
// tree lives as long as the object, because QTemporaryDir removes its directory when destroyed.
struct Phone
{
    QTemporaryDir dir;
    QString root() const { return dir.path(); }
    QString am(const QString &name) const
    {
        return root() + QStringLiteral("/ezxlocal/download/appwrite/am/") + name;
    }
    // Beta (2222) is registered but has no section in the claims. The rows lean on that: --default
    // refuses Beta, and --add for Beta makes a new type from its --description.
    bool make()
    {
        // The && chain stops at the first file that can't be written, so one false result tells
        // steps() the tree is incomplete.
        return dir.isValid()
                && writeFile(root() + "/mmc/mmca1/.system/java/CardRegistry",
                             "AppID = {1111}\n" + cardDir + "Alpha\nAppID = {2222}\n" + cardDir
                                     + "Beta\n")
                && writeFile(am("UserRegistry"), "AppID = {3333}\n" + phoneDir + "Gamma\n")
                && writeFile(am("UserMime"), claims) && writeFile(am("mime.types"), types);
    }
};

} // namespace

// Lets QList<Step> travel through a QTest column: once the element type is declared, Qt handles
// the list of it. The macro has to stand at global scope, hence its place after the unnamed
// namespace closes.
Q_DECLARE_METATYPE(Step)

class TestCommandSteps : public QObject
{
    Q_OBJECT
private slots:
    // QTest finds the slots by name: initTestCase() runs first, then steps_data() once, then
    // steps() once for each row. Renaming steps() without steps_data() would cut it off from its
    // rows.
    void initTestCase();
    void steps_data();
    void steps();
};

void TestCommandSteps::initTestCase()
{
    // An unset variable gives an empty string, which is not an executable file, so it fails the
    // check below just as a wrong path does.
    corvane = qEnvironmentVariable("CORVANE_BINARY");
    // A failure in initTestCase() makes QTest skip the rows, so a missing binary gives this one
    // message instead of a failure for each row.
    QVERIFY2(QFileInfo(corvane).isExecutable(), "CORVANE_BINARY names no program");
}

void TestCommandSteps::steps_data()
{
    // Column names and types must match the QFETCH lines in steps() exactly; a mismatch shows up
    // only when the test runs.
    QTest::addColumn<QList<Step>>("steps");
    // The whole of mime.types after the last step. UserMime has no such column; changes to it are
    // seen through the commands' output.
    QTest::addColumn<QByteArray>("mimeAfter");

    const QByteArray typesPath = "AMmime.types";
    const QByteArray claimsPath = "AMUserMime";
    // The card lies outside the association directory, so its path is shown with ROOT and keeps
    // its "/".
    const QByteArray card = "ROOT/mmc/mmca1/.system/java/CardRegistry";
    const QByteArray phone = "AMUserRegistry";
    // The text of an unknown application's message, card first and then phone; the expected output
    // fixes that order.
    const QByteArray registries = "(ROOT/mmc/mmca1/.system/java/CardRegistry, AMUserRegistry)";

    // 1. Who opens it.
    QTest::newRow("conflict: the change says who still opens the files; --check reports it")
            << QList<Step>{{{"--add", "Gamma", "txt", "--force"},
                            0,
                            typesPath
                                    + ": txt added to application/x-gamma\n"
                                      "Alpha still opens .txt files: its type comes first\n",
                            {}},
                           {{"--which", "txt"},
                            0,
                            "txt: Alpha (text/plain)\n" + typesPath + ":1: text/plain txt\n"
                                    + typesPath
                                    + ":2: application/x-gamma gam txt  (also lists it; the "
                                      "first line decides)\n"
                                    + claimsPath + ":7: AppID = {1111}\n" + card
                                    + ":1: AppID = {1111} (Alpha)\n",
                            {}},
                           {{"--check"},
                            1,
                            typesPath
                                    + ":2: extension txt is listed under application/x-gamma "
                                      "and under text/plain (line 1)\n",
                            {}}}
            << QByteArray("text/plain txt\napplication/x-gamma gam txt\n");
    QTest::newRow("conflict: a new type's line after the other's says so too")
            << QList<Step>{{{"--add", "Beta", "txt", "--description", "bee", "--force"},
                            0,
                            typesPath
                                    + ": txt added to application/x-bee\n"
                                      "Alpha still opens .txt files: its type comes first\n",
                            {}}}
            << types + "application/x-bee txt\n";

    // 2. Make default, its dry run, its refusals and its undo.
    QTest::newRow("make default, and Undo")
            << QList<Step>{{{"--default", "Gamma", "txt", "--dry-run"},
                            0,
                            "--- " + typesPath + "\n+++ " + typesPath
                                    + "\n@@ -1,2 +1,2 @@\n-text/plain txt\n"
                                      "-application/x-gamma gam\n+text/plain\n"
                                      "+application/x-gamma gam txt\n",
                            {}},
                           {{"--default", "Gamma", "txt"},
                            0,
                            typesPath
                                    + ": txt now opens with application/x-gamma (taken off "
                                      "text/plain)\n",
                            {}},
                           {{"--which", ".TXT"},
                            0,
                            "txt: Gamma (application/x-gamma)\n" + typesPath
                                    + ":2: application/x-gamma gam txt\n" + claimsPath
                                    + ":3: AppID = {3333}\n" + phone
                                    + ":1: AppID = {3333} (Gamma)\n",
                            {}},
                           {{"--default", "Gamma", "txt"},
                            1,
                            {},
                            "corvane: " + typesPath
                                    + ": application/x-gamma is the only type listing txt; "
                                      "nothing written\n"},
                           {{"--default", "Beta", "txt"},
                            1,
                            {},
                            "corvane: " + claimsPath
                                    + ": 2222 claims no file type; Edit then Apply gives it one; "
                                      "nothing written\n"},
                           {{"--undo"}, 0, "AM: the last change is undone\n", {}}}
            << types;
    // Names the application by its AppID instead of its name. As no other type lists g9, nothing
    // is taken away and the message lacks the "(taken off ...)" part that txt gets in the row
    // before.
    QTest::newRow("make default: an extension no line lists yet is added")
            << QList<Step>{{{"--default", "3333", "g9"},
                            0,
                            typesPath + ": g9 now opens with application/x-gamma\n",
                            {}}}
            << QByteArray("text/plain txt\napplication/x-gamma gam g9\n");

    // 3. An extension that differs only in case: written, with a warning.
    QTest::newRow("case only: a warning, and exit 0")
            << QList<Step>{{{"--add", "Gamma", "GAM"},
                            0,
                            typesPath + ": GAM added to application/x-gamma\n",
                            "corvane: warning: GAM differs only in case from gam, already "
                            "listed\n"},
                           {{"--add", "Gamma", "Txt", "--dry-run"},
                            0,
                            "--- " + typesPath + "\n+++ " + typesPath
                                    + "\n@@ -1,2 +1,2 @@\n text/plain txt\n"
                                      "-application/x-gamma gam GAM\n"
                                      "+application/x-gamma gam GAM Txt\n",
                            "corvane: warning: Txt differs only in case from txt, already "
                            "listed\n"}}
            << QByteArray("text/plain txt\napplication/x-gamma gam GAM\n");

    // 4. Names as users type them.
    QTest::newRow("names in any case, and did you mean") << QList<Step>{
            {{"--list", "gamma"}, 0, "3333\tGamma\tphone\tapplication/x-gamma\tgam\n", {}},
            {{"--add", "ALPHA", "text", "--quiet"}, 0, {}, {}},
            {{"--list", "Gama"},
             1,
             {},
             "corvane: Gama: no registry lists this application " + registries
                     + "; did you mean Gamma?\n"},
            {{"--remove", "alpah", "text"},
             1,
             {},
             "corvane: alpah: no registry lists this application " + registries
                     + "; did you mean Alpha?\n"},
            {{"--list", "Delta"},
             1,
             {},
             "corvane: Delta: no registry lists this application " + registries
                     + "\n"}} << QByteArray("text/plain txt text\napplication/x-gamma gam\n");

    // --which as users type it.
    const QByteArray gammaChain =
            claimsPath + ":3: AppID = {3333}\n" + phone + ":1: AppID = {3333} (Gamma)\n";
    // Case is folded, so photo.GAM is answered as gam. The failing a.tar.zzz shows which endings
    // are tried: the whole name, then what follows each dot in turn. Asked for a MIME type, the
    // answer puts its extensions in the brackets, where the other answers have the type.
    QTest::newRow("which: a file name, a path, a MIME type")
            << QList<Step>{{{"--which", "photo.GAM"},
                            0,
                            "gam: Gamma (application/x-gamma)\n" + typesPath
                                    + ":2: application/x-gamma gam\n" + gammaChain,
                            {}},
                           {{"--which", "/sd/my.old.gam"},
                            0,
                            "gam: Gamma (application/x-gamma)\n" + typesPath
                                    + ":2: application/x-gamma gam\n" + gammaChain,
                            {}},
                           {{"--which", "application/x-gamma"},
                            0,
                            "application/x-gamma: Gamma (gam)\n" + typesPath
                                    + ":2: application/x-gamma gam\n" + gammaChain,
                            {}},
                           {{"--which", "a.tar.zzz"},
                            1,
                            {},
                            "corvane: " + typesPath
                                    + ": no line lists a.tar.zzz or tar.zzz or zzz\n"},
                           {{"--which", "image/none"},
                            1,
                            {},
                            "corvane: no registered application claims image/none\n"}}
            << types;

    // 5. History: five changes, and back.
    QTest::newRow("history through five changes and back")
            << QList<Step>{{{"--add", "Gamma", "g1", "--quiet"}, 0, {}, {}},
                           {{"--add", "Gamma", "g2", "-q"}, 0, {}, {}},
                           {{"--add", "Beta", "b1", "--description", "bee", "--quiet"}, 0, {}, {}},
                           {{"--remove", "Gamma", "g1", "--quiet"}, 0, {}, {}},
                           {{"--default", "Gamma", "txt", "--quiet"}, 0, {}, {}},
                           {{"--history"},
                            0,
                            "1\tWHEN\tadd g1 to application/x-gamma\tmime.types\n"
                            "2\tWHEN\tadd g2 to application/x-gamma\tmime.types\n"
                            "3\tWHEN\tadd b1 to new application/x-bee\tmime.types UserMime\n"
                            "4\tWHEN\tremove g1 from application/x-gamma\tmime.types\n"
                            "5\tWHEN\tmake application/x-gamma open txt\tmime.types\t(next to "
                            "undo)\n",
                            {}},
                           {{"--undo", "3"}, 0, "AM: back to before change 3\n", {}},
                           {{"--history"},
                            0,
                            "1\tWHEN\tadd g1 to application/x-gamma\tmime.types\n"
                            "2\tWHEN\tadd g2 to application/x-gamma\tmime.types\t(next to undo)\n"
                            "3\tWHEN\tadd b1 to new application/x-bee\tmime.types UserMime\n"
                            "4\tWHEN\tremove g1 from application/x-gamma\tmime.types\n"
                            "5\tWHEN\tmake application/x-gamma open txt\tmime.types\n"
                            "6\tWHEN\tundo to before 3\tmime.types UserMime\n",
                            {}},
                           {{"--undo", "--quiet"}, 0, {}, {}},
                           {{"--undo"}, 0, "AM: the last change is undone\n", {}},
                           {{"--undo"}, 1, {}, "corvane: AM: nothing to undo\n"}}
            << types;
    // The two plain undos take off g3 and then g2, leaving "gam g1". That is already the state
    // before change 2, so --undo 2 has nothing to do and must exit with 1 instead of recording an
    // empty change.
    QTest::newRow("history: undo step by step matches undo N")
            << QList<Step>{{{"--add", "Gamma", "g1", "--quiet"}, 0, {}, {}},
                           {{"--add", "Gamma", "g2", "--quiet"}, 0, {}, {}},
                           {{"--add", "Gamma", "g3", "--quiet"}, 0, {}, {}},
                           {{"--undo", "--quiet"}, 0, {}, {}},
                           {{"--undo", "--quiet"}, 0, {}, {}},
                           {{"--undo", "2"},
                            1,
                            {},
                            "corvane: AM: the files are as they were before change 2\n"}}
            << QByteArray("text/plain txt\napplication/x-gamma gam g1\n");
    // The appended image/png line means mime.types no longer matches what change 1 left, so the
    // undo is refused and both g1 and the foreign line stay. The other two steps part a number
    // that isn't in the history (status 1) from an argument that is no number (status 2, with the
    // help hint).
    QTest::newRow("history: a change by another program since is kept")
            << QList<Step>{{{"--add", "Gamma", "g1", "--quiet"}, 0, {}, {}},
                           outside({"!append", "mime.types", "image/png png\n"}),
                           {{"--undo", "1"},
                            1,
                            {},
                            "corvane: " + typesPath
                                    + ": changed since the last change; not undone\n"},
                           {{"--undo", "9"},
                            1,
                            {},
                            "corvane: AM.corvane.history: no change 9 in the history\n"},
                           {{"--undo", "x1"},
                            2,
                            {},
                            "corvane: --undo N takes the number of a change (--history): not "
                            "x1\nTry 'corvane --help'.\n"}}
            << QByteArray("text/plain txt\napplication/x-gamma gam g1\nimage/png png\n");
    // The planted index has a header and an entry but no end line. The add must still succeed,
    // with the complaint on standard error only, and numbering starts at 1 again: --history then
    // lists the new change alone.
    QTest::newRow("history: a planted index never blocks a change")
            << QList<Step>{outside({"!write", ".corvane.history", "corvane history 1\n1 0 0 x\n"}),
                           {{"--add", "Gamma", "g1"},
                            0,
                            typesPath + ": g1 added to application/x-gamma\n",
                            "corvane: AM.corvane.history: no end line; a new history is "
                            "started\n"},
                           {{"--history"},
                            0,
                            "1\tWHEN\tadd g1 to application/x-gamma\tmime.types\t(next to "
                            "undo)\n",
                            {}}}
            << QByteArray("text/plain txt\napplication/x-gamma gam g1\n");
    // The links sit on the index and on the names for change 1, each pointing at victim in the
    // root. The error text is the system's for ELOOP, as given when a link is not followed, and
    // --quiet doesn't hide it. victim must still hold "mine" after the add, and the undo that
    // follows shows that the history was really kept.
    QTest::newRow("history: a link planted under its names is replaced, never written through")
            << QList<Step>{outside({"!write", "../../../../victim", "mine\n"}),
                           outside({"!link", ".corvane.history.1", "../../../../victim"}),
                           outside({"!link", ".corvane.history.1.mime.types",
                                    "../../../../victim"}),
                           outside({"!link", ".corvane.history", "../../../../victim"}),
                           {{"--add", "Gamma", "g1", "--quiet"},
                            0,
                            {},
                            "corvane: AM.corvane.history: cannot be read (Too many levels of "
                            "symbolic links); a new history is started\n"},
                           outside({"!holds", "victim", "mine\n"}),
                           {{"--undo", "1"}, 0, "AM: back to before change 1\n", {}}}
            << types;
    // An empty history is told on standard error with status 1, so a script can tell it from a
    // list.
    QTest::newRow("history: no change kept yet is nothing found")
            << QList<Step>{{{"--history"},
                            1,
                            {},
                            "corvane: AM.corvane.history: no change kept yet\n"}}
            << types;
}

// Runs one row. Steps share one tree and build on each other, and the first failed check leaves
// the function, so later steps never run on a state they don't expect.
void TestCommandSteps::steps()
{
    QFETCH(QList<Step>, steps);
    QFETCH(QByteArray, mimeAfter);
    // A fresh tree for each row, so no history or link left by one row reaches the next.
    Phone phone;
    QVERIFY(phone.make());
    // Encoded as file names are on disk, because the program's output is compared as bytes.
    const QByteArray root = QFile::encodeName(phone.root());
    const QByteArray am = QFile::encodeName(phone.am(QString()));
    // Matches a full UTC time such as 2001-02-03T04:05:06Z with the tabs on both sides. A time in
    // another form stays in the text and fails the comparison.
    const QRegularExpression when(
            QStringLiteral("\\t\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ\\t"));
    for (const Step &step : steps) {
        // value(0) gives an empty string for an empty list, where at(0) would assert.
        const QString first = step.arguments.value(0);
        // The step names the link first and its target second, while QFile::link() takes the
        // target first. The target is stored as written and so is resolved from the association
        // directory.
        if (first == "!link") {
            QVERIFY(QFile::link(step.arguments.at(2), phone.am(step.arguments.at(1))));
            continue;
        }
        // Looks below the phone's root, not in the association directory, so that it can reach
        // victim.
        if (first == "!holds") {
            QCOMPARE(readFile(phone.root() + '/' + step.arguments.at(1)),
                     step.arguments.at(2).toUtf8());
            continue;
        }
        if (first == "!append" || first == "!write") {
            QFile file(phone.am(step.arguments.at(1)));
            // WriteOnly empties a file that exists; Append keeps its content and adds at the end.
            // Both create a missing file.
            QVERIFY(file.open(first == "!append" ? QIODevice::Append : QIODevice::WriteOnly));
            file.write(step.arguments.at(2).toUtf8());
            // Leaving the block destroys the QFile, which flushes and closes it, so the next
            // command sees the text on disk.
            continue;
        }
        const TestRun run =
                runTestProgram(corvane, QStringList{"--root", phone.root()} + step.arguments);
        const QString said = step.arguments.join(' ');
        // Takes its text by value, because replace() changes it in place and the run's own output
        // should stay as it was.
        auto shown = [&](QByteArray text) {
            // AM must go first, since its path begins with the root's. The other way round,
            // ".../am/mime.types" would become "ROOT/ezxlocal/download/appwrite/am/mime.types" and
            // AM would no longer match.
            text.replace(am, "AM").replace(root, "ROOT");
            // The replacement puts back the two tabs that the pattern took, so the columns of
            // --history stay apart.
            return QString::fromUtf8(text).replace(when, QStringLiteral("\tWHEN\t")).toUtf8();
        };
        // The two outputs are checked before the status: when a command fails unexpectedly, the
        // report then shows what it printed and not just a number.
        QVERIFY2(shown(run.out) == step.out,
                 qPrintable(said + ": out:\n" + shown(run.out) + "\nwanted:\n" + step.out));
        QVERIFY2(shown(run.err) == step.err,
                 qPrintable(said + ": err:\n" + shown(run.err) + "\nwanted:\n" + step.err));
        QVERIFY2(run.status == step.status,
                 qPrintable(said + QStringLiteral(": status %1").arg(run.status)));
    }
    // Checked after the last step, so it also covers rows whose last commands are refusals or dry
    // runs, which must leave the file alone.
    QCOMPARE(readFile(phone.am("mime.types")), mimeAfter);
    // None of these names may remain in the association directory once the row's commands have
    // ended, whether they succeeded or refused. The name doubles as the failure message.
    for (const char *left : {"tempmime", "tempuser", ".corvane.journal"})
        QVERIFY2(!QFileInfo::exists(phone.am(left)), left);
}

// The GUI-less main makes a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TestCommandSteps)
#include "tst_commandsteps.moc"
