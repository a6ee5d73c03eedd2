// What each outcome of the engine says: the notice's language keys, the
// command line's line and its exit status, without a window.

#include "outcomereport.h"

#include <QTest>

#include <cerrno>

using Command = OutcomeReport::Command;
using Outcome = Association::Outcome;

// Registers the enums with Qt's meta-type system, so that the test tables can have columns of
// these types and QFETCH can read them back.
Q_DECLARE_METATYPE(OutcomeReport::Command)
Q_DECLARE_METATYPE(Association::Outcome)
Q_DECLARE_METATYPE(Commit::Cause)

class TestOutcomeReport : public QObject
{
    Q_OBJECT
private slots:
    void wordsOfOutcome_data();
    void wordsOfOutcome();
    void causeOfRefusal_data();
    void causeOfRefusal();
    void afterAWrite_data();
    void afterAWrite();
    void filledText_data();
    void filledText();
    void shownBytes_data();
    void shownBytes();
};

namespace {
// The facts of the change that the expected texts below are built from. The directory ends in a
// slash because the file name follows it directly, as in /am/mime.types; the opener stays empty
// until a test sets it.
OutcomeReport::Subject subject(bool newType = false)
{
    OutcomeReport::Subject s;
    s.app = QStringLiteral("Notes");
    s.appId = "1111";
    s.extension = "txt";
    s.newType = newType;
    s.directory = QStringLiteral("/am/");
    return s;
}
} // namespace

