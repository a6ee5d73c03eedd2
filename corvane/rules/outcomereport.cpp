/*
 * Puts the result of an association command into words: language keys for the notice, a finished
 * line for the command line, and an exit status. of() has wordsOf() choose them by command and
 * outcome, then adds the warnings and notes that do not depend on the command. Steps without an
 * engine result, such as a refused word or an edit not yet applied, fill the same Words
 * themselves. print() takes the finished Words, picks the stream and returns the status.
 */
#include "outcomereport.h"

#include "phoneroot.h"
#include "shownbytes.h"

#include <cerrno>
#include <cstdio>

namespace {

// Escaped here, an AppID of a, line feed, b reads as a\x0ab and cannot break a message into two
// lines.
QString text(QByteArrayView bytes)
{
    return OutcomeReport::shown(bytes);
}

// Decided, or perhaps decided, and not known to be on disk: recovery
// completes it (or takes it back) when corvane runs next, so a script must
// read it neither as done nor as refused.
OutcomeReport::Words unconfirmed(const Association::Result &result)
{
    OutcomeReport::Words words;
    // No error (a retry may find the extension listed), yet not a plain
    // success either.
    words.first = "UNCONFIRMED";
    words.detail = OutcomeReport::causeKey(result);
    words.line = QStringLiteral("not confirmed: the change may still complete; the next corvane, "
                                "or --recover, completes it or takes it back");
    if (!result.reason.isEmpty())
        words.line += QLatin1String(" (") + result.reason + QLatin1Char(')');
    words.status = OutcomeReport::Unconfirmed;
    return words;
}

// For outcomes without a text of their own: the line is the engine's reason as it stands. Only the
// pointer first is stored, so it must be a string literal or outlive the Words.
OutcomeReport::Words failed(const char *first, const Association::Result &result)
{
    OutcomeReport::Words words;
    words.first = first;
    words.failed = true;
    words.detail = OutcomeReport::causeKey(result);
    words.line = result.reason;
    words.status = OutcomeReport::Refused;
    return words;
}

} // namespace

// A place is "%" and one digit. With the values a and b, "%2 in %1" becomes "b in a", "%3" stays
// for want of a third value, and "%10" is the first value followed by 0.
QString OutcomeReport::filled(const QString &text, const QStringList &values)
{
    if (values.isEmpty())
        return text;
    if (!text.contains(QLatin1String("%1")))
        return text + QLatin1Char(' ') + values.join(QLatin1Char(' '));
    // One pass: a value that holds "%2" (an application's name) is not
    // filled in again.
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // digitValue() is -1 for a character that is no digit, as n is at the end of the text, so
        // a "%" in either place is copied unchanged.
        const int n = i + 1 < text.size() ? text.at(i + 1).digitValue() : -1;
        if (text.at(i) == QLatin1Char('%') && n >= 1 && n <= values.size()) {
            out += values.at(n - 1);
            ++i;
        } else {
            out += text.at(i);
        }
    }
    return out;
}

QString OutcomeReport::shown(QByteArrayView bytes)
{
    // shownBytes() leaves either valid UTF-8 or plain ASCII, so fromUtf8() has nothing to replace
    // with U+FFFD.
    return QString::fromUtf8(shownBytes(bytes));
}

// The order of the tests matters. What the engine or the commit concluded comes before the bare
// errno, so Busy with EACCES is WHYBUSY, not WHYDENIED. A known errno in turn comes before
// Unreadable: a read that failed with EIO says WHYIO.
const char *OutcomeReport::causeKey(const Association::Result &result)
{
    if (result.outcome == Association::NoUsableType)
        return "WHYNOTYPE";
    if (result.outcome == Association::ChangedSince || result.cause == Commit::ChangedByOther)
        return "WHYCHANGED";
    if (result.cause == Commit::Busy)
        return "WHYBUSY";
    switch (result.error) {
    case EFBIG:
        return "WHYTOOLARGE";
    case EROFS:
        return "WHYREADONLY";
    case ENOSPC:
    case EDQUOT:
        return "WHYFULL";
    case EIO:
        return "WHYIO";
    case EACCES:
    case EPERM:
        // EACCES with the cause Unreadable leaves the switch and becomes WHYUNREADABLE below.
        if (result.cause != Commit::Unreadable)
            return "WHYDENIED";
        break;
    default:
        break;
    }
    if (result.cause == Commit::Unreadable)
        return "WHYUNREADABLE";
    return "WHYOTHER";
}