void TestOutcomeReport::wordsOfOutcome_data()
{
    QTest::addColumn<Command>("command");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<bool>("newType");
    QTest::addColumn<QByteArray>("first");
    // Not the same as the exit status: already listed is not failed, yet exits with Refused.
    QTest::addColumn<bool>("failed");
    QTest::addColumn<QByteArray>("detail");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("line");

    const auto Apply = OutcomeReport::Apply;
    const auto Remove = OutcomeReport::Remove;
    const auto Undo = OutcomeReport::Undo;
    const auto MakeDefault = OutcomeReport::MakeDefault;
    // The status column is int, and Qt Test refuses a value of another type than its column's, so
    // the statuses are held as int.
    const int Done = OutcomeReport::Done;
    const int Refused = OutcomeReport::Refused;
    const int Usage = OutcomeReport::Usage;
    // The bracket at the end is the result's reason, which wordsOfOutcome() sets to "why".
    const QString unconfirmed = QStringLiteral(
            "not confirmed: the change may still complete; the next corvane, or --recover, "
            "completes it or takes it back (why)");

    // A bare literal is taken as a QString, which fits the `line` column; the byte columns need
    // QByteArray spelt out.
    QTest::newRow("apply: added to the type")
            << Apply << Association::Written << false << QByteArray("WRITE") << false
            << QByteArray("DONEADD") << Done << "/am/mime.types: txt added to text/plain";
    // newType changes only the notice's detail, DONENEW for DONEADD; the printed line is the same.
    QTest::newRow("apply: a new type")
            << Apply << Association::Written << true << QByteArray("WRITE") << false
            << QByteArray("DONENEW") << Done << "/am/mime.types: txt added to text/plain";
    // The one row that exits with Usage: its line names the option that is lacking, and no file.
    QTest::newRow("apply: answers that do not fit are a usage error")
            << Apply << Association::NothingToApply << false << QByteArray("NOASO") << true
            << QByteArray("WHYEDITFIRST") << Usage
            << "the application has no file type yet: --description WORD names it";
    QTest::newRow("apply: already listed is no error, nor done")
            << Apply << Association::AlreadyListed << false << QByteArray("HASEXT") << false
            << QByteArray("DETAILLISTED") << Refused
            << "/am/mime.types: text/plain already lists txt; nothing written";
    QTest::newRow("apply: the type is taken")
            << Apply << Association::TypeTaken << true << QByteArray("TYPETAKEN") << true
            << QByteArray("WHYTAKEN") << Refused
            << "/am/mime.types: the type text/plain already exists; nothing written";
    // The same detail key as for already listed, but counted as failed, and the line offers
    // --force.
    QTest::newRow("apply: listed elsewhere")
            << Apply << Association::ListedElsewhere << false << QByteArray("ELSEWHERE") << true
            << QByteArray("DETAILLISTED") << Refused
            << "/am/mime.types: text/plain already lists txt; --force adds it all the same";
    QTest::newRow("apply: refused") << Apply << Association::Refused << false << QByteArray("WRITE")
                                    << true << QByteArray("WHYOTHER") << Refused << "why";
    QTest::newRow("remove: taken off")
            << Remove << Association::Written << false << QByteArray("REMOVED") << false
            << QByteArray("DONEREMOVE") << Done << "/am/mime.types: txt taken off text/plain";
    // The path is that of UserMime here, since it is the application's claim that is missing and
    // not an entry in mime.types.
    QTest::newRow("remove: no type")
            << Remove << Association::NoType << false << QByteArray("NOREMOVE") << false
            << QByteArray("VIEWNONE") << Refused
            << "/am/UserMime: 1111 claims no file type; nothing written";
    QTest::newRow("remove: not listed")
            << Remove << Association::NotListed << false << QByteArray("NOREMOVE") << false
            << QByteArray("DETAILNOTLISTED") << Refused
            << "/am/mime.types: text/plain does not list txt; nothing written";
    QTest::newRow("remove: refused")
            << Remove << Association::Refused << false << QByteArray("REMOVE") << true
            << QByteArray("WHYOTHER") << Refused << "why";
    QTest::newRow("undo: undone") << Undo << Association::Written << false << QByteArray("UNDONE")
                                  << false << QByteArray("DONEUNDO") << Done
                                  << "/am/: the last change is undone";
    QTest::newRow("undo: nothing, with the reason")
            << Undo << Association::NothingToUndo << false << QByteArray("NOUNDO") << false
            << QByteArray("WHYNOUNDO") << Refused << "why";
    QTest::newRow("undo: changed since")
            << Undo << Association::ChangedSince << false << QByteArray("UNDO") << true
            << QByteArray("WHYCHANGED") << Refused << "why";
    // The brackets hold takenFrom, joined with a comma and a blank. The other rows carry the same
    // list, and their lines must leave it out.
    QTest::newRow("make default: made, and from whom")
            << MakeDefault << Association::Written << false << QByteArray("DEFAULTMADE") << false
            << QByteArray("DONEDEFAULT") << Done
            << "/am/mime.types: txt now opens with text/plain (taken off a/b, c/d)";
    QTest::newRow("make default: already")
            << MakeDefault << Association::AlreadyDefault << false << QByteArray("NODEFAULT")
            << false << QByteArray("DETAILDEFAULT") << Refused
            << "/am/mime.types: text/plain is the only type listing txt; nothing written";
    // Remove treats the same outcome as no failure; here it fails, and the line adds how to get a
    // type.
    QTest::newRow("make default: no type is an error")
            << MakeDefault << Association::NoType << false << QByteArray("NODEFAULT") << true
            << QByteArray("VIEWNONE") << Refused
            << "/am/UserMime: 1111 claims no file type; Edit then Apply gives it one; nothing "
               "written";
    QTest::newRow("make default: no usable type")
            << MakeDefault << Association::NoUsableType << false << QByteArray("NODEFAULT") << true
            << QByteArray("WHYNOTYPE") << Refused << "why";
    // Neither done nor refused, whatever the command.
    for (const Command command : {Apply, Remove, Undo, MakeDefault}) {
        // The number keeps the four row names apart. The outcome outranks the command: keys,
        // status and line are the same for the four.
        QTest::addRow("unconfirmed (command %d)", int(command))
                << command << Association::Unconfirmed << false << QByteArray("UNCONFIRMED")
                << false << QByteArray("WHYOTHER") << int(OutcomeReport::Unconfirmed)
                << unconfirmed;
    }
}

void TestOutcomeReport::wordsOfOutcome()
{
    QFETCH(Command, command);
    QFETCH(Outcome, outcome);
    QFETCH(bool, newType);
    QFETCH(QByteArray, first);
    QFETCH(bool, failed);
    QFETCH(QByteArray, detail);
    QFETCH(int, status);
    QFETCH(QString, line);
    // One result serves each row: type, reason and takenFrom are filled whether or not the outcome
    // uses them. Cause and error stay unset, which is why plain refusals show WHYOTHER.
    Association::Result result;
    result.outcome = outcome;
    result.type = "text/plain";
    result.reason = QStringLiteral("why");
    result.takenFrom = {"a/b", "c/d"};
    const OutcomeReport::Words words = OutcomeReport::of(command, result, subject(newType));
    QCOMPARE(QByteArray(words.first), first);
    QCOMPARE(words.failed, failed);
    QCOMPARE(QByteArray(words.detail), detail);
    QCOMPARE(words.status, status);
    QCOMPARE(words.line, line);
    // No recovery text, dropped record, dropped history or case twin was set, so there is nothing
    // to note.
    QVERIFY(words.notes.isEmpty());
}

// Why nothing was written, from the most particular cause to the least.
void TestOutcomeReport::causeOfRefusal_data()
{
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<Commit::Cause>("cause");
    QTest::addColumn<int>("error");
    QTest::addColumn<QByteArray>("key");

    // Here the name stands for the outcome, not for the exit status as in wordsOfOutcome_data().
    const Outcome Refused = Association::Refused;
    // EIO with a plain refusal gives WHYIO, as a row below shows; the outcome is looked at before
    // the error.
    QTest::newRow("no usable type, whatever the error")
            << Association::NoUsableType << Commit::NoCause << EIO << QByteArray("WHYNOTYPE");
    QTest::newRow("changed since")
            << Association::ChangedSince << Commit::NoCause << 0 << QByteArray("WHYCHANGED");
    // ENOSPC without this cause gives WHYFULL; ChangedByOther outranks it.
    QTest::newRow("changed by another editor, before its error")
            << Refused << Commit::ChangedByOther << ENOSPC << QByteArray("WHYCHANGED");
    QTest::newRow("busy, before its error")
            << Refused << Commit::Busy << EIO << QByteArray("WHYBUSY");
    // With OtherCause the cause says nothing particular, and the errno value picks the key.
    QTest::newRow("too large") << Refused << Commit::OtherCause << EFBIG
                               << QByteArray("WHYTOOLARGE");
    QTest::newRow("read-only") << Refused << Commit::OtherCause << EROFS
                               << QByteArray("WHYREADONLY");
    QTest::newRow("full") << Refused << Commit::OtherCause << ENOSPC << QByteArray("WHYFULL");
    QTest::newRow("over quota is full")
            << Refused << Commit::OtherCause << EDQUOT << QByteArray("WHYFULL");
    QTest::newRow("input and output")
            << Refused << Commit::OtherCause << EIO << QByteArray("WHYIO");
    QTest::newRow("denied") << Refused << Commit::OtherCause << EACCES << QByteArray("WHYDENIED");
    QTest::newRow("not permitted is denied")
            << Refused << Commit::OtherCause << EPERM << QByteArray("WHYDENIED");
    // Unreadable ranks lower than ChangedByOther and Busy: it replaces the denied key and the one
    // for an unknown error, but ENOSPC still gives WHYFULL.
    QTest::newRow("denied reading: unreadable")
            << Refused << Commit::Unreadable << EACCES << QByteArray("WHYUNREADABLE");
    QTest::newRow("unreadable, no error known")
            << Refused << Commit::Unreadable << 0 << QByteArray("WHYUNREADABLE");
    QTest::newRow("unreadable but full: full")
            << Refused << Commit::Unreadable << ENOSPC << QByteArray("WHYFULL");
    // EINVAL has no key of its own and falls to the last one, as does an error of 0 with no cause.
    QTest::newRow("anything else")
            << Refused << Commit::OtherCause << EINVAL << QByteArray("WHYOTHER");
    QTest::newRow("nothing known") << Refused << Commit::NoCause << 0 << QByteArray("WHYOTHER");
}

void TestOutcomeReport::causeOfRefusal()
{
    QFETCH(Outcome, outcome);
    QFETCH(Commit::Cause, cause);
    QFETCH(int, error);
    QFETCH(QByteArray, key);
    // Only outcome, cause and error are set: the key must follow from these three, without the
    // reason text.
    Association::Result result;
    result.outcome = outcome;
    result.cause = cause;
    result.error = error;
    QCOMPARE(QByteArray(OutcomeReport::causeKey(result)), key);
}