QString OutcomeReport::stillOpens(const Subject &subject)
{
    // arg() with two values fills both places in one pass, so an application's name that holds
    // "%2" is kept as it is.
    return QStringLiteral("%1 still opens .%2 files: its type comes first")
            .arg(subject.opener, text(subject.extension));
}

// The order of opener.appIds decides, not that of the index: with the AppIDs B, A and an index
// listing A, then B, the name of B is returned. An AppID the index does not hold is passed over.
QString OutcomeReport::openerName(const Association::Opener &opener, QByteArrayView ownType,
                                  const AppIndex &apps)
{
    // Empty is what Subject::opener holds when no other application opens the files, and it keeps
    // of() from adding its second line.
    if (ownTypeDecides(opener, ownType))
        return QString();
    for (const QByteArray &appId : opener.appIds) {
        for (qsizetype i = 0; i < apps.size(); ++i) {
            if (apps.appId(i) == appId)
                return text(apps.name(i));
        }
    }
    return text(opener.type);
}

QString OutcomeReport::caseTwin(QByteArrayView extension, QByteArrayView listed)
{
    return QStringLiteral("%1 differs only in case from %2, already listed")
            .arg(text(extension), text(listed));
}

namespace {
OutcomeReport::Words wordsOf(OutcomeReport::Command command, const Association::Result &result,
                             const OutcomeReport::Subject &subject);
}

OutcomeReport::Words OutcomeReport::of(Command command, const Association::Result &result,
                                       const Subject &subject)
{
    Words words = wordsOf(command, result, subject);
    // The extension was written all the same: jpg added beside a listed JPG gives this warning and
    // still exit status 0.
    if (result.outcome == Association::Written && !result.caseTwin.isEmpty())
        words.notes << QLatin1String("warning: ") + caseTwin(subject.extension, result.caseTwin);
    if (result.outcome == Association::Written && !subject.opener.isEmpty()) {
        // detail and detailValues must change together: the success keys come with other values
        // than this one. The first text and the status stay, so the notice still reports the
        // change as done.
        words.detail = "STILLOPENS";
        words.detailValues = QStringList{subject.opener, text(subject.extension)};
        words.line += QLatin1Char('\n') + stillOpens(subject);
    }
    // They follow the case warning in this order, and print() puts them all ahead of the result's
    // line.
    for (const QString &note : {result.recovery, result.droppedRecord, result.droppedHistory}) {
        if (!note.isEmpty())
            words.notes << note;
    }
    return words;
}