// What a written change says besides: who still opens the files, an
// extension that differs only in case, and the recovery's notes, in order.
void TestOutcomeReport::afterAWrite_data()
{
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<QString>("opener");
    QTest::addColumn<QByteArray>("caseTwin");
    QTest::addColumn<QByteArray>("detail");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("notes");

    const QString added = QStringLiteral("/am/mime.types: txt added to text/plain");
    // Even a plain success carries three notes, since afterAWrite() sets the recovery and dropped
    // texts for each row.
    QTest::newRow("written, nothing besides")
            << Association::Written << QString() << QByteArray() << QByteArray("DONEADD") << added
            << QStringList{"recovered", "no record", "no history"};
    // An opener does two things: the detail key becomes STILLOPENS in place of DONEADD, and a
    // second line is appended to the printed one.
    QTest::newRow("another still opens the files")
            << Association::Written << QStringLiteral("Viewer") << QByteArray()
            << QByteArray("STILLOPENS")
            << added + "\nViewer still opens .txt files: its type comes first"
            << QStringList{"recovered", "no record", "no history"};
    // The twin changes neither detail nor line; its warning goes in ahead of the recovery's notes.
    QTest::newRow("a case twin is warned of first")
            << Association::Written << QString() << QByteArray("TXT") << QByteArray("DONEADD")
            << added
            << QStringList{"warning: txt differs only in case from TXT, already listed",
                           "recovered", "no record", "no history"};
    // Both are set and neither may show, as nothing was added that they could concern. The line is
    // empty because this result has no reason text; the three notes come all the same.
    QTest::newRow("not written: neither opener nor twin")
            << Association::Refused << QStringLiteral("Viewer") << QByteArray("TXT")
            << QByteArray("WHYOTHER") << QString()
            << QStringList{"recovered", "no record", "no history"};
}

void TestOutcomeReport::afterAWrite()
{
    QFETCH(Outcome, outcome);
    QFETCH(QString, opener);
    QFETCH(QByteArray, caseTwin);
    QFETCH(QByteArray, detail);
    QFETCH(QString, line);
    QFETCH(QStringList, notes);
    Association::Result result;
    result.outcome = outcome;
    result.type = "text/plain";
    result.caseTwin = caseTwin;
    result.recovery = QStringLiteral("recovered");
    result.droppedRecord = QStringLiteral("no record");
    result.droppedHistory = QStringLiteral("no history");
    OutcomeReport::Subject s = subject();
    s.opener = opener;
    const OutcomeReport::Words words = OutcomeReport::of(OutcomeReport::Apply, result, s);
    QCOMPARE(QByteArray(words.detail), detail);
    QCOMPARE(words.line, line);
    QCOMPARE(words.notes, notes);
}

void TestOutcomeReport::filledText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QString>("filled");
    QTest::newRow("in order") << "%1 goes to %2" << QStringList{"txt", "Notes"}
                              << "txt goes to Notes";
    QTest::newRow("out of order") << "%2: %1" << QStringList{"a", "b"} << "b: a";
    QTest::newRow("twice") << "%1 and %1" << QStringList{"a"} << "a and a";
    // A value whose place holder is absent is not lost: it is put at the end after a blank, and
    // several keep their order.
    QTest::newRow("a language that dropped them: after it")
            << "Done" << QStringList{"txt", "Notes"} << "Done txt Notes";
    // Text put in must not be searched again. Filling one value after the other would make "%2
    // then %2" first and then "b then b".
    QTest::newRow("a value that looks like a place holder stays")
            << "%1 then %2" << QStringList{"%2", "b"} << "%2 then b";
    QTest::newRow("no values") << "%1 left" << QStringList{} << "%1 left";
}

void TestOutcomeReport::filledText()
{
    QFETCH(QString, text);
    QFETCH(QStringList, values);
    QFETCH(QString, filled);
    QCOMPARE(OutcomeReport::filled(text, values), filled);
}

void TestOutcomeReport::shownBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");
    QTest::newRow("plain") << QByteArray("txt") << "txt";
    // The bytes c3 a9 are the UTF-8 form of é: valid text passes unescaped.
    QTest::newRow("UTF-8 stays") << QByteArray("caf\xc3\xa9") << QStringLiteral("café");
    // The byte ff never occurs in UTF-8, so the text is not valid: both high bytes are written as
    // \x and two hex digits, while the ASCII letters stay.
    QTest::newRow("not UTF-8: each high byte") << QByteArray("caf\xe9\xff") << "caf\\xe9\\xff";
    // A line feed is escaped although it is valid UTF-8, so the shown text stays on one line.
    QTest::newRow("a line feed") << QByteArray("a\nb") << "a\\x0ab";
    // The length is given because a byte array made from a C string alone ends at the first NUL
    // and would hold only the a.
    QTest::newRow("a NUL") << QByteArray("a\0b", 3) << "a\\x00b";
    QTest::newRow("nothing") << QByteArray() << "";
}

void TestOutcomeReport::shownBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    QCOMPARE(OutcomeReport::shown(bytes), shown);
}

// Starts the tests on a QCoreApplication; the moc include after it supplies the meta-object code
// of the class declared in this file.
QTEST_GUILESS_MAIN(TestOutcomeReport)
#include "tst_outcomereport.moc"