namespace {
OutcomeReport::Words wordsOf(OutcomeReport::Command command, const Association::Result &result,
                             const OutcomeReport::Subject &subject)
{
    using Words = OutcomeReport::Words;
    constexpr auto Done = OutcomeReport::Done;
    constexpr auto Refused = OutcomeReport::Refused;
    constexpr auto Usage = OutcomeReport::Usage;
    constexpr auto Apply = OutcomeReport::Apply;
    constexpr auto Remove = OutcomeReport::Remove;
    constexpr auto Undo = OutcomeReport::Undo;
    constexpr auto MakeDefault = OutcomeReport::MakeDefault;
    // Lines name the file that settles the outcome: mime.types for what a type lists, UserMime for
    // what an application claims.
    const QString types = subject.directory + QLatin1String("mime.types");
    const QString claims = subject.directory + QLatin1String("UserMime");
    const QString extension = text(subject.extension);
    const QString type = text(result.type);
    // Taken out before the switch, as its words are the same for all commands. Inside, each
    // default would make it a failed() with exit status 1.
    if (result.outcome == Association::Unconfirmed)
        return unconfirmed(result);
    Words words;
    // The starting point for outcomes that write nothing. A Written case must replace it with
    // Done, or print() sends its line to standard error.
    words.status = Refused;
    switch (command) {
    case Apply:
        switch (result.outcome) {
        case Association::Written:
            words.first = "WRITE";
            words.detail = subject.newType ? "DONENEW" : "DONEADD";
            words.detailValues = QStringList{extension, subject.app, type};
            words.line = QStringLiteral("%1: %2 added to %3").arg(types, extension, type);
            words.status = Done;
            return words;
        case Association::NothingToApply:
            words.first = "NOASO";
            words.failed = true;
            words.detail = "WHYEDITFIRST";
            words.line = QStringLiteral(
                    "the application has no file type yet: --description WORD names it");
            // The user has yet to give a word, so a script sees 2 here, not the 1 of a refusal.
            words.status = Usage;
            return words;
        case Association::AlreadyListed:
            // Nothing to do is no error: the extension is there.
            words.first = "HASEXT";
            words.firstValue = extension;
            words.detail = "DETAILLISTED";
            words.detailValues = QStringList{type};
            words.line = QStringLiteral("%1: %2 already lists %3; nothing written")
                                 .arg(types, type, extension);
            // failed is still false, so the notice says OK, while the status is still Refused: a
            // script gets 1 and can tell that nothing was written.
            return words;
        case Association::TypeTaken:
            words.first = "TYPETAKEN";
            words.firstValue = type;
            words.failed = true;
            words.detail = "WHYTAKEN";
            words.line = QStringLiteral("%1: the type %2 already exists; nothing written")
                                 .arg(types, type);
            return words;
        // Unlike AlreadyListed this counts as failed. The type named is the one that already lists
        // the extension.
        case Association::ListedElsewhere:
            words.first = "ELSEWHERE";
            words.failed = true;
            words.detail = "DETAILLISTED";
            words.detailValues = QStringList{type};
            words.line = QStringLiteral("%1: %2 already lists %3; --force adds it all the same")
                                 .arg(types, type, extension);
            return words;
        default:
            return failed("WRITE", result);
        }
    case Remove:
        switch (result.outcome) {
        case Association::Written:
            words.first = "REMOVED";
            words.firstValue = extension;
            words.detail = "DONEREMOVE";
            words.detailValues = QStringList{extension, subject.app, type};
            words.line = QStringLiteral("%1: %2 taken off %3").arg(types, extension, type);
            words.status = Done;
            return words;
        // No type leaves nothing to take off, so failed stays false. MakeDefault needs a type to
        // work with and sets it for the same outcome.
        case Association::NoType:
            words.first = "NOREMOVE";
            words.detail = "VIEWNONE";
            words.line = QStringLiteral("%1: %2 claims no file type; nothing written")
                                 .arg(claims, text(subject.appId));
            return words;
        case Association::NotListed:
            words.first = "NOREMOVE";
            words.detail = "DETAILNOTLISTED";
            words.detailValues = QStringList{type, extension};
            words.line = QStringLiteral("%1: %2 does not list %3; nothing written")
                                 .arg(types, type, extension);
            return words;
        default:
            return failed("REMOVE", result);
        }
    case Undo:
        switch (result.outcome) {
        case Association::Written:
            words.first = "UNDONE";
            words.detail = "DONEUNDO";
            words.line = QStringLiteral("%1: the last change is undone").arg(subject.directory);
            words.status = Done;
            return words;
        case Association::NothingToUndo:
            words.first = "NOUNDO";
            words.detail = "WHYNOUNDO";
            // The engine's reason, when there is one, replaces the general line; the notice says
            // WHYNOUNDO either way.
            words.line = result.reason.isEmpty()
                    ? QStringLiteral("%1: nothing to undo").arg(subject.directory)
                    : result.reason;
            return words;
        default:
            return failed("UNDO", result);
        }
    case MakeDefault:
        switch (result.outcome) {
        case Association::Written: {
            // Several types can lose the extension: with text/a and text/b the line ends in
            // "(taken off text/a, text/b)".
            QStringList from;
            for (const QByteArray &other : result.takenFrom)
                from << text(other);
            words.first = "DEFAULTMADE";
            words.firstValue = extension;
            words.detail = "DONEDEFAULT";
            words.detailValues = QStringList{extension, subject.app, type};
            words.line = QStringLiteral("%1: %2 now opens with %3").arg(types, extension, type);
            if (!from.isEmpty())
                words.line += QStringLiteral(" (taken off %1)").arg(from.join(QLatin1String(", ")));
            words.status = Done;
            return words;
        }
        case Association::AlreadyDefault:
            words.first = "NODEFAULT";
            words.detail = "DETAILDEFAULT";
            words.detailValues = QStringList{type, extension};
            words.line = QStringLiteral("%1: %2 is the only type listing %3; nothing written")
                                 .arg(types, type, extension);
            return words;
        case Association::NoType:
            words.first = "NODEFAULT";
            words.failed = true;
            words.detail = "VIEWNONE";
            words.line = QStringLiteral("%1: %2 claims no file type; Edit then Apply gives it one; "
                                        "nothing written")
                                 .arg(claims, text(subject.appId));
            return words;
        default:
            return failed("NODEFAULT", result);
        }
    }
    // Reached only with a value outside the four commands, since every case above returns.
    return failed("WRITE", result);
}
} // namespace

// line stays empty, so print() adds no line for it and just returns 1.
OutcomeReport::Words OutcomeReport::noApplication()
{
    Words words;
    words.first = "NOAPPLICATION";
    words.detail = "WHYNOAPPLICATION";
    words.status = Refused;
    return words;
}

// first stays null: edited() sets it when it makes a notice of these words.
OutcomeReport::Words OutcomeReport::pending(const Subject &subject, const QByteArray &typeName)
{
    Words words;
    words.detail = subject.newType ? "PENDINGNEW" : "PENDINGADD";
    words.detailValues = QStringList{text(subject.extension), subject.app, text(typeName)};
    return words;
}

OutcomeReport::Words OutcomeReport::refusedWord(TypedWord::Fault fault, bool isExtension,
                                                QByteArrayView typed)
{
    Words words;
    words.first = isExtension ? "NOEXT" : "NODES";
    words.failed = true;
    words.status = Usage;
    const QString what = QLatin1String(isExtension ? "an extension" : "a description");
    // Asked of the function that judge() checks against, so message and check agree: 254 for an
    // extension, 125 for a description.
    const qsizetype most =
            TypedWord::maxBytes(isExtension ? TypedWord::Extension : TypedWord::Description);
    switch (fault) {
    case TypedWord::NotMatchable:
        words.detail = "WHYPATTERN";
        words.line = QStringLiteral("an extension holds none of * ? [ ] , ; \" : < > \\ |: no "
                                    "file name's extension would be matched by it: %1")
                             .arg(shown(typed));
        break;
    case TypedWord::TooLong:
        words.detail = "WHYLONG";
        words.detailValues = QStringList{QString::number(most)};
        words.line = isExtension
                ? QStringLiteral("an extension is at most %1 bytes, as a file name holds at most "
                                 "255 with its dot")
                          .arg(most)
                : QStringLiteral("a description is at most %1 bytes, as a type's name after "
                                 "\"application/x-\" holds at most 127 with its \"x-\"")
                          .arg(most);
        break;
    // The notice shares its key with Unseen, but the line names the encoding that was tried. A
    // lone byte e9 typed under UTF-8 is shown as \xe9.
    case TypedWord::NotText: {
        words.detail = "WHYUNSEEN";
        const QByteArray encoding = TypedWord::argumentEncoding();
        words.line = QStringLiteral("%1 is not %2 text, %3: %4")
                             .arg(QLatin1String(isExtension ? "the extension" : "the description"),
                                  QString::fromLatin1(encoding),
                                  encoding == "UTF-8"
                                          ? QStringLiteral("which the association files hold")
                                          : QStringLiteral("the encoding of the locale"),
                                  shown(typed));
        break;
    }
    // Unseen and NoWord share one line that states the whole rule; only the notice's key tells
    // them apart.
    default:
        words.detail = fault == TypedWord::Unseen ? "WHYUNSEEN" : "WHYWORD";
        words.line = QStringLiteral("%1 is one word without blanks, tabs, \"/\" or invisible "
                                    "characters, and not \".\" or \"..\"")
                             .arg(what);
        break;
    }
    return words;
}

OutcomeReport::Words OutcomeReport::edited(const Subject &subject, const QByteArray &typeName,
                                           bool descriptionMissing, bool extensionMissing,
                                           TypedWord::Fault fault)
{
    // With both missing the description goes first: isExtension is then false, and fault is taken
    // to be about the description.
    if (descriptionMissing || extensionMissing)
        return refusedWord(fault, !descriptionMissing, {});
    if (!subject.newType && typeName.isEmpty()) {
        // A claim under a broken header: Apply will refuse, say so now.
        Words words;
        words.first = "NEWEXT";
        words.failed = true;
        words.detail = "WHYNOTYPE";
        words.status = Refused;
        return words;
    }
    Words words = pending(subject, typeName);
    words.first = subject.newType ? "NEW" : "NEWEXT";
    words.status = Done;
    return words;
}

int OutcomeReport::print(const Words &words)
{
    for (const QString &note : words.notes)
        warn(note);
    // Unconfirmed goes to standard error with the refusals, so a result line on standard output
    // means the work is done.
    if (words.status == Done) {
        std::fprintf(stdout, "%s\n", ezxHostText(words.line).constData());
        std::fflush(stdout);
    } else if (!words.line.isEmpty()) {
        warn(words.line);
    }
    return words.status;
}

// The text is an argument of "%s", not the format, so a "%" in a name prints as it is. The
// temporary that constData() points into lives until fprintf() returns.
void OutcomeReport::warn(const QString &line)
{
    std::fprintf(stderr, "corvane: %s\n", ezxHostText(line).constData());
}
