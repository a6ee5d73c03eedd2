/*
 * Reads the command line, runs at most one command on the phone's association files and returns
 * its exit status, or NotACommand when the window is to open. run() checks the arguments, builds
 * one Association and hands it to the command's function. The commands that read call peek() and
 * work on claimsBytes() and typesBytes(); those that change something call the engine and pass its
 * Result to OutcomeReport for the words. Typed applications and extensions are turned into the
 * files' bytes first, and an empty result means that the status to return is already set. run()
 * sets the shared preview and quiet before the command starts.
 */
#include "commandline.h"

#include "appindex.h"
#include "appnames.h"
#include "applisting.h"
#include "appregistry.h"
#include "association.h"
#include "configpath.h"
#include "history.h"
#include "jsontext.h"
#include "linesplitter.h"
#include "mimetypes.h"
#include "outcomereport.h"
#include "qtoptions.h"
#include "shownbytes.h"
#include "typedword.h"
#include "phonefiles.h"
#include "phoneroot.h"
#include "posixio.h"
#include "usermime.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSet>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <tuple>

namespace CommandLine {

// Only --help prints this text, on standard output and with status Done; a usage error prints its
// reason and one line pointing to --help. A new command has to be added here, to commands[] and to
// the dispatch at the end of run().
const char *usage()
{
    return "Usage: corvane [--root DIR] [--exit-after-first-paint] [--dump-geometry FILE]\n"
           "               [Qt options]\n"
           "       corvane [--root DIR] --list [APP]\n"
           "       corvane [--root DIR] --which EXT\n"
           "       corvane [--root DIR] --add APP EXT [--description WORD] [--force] [--dry-run]\n"
           "       corvane [--root DIR] --remove APP EXT [--dry-run]\n"
           "       corvane [--root DIR] --default APP EXT [--dry-run]\n"
           "       corvane [--root DIR] --undo [N] [--dry-run]\n"
           "       corvane [--root DIR] --history\n"
           "       corvane [--root DIR] --check\n"
           "       corvane [--root DIR] --recover\n"
           "       (the commands that write also take --no-wait)\n"
           "\n"
           "Without a command, opens the window.\n"
           "\n"
           "  --root DIR   the phone's file system is below DIR (else the phone last\n"
           "               chosen, kept in $XDG_CONFIG_HOME/corvane/phone.cfg, or /)\n"
           "  --list       the registered applications      --which    who opens EXT\n"
           "  --add        EXT added to APP                 --remove   EXT taken off APP\n"
           "  --default    APP opens EXT, no other type     --undo     the last change\n"
           "  --history    the last 50 changes              --check    the files' problems\n"
           "  --recover    an interrupted commit finished or undone\n"
           "  --dry-run    print the change as a diff       --json     JSON output\n"
           "  --quiet      say nothing when done            --no-wait  no wait for a lock\n"
           "  --exit-after-first-paint, --dump-geometry FILE, --help, --version\n"
           "\n"
           "Exit status: 0 done, 1 refused or nothing found, 2 usage, 3 not confirmed.\n"
           "\n"
           "Keys: F1 left soft key, F2 right soft key, arrows navigate, Return selects.\n"
           "Full reference: man corvane (in the source tree: man -l packaging/corvane.1)\n";
}

namespace {

// run() takes at most one of these and later compares it by name again. Whatever reaches its last
// line is treated as --add or --remove, so a name added here needs its own branch before that.
const char *const commands[] = {"--list",  "--which",   "--add",     "--remove", "--undo",
                                "--check", "--recover", "--default", "--history"};

// Set for --dry-run: the engine then fills it instead of committing.
Association::Preview *preview = nullptr;
// --quiet: a change that is done says nothing on standard output.
bool quiet = false;

// --quiet drops only the main line of a change that is done. Its notes are still said as warnings,
// and an outcome with another status is printed in full.
int printOutcome(const OutcomeReport::Words &words)
{
    if (!quiet || words.status != Done)
        return OutcomeReport::print(words);
    for (const QString &note : words.notes)
        OutcomeReport::warn(note);
    return words.status;
}

// Says the reason and returns the status, so that a caller can end with "return refuse(...)".
int refuse(const QString &reason)
{
    OutcomeReport::warn(reason);
    return Refused;
}

// As refuse(), for a command line that is itself wrong: the status is Usage and a pointer to the
// help follows the reason.
int usageError(const QString &what)
{
    OutcomeReport::warn(what);
    std::fputs("Try 'corvane --help'.\n", stderr);
    return Usage;
}

// For messages: where each registry was looked for, with the phone's root applied, so that the
// user can see from the paths whether --root was right.
QString registryPaths()
{
    QStringList paths;
    for (const AppIndex::Registry &registry : AppIndex::phoneRegistries())
        paths << ezxPhonePath(registry.phonePath);
    return paths.join(QStringLiteral(", "));
}

// Keeps two kinds of nothing apart: no registry at all (found is false, perhaps a wrong root) and
// registries that list no application (found is true, apps is empty). The commands refuse them
// with different messages.
struct Registries
{
    AppIndex apps;
    bool found = false; // at least one registry is there
};

// Reads every registry whole into one index, in the order of phoneRegistries(). This is the costly
// way; resolveTyped() and listAll() avoid it where they can.
Registries registeredApps()
{
    Registries out;
    for (const AppIndex::Registry &registry : AppIndex::phoneRegistries()) {
        QString error;
        const AppIndex::RegistryState state = out.apps.addRegistry(registry, &error);
        // Only Missing leaves found as it was. A registry that is there but unreadable counts as
        // found: the user gets its own error, not the message that no registry was found.
        out.found = out.found || state != AppIndex::Missing;
        // One that is there and cannot be read is said so.
        if (state == AppIndex::Unreadable)
            OutcomeReport::warn(error);
    }
    return out;
}

// Whether a registry lists appId: each is read only as far as the entry
// that lists it. *found tells whether any registry is there.
bool listed(const QByteArray &appId, bool *found)
{
    QList<bool> listed;
    *found = false;
    for (const AppIndex::Registry &registry : AppIndex::phoneRegistries()) {
        const QString host = ezxPhonePath(registry.phonePath);
        if (!QFileInfo::exists(host))
            continue;
        *found = true;
        QString error;
        // findListed() answers for a list of AppIDs; with just one in the list, its result is the
        // answer for that one. An error is warned of and the search goes on, since a later
        // registry may still list the AppID.
        const bool all = AppRegistry::findListed(host, registry.source, {appId}, &listed, &error);
        if (!error.isEmpty())
            OutcomeReport::warn(error);
        if (all)
            return true;
    }
    return false;
}

// A command that works on the phone's applications needs a registry: with
// none, a wrong or missing --root would look like a phone with nothing on it.
bool noRegistry(const Registries &registries)
{
    // A true result means that the refusal has been said already: callers return Refused without a
    // message of their own.
    if (registries.found)
        return false;
    OutcomeReport::warn(QStringLiteral("no registry found: looked for %1").arg(registryPaths()));
    return true;
}

// An AppID as typed, without the braces the files put around it.
QByteArray withoutBraces(const QByteArray &typed)
{
    // "{abc}" gives "abc", while "{abc" stays as typed. "{}" gives an empty AppID, which the
    // callers refuse.
    return typed.startsWith('{') && typed.endsWith('}') && typed.size() >= 2
            ? typed.sliced(1, typed.size() - 2)
            : typed;
}

// The AppID that APP stands for: an AppID (braces optional) that a registry
// lists, else the name of exactly one application. Empty, with the reason
// said, when there is none or more than one.
QByteArray resolveApp(const AppIndex &apps, QByteArray typed, int *status)
{
    typed = withoutBraces(typed);
    if (typed.isEmpty()) {
        *status = usageError(QStringLiteral("an empty AppID names no application"));
        return {};
    }
    // An AppID goes before a name: text that is one application's AppID and another's name stands
    // for the first, with no question of ambiguity.
    for (qsizetype i = 0; i < apps.size(); ++i) {
        if (apps.appId(i) == typed)
            return typed;
    }
    // Names as users type them: any case (an exact match first).
    const QList<qsizetype> named = AppNames::named(apps, typed);
    if (named.size() == 1)
        return apps.appId(named.front()).toByteArray();
    if (named.size() > 1) {
        QStringList ids;
        for (const qsizetype i : std::as_const(named))
            ids << OutcomeReport::shown(apps.appId(i).toByteArray());
        *status = refuse(QStringLiteral("%1 is the name of %2 applications: %3; give the AppID")
                                 .arg(OutcomeReport::shown(typed))
                                 .arg(named.size())
                                 .arg(ids.join(QStringLiteral(", "))));
        return {};
    }
    // Both values go in with one arg() call, so a "%2" within the typed text is left as it is
    // instead of being filled in.
    QString line = QStringLiteral("%1: no registry lists this application (%2)")
                           .arg(OutcomeReport::shown(typed), registryPaths());
    QStringList close;
    for (const QByteArray &name : AppNames::closest(apps, typed))
        close << OutcomeReport::shown(name);
    if (!close.isEmpty())
        line += QStringLiteral("; did you mean %1?").arg(close.join(QLatin1String(" or ")));
    *status = refuse(line);
    return {};
}

// Whether a registry is there, said when none is (as noRegistry).
bool registryFound()
{
    for (const AppIndex::Registry &registry : AppIndex::phoneRegistries()) {
        if (QFileInfo::exists(ezxPhonePath(registry.phonePath)))
            return true;
    }
    // A default Registries has found false, so this call is made for its message alone and its
    // result is not needed.
    noRegistry(Registries());
    return false;
}

// The AppID that APP stands for, as resolveApp finds it; an AppID that a
// registry lists is found without reading the registries whole.
QByteArray resolveTyped(const char *typedApp, int *status)
{
    const QByteArray typed = withoutBraces(typedApp);
    bool found = false;
    // The quick way: the search stops at the registry that lists the AppID. A name, or an AppID
    // that no registry lists, goes on to the full reading below, because a name can only be
    // settled, as unique or not, against all the applications.
    if (!typed.isEmpty() && listed(typed, &found))
        return typed;
    const Registries registries = registeredApps();
    if (noRegistry(registries)) {
        *status = Refused;
        return {};
    }
    // Passed as typed, because resolveApp() takes the braces off itself. Passing the stripped word
    // would take off a second pair: "{{x}}" would end as "x" instead of "{x}". An empty AppID,
    // which skipped the quick way, is refused there too.
    return resolveApp(registries.apps, typedApp, status);
}

// The value has to be JSON already: callers pass strings through JsonText::string() or strings(),
// and numbers, true, false and null as they are. Nothing is quoted here but the name.
QByteArray jsonField(const char *name, const QByteArray &value)
{
    return JsonText::string(name) + ": " + value;
}

// An argument the user typed as a word of the files: the bytes the window
// writes for the same text (see TypedWord). Empty, with the status set,
// when it is refused.
QByteArray typedWord(const char *argument, bool isExtension, int *status)
{
    QByteArray word;
    const TypedWord::Fault fault = TypedWord::judgeArgument(
            QByteArrayView(argument), isExtension ? TypedWord::Extension : TypedWord::Description,
            &word);
    // The caller tells a refusal by the empty word, not by the status, which is left untouched
    // when the word fits. The reason has been said by then, so the caller just returns the status.
    if (fault != TypedWord::Fits)
        *status = usageError(OutcomeReport::refusedWord(fault, isExtension, argument).line);
    return word;
}

// Writes the listing's pieces to standard output as they come.
void toStdout(QByteArrayView piece)
{
    // Written by its length: a view need not end in a null byte.
    std::fwrite(piece.data(), 1, size_t(piece.size()), stdout);
}

// Every application: one registry at a time, its lines written before the
// next is read, so that what is held is one registry's bytes, not all
// the registries' and all their lines.
int listAll(Association &association)
{
    bool found = false;
    bool peeked = false;
    qsizetype listed = 0;
    for (const AppIndex::Registry &registry : AppIndex::phoneRegistries()) {
        AppIndex apps;
        QString error;
        const AppIndex::RegistryState state = apps.addRegistry(registry, &error);
        found = found || state != AppIndex::Missing;
        if (state == AppIndex::Unreadable)
            OutcomeReport::warn(error);
        // Skipping here keeps the association files closed while there is nothing to list, so that
        // a phone with empty registries is refused for that and not for a fault in the other
        // files.
        if (apps.isEmpty())
            continue;
        // The association files are read once there is something to list.
        if (!peeked && !association.peek(&error))
            return refuse(error);
        // One peek() serves the whole listing: the registries that follow are listed against the
        // same bytes of the association files.
        peeked = true;
        AppListing::write(apps, association.claimsBytes(), association.typesBytes(), {}, toStdout);
        listed += apps.size();
    }
    // Tested after the loop, since any one registry is enough. An unreadable one sets found but
    // lists nothing, so it ends in the other refusal below.
    if (!found) {
        noRegistry(Registries());
        return Refused;
    }
    // Registries there but listing no one: nothing found, never a silent 0.
    if (listed == 0)
        return refuse(QStringLiteral("no application listed in %1").arg(registryPaths()));
    return Done;
}

int list(Association &association, const char *app, bool json)
{
    // Only the plain full listing can go out registry by registry. An APP given by name has to be
    // the only one of that name in all the registries, and the JSON is gathered into one document,
    // so both need the whole index.
    if (!app && !json)
        return listAll(association);
    const Registries registries = registeredApps();
    if (noRegistry(registries))
        return Refused;
    // Registries there but listing no one: nothing found, never a silent 0.
    if (registries.apps.isEmpty())
        return refuse(QStringLiteral("no application listed in %1").arg(registryPaths()));
    // Left empty when no APP was given, which selects every application below. An APP that
    // resolves to nothing has to return first, or it would turn into the full listing.
    QByteArray only;
    if (app) {
        int status = Refused;
        only = resolveApp(registries.apps, app, &status);
        if (only.isEmpty())
            return status;
    }
    QString error;
    if (!association.peek(&error))
        return refuse(error);
    if (!json) {
        AppListing::write(registries.apps, association.claimsBytes(), association.typesBytes(),
                          only, toStdout);
        return Done;
    }
    QList<QByteArray> rows;
    for (const AppListing::Row &row : AppListing::rows(registries.apps, association.claimsBytes(),
                                                       association.typesBytes(), only, true)) {
        // The extensions whose files it opens: those that no other type's
        // line lists first.
        QList<QByteArray> opens;
        // An empty openedAs means that the row's own type decides. With extensions mp3 and ogg,
        // and openedAs empty for mp3 but set for ogg, opens holds just mp3. The contains() test
        // keeps an extension that the row lists twice from appearing twice.
        for (qsizetype e = 0; e < row.extensions.size(); ++e) {
            if (row.openedAs.at(e).isEmpty() && !opens.contains(row.extensions.at(e)))
                opens.append(row.extensions.at(e));
        }
        // "extensions" is what the application's type lists and "opens" the part of it that the
        // application really gets. An application without a type has null there, not an empty
        // string.
        rows << "{" + jsonField("appId", JsonText::string(row.appId)) + ", "
                        + jsonField("name", JsonText::string(row.name)) + ", "
                        + jsonField("storage",
                                    row.source == AppRegistry::Card ? "\"card\"" : "\"phone\"")
                        + ", "
                        + jsonField("type",
                                    row.type.isEmpty() ? QByteArray("null")
                                                       : JsonText::string(row.type))
                        + ", " + jsonField("extensions", JsonText::strings(row.extensions)) + ", "
                        + jsonField("opens", JsonText::strings(opens)) + "}";
    }
    const QByteArray doc = "{" + jsonField("applications", "[" + rows.join(", ") + "]") + "}\n";
    std::fwrite(doc.constData(), 1, size_t(doc.size()), stdout);
    return Done;
}

// The number (from 0) of the first line of a registry that is `wanted`;
// -1 when none is (or the file is not a registry that could be read).
qsizetype lineOf(const QString &registry, QByteArrayView wanted)
{
    const PosixIo::RegularFile file =
            PosixIo::system()->readRegular(QFile::encodeName(registry), PosixIo::FollowLinks);
    if (file.outcome != PosixIo::RegularFile::Ok)
        return -1;
    const QByteArray &text = file.bytes;
    qsizetype number = 0;
    QByteArrayView line;
    LineSplitter lines(text);
    for (; lines.next(&line); ++number) {
        // The whole line has to match, byte for byte, so wanted must carry the "AppID = {" and the
        // closing brace. The first match ends the search.
        if (line == wanted)
            return number;
    }
    return -1;
}

// What --which was asked: a MIME type ("audio/mpeg"), or the extensions
// that an extension (any case, with or without its dot) or a file name
// ("photo.JPG", "a/b/x.tar.gz") may stand for, the longest first.
struct WhichQuery
{
    // An accepted query fills just one of the two; both empty means that the query was refused.
    // which() relies on this to choose between its two searches.
    QByteArray type;
    QList<QByteArray> extensions;
};

bool isTypeQuery(QByteArrayView typed)
{
    // One slash with text on both sides and no dot makes a type. "audio/mpeg" is one; "/mp3" has
    // nothing before the slash, "a/b/c" has two slashes, and "music/a.mp3" has a dot, so these
    // three are handled as paths.
    const qsizetype slash = typed.indexOf('/');
    return slash > 0 && slash < typed.size() - 1 && typed.indexOf('/', slash + 1) < 0
            && MimeTypes::isTypeName(typed) && !typed.contains('.');
}

WhichQuery whichQuery(const char *typed, int *status)
{
    WhichQuery query;
    QByteArray text = typed;
    if (isTypeQuery(text)) {
        query.type = text;
        return query;
    }
    // A path: its file name.
    text = text.mid(text.lastIndexOf('/') + 1);
    // When the word is refused, the query goes back empty with the status set, and which() returns
    // that status.
    const QByteArray word = typedWord(text.constData(), true, status);
    if (word.isEmpty())
        return query;
    query.extensions.append(word);
    // Each dot starts a shorter candidate: "x.tar.gz" is tried as "x.tar.gz", then "tar.gz", then
    // "gz". A dot at the very end adds nothing, since no text follows it.
    for (qsizetype dot = word.indexOf('.'); dot >= 0; dot = word.indexOf('.', dot + 1)) {
        if (dot + 1 < word.size())
            query.extensions.append(word.mid(dot + 1));
    }
    return query;
}

// Which application opens files ending in EXT: the lines of mime.types that
// list it (in any case), the claims on the first such line's type, and the
// registry that lists each claimant, each as FILE:LINE. For a MIME type,
// its lines and its claims.
int which(Association &association, const char *typed, bool json)
{
    int status = Refused;
    const WhichQuery query = whichQuery(typed, &status);
    if (query.type.isEmpty() && query.extensions.isEmpty())
        return status;
    const Registries registries = registeredApps();
    if (noRegistry(registries))
        return Refused;
    QString error;
    if (!association.peek(&error))
        return refuse(error);
    const QByteArray typesPath = ezxHostText(PhoneFiles::hostAssociationFile("mime.types"));
    const QByteArray claimsPath = ezxHostText(PhoneFiles::hostAssociationFile("UserMime"));
    QByteArray out;
    QList<QByteArray> jsonLines;
    // For a type query the type is settled from the start. Its extension list is empty, so the
    // next loop does not run for it.
    QByteArray decidingType = query.type;
    QByteArray extension; // as the deciding line lists it
    QList<QByteArray> typeExtensions;
    // Each candidate gets its own pass over mime.types before a shorter one is tried. For
    // "x.tar.gz", a line listing "tar.gz" therefore wins over an earlier line that lists only
    // "gz".
    for (const QByteArray &wanted : query.extensions) {
        qsizetype number = 0;
        QByteArrayView line;
        LineSplitter lines(association.typesBytes());
        for (; lines.next(&line); ++number) {
            if (MimeTypes::isComment(line))
                continue;
            const QList<QByteArrayView> fields = MimeTypes::fields(line);
            // Zero can stand for "not listed" because field 0 is the type's own name and the
            // extensions start at 1. The loop stops at the first field that matches.
            qsizetype listedAt = 0;
            for (qsizetype i = 1; i < fields.size() && !listedAt; ++i)
                listedAt = fields.at(i).compare(wanted, Qt::CaseInsensitive) == 0 ? i : 0;
            if (!listedAt)
                continue;
            const bool first = decidingType.isEmpty();
            if (first) {
                decidingType = fields.at(0).toByteArray();
                extension = fields.at(listedAt).toByteArray();
            }
            // Lines are counted from 0 here and printed from 1, so that FILE:LINE can be used as
            // it is in an editor.
            out += typesPath + ':' + QByteArray::number(number + 1) + ": " + shownBytes(line)
                    + (first ? QByteArray()
                             : QByteArray("  (also lists it; the first line decides)"))
                    + '\n';
            jsonLines << "{" + jsonField("file", JsonText::string(typesPath)) + ", "
                            + jsonField("line", QByteArray::number(number + 1)) + ", "
                            + jsonField("text", JsonText::string(line)) + ", "
                            + jsonField("decides", first ? "true" : "false") + "}";
        }
        // Tested only after the whole file has been read for this candidate, so that the later
        // lines listing the same extension are shown too, marked as not deciding.
        if (!decidingType.isEmpty())
            break;
    }
    // A type may have several lines: all are shown and their extensions gathered in file order. A
    // type without a line is not refused here, since UserMime may still hold claims on it.
    if (!query.type.isEmpty()) {
        qsizetype number = 0;
        QByteArrayView line;
        LineSplitter lines(association.typesBytes());
        for (; lines.next(&line); ++number) {
            if (MimeTypes::isComment(line) || !MimeTypes::isLineOf(line, query.type))
                continue;
            const QList<QByteArrayView> fields = MimeTypes::fields(line);
            for (qsizetype i = 1; i < fields.size(); ++i)
                typeExtensions.append(fields.at(i).toByteArray());
            out += typesPath + ':' + QByteArray::number(number + 1) + ": " + line.toByteArray()
                    + '\n';
            jsonLines << "{" + jsonField("file", JsonText::string(typesPath)) + ", "
                            + jsonField("line", QByteArray::number(number + 1)) + ", "
                            + jsonField("text", JsonText::string(line)) + "}";
        }
    }
    // Only an extension query can get here, because a type query set decidingType at the start.
    // The message names every candidate that was tried.
    if (decidingType.isEmpty()) {
        QStringList tried;
        for (const QByteArray &wanted : query.extensions)
            tried << OutcomeReport::shown(wanted);
        return refuse(
                QStringLiteral("%1: no line lists %2")
                        .arg(QString::fromLocal8Bit(typesPath), tried.join(QLatin1String(" or "))));
    }
    // The name of the first claimant, in the order of UserMime, that a registry lists. Claims on
    // the type by applications that are not registered are shown but do not count.
    QByteArray opener;
    QList<QByteArray> jsonApps;
    for (const UserMime::ClaimLine &entry : UserMime::claims(association.claimsBytes())) {
        if (entry.claim.type != decidingType)
            continue;
        out += claimsPath + ':' + QByteArray::number(entry.claim.line + 1) + ": AppID = {"
                + shownBytes(entry.appId) + "}\n";
        bool registered = false;
        const AppIndex &apps = registries.apps;
        // No break after a match: an AppID listed by more than one registry gets a line for each,
        // with the path of its own registry.
        for (qsizetype i = 0; i < apps.size(); ++i) {
            if (apps.appId(i) != entry.appId)
                continue;
            registered = true;
            const QByteArray name = shownBytes(apps.name(i));
            if (opener.isEmpty())
                opener = name;
            const QString registry =
                    ezxPhonePath(apps.source(i) == AppRegistry::Card ? PhoneFiles::cardRegistry()
                                                                     : PhoneFiles::phoneRegistry());
            const QByteArray appIdLine = "AppID = {" + entry.appId + '}';
            // The index holds no line numbers, so the registry is read again and searched for the
            // line as the file writes it. The added 1 makes a count from 0 a line number; the -1
            // for a line not found becomes 0.
            const qsizetype registryLine = lineOf(registry, appIdLine) + 1;
            out += ezxHostText(registry) + ':' + QByteArray::number(registryLine) + ": "
                    + shownBytes(appIdLine) + " (" + name + ")\n";
            jsonApps << "{" + jsonField("appId", JsonText::string(entry.appId)) + ", "
                            + jsonField("name", JsonText::string(name)) + ", "
                            + jsonField("claim", QByteArray::number(entry.claim.line + 1)) + ", "
                            + jsonField("registry", JsonText::string(ezxHostText(registry))) + ", "
                            + jsonField("registryLine", QByteArray::number(registryLine)) + "}";
        }
        // The claim is still reported, so that the user sees why an application that claims the
        // type does not open the file.
        if (!registered) {
            out += "  no registry lists " + shownBytes(entry.appId) + '\n';
            jsonApps << "{" + jsonField("appId", JsonText::string(entry.appId)) + ", "
                            + jsonField("name", "null") + ", "
                            + jsonField("claim", QByteArray::number(entry.claim.line + 1)) + "}";
        }
    }
    const bool found = !opener.isEmpty();
    if (json) {
        // "extension" is null for a type query, which instead gets the "extensions" field with all
        // that the type's lines list. "opener" is null when no claimant is registered; the
        // document is complete even then.
        QByteArray doc = "{" + jsonField("query", JsonText::string(typed)) + ", "
                + jsonField("type", JsonText::string(decidingType)) + ", "
                + jsonField("extension",
                            extension.isEmpty() ? QByteArray("null") : JsonText::string(extension))
                + ", " + jsonField("opener", found ? JsonText::string(opener) : "null") + ", ";
        if (!query.type.isEmpty())
            doc += jsonField("extensions", JsonText::strings(typeExtensions)) + ", ";
        doc += jsonField("lines", "[" + jsonLines.join(", ") + "]") + ", "
                + jsonField("applications", "[" + jsonApps.join(", ") + "]") + "}\n";
        std::fwrite(doc.constData(), 1, size_t(doc.size()), stdout);
    } else {
        // The summary goes in front, though it is known only now. An extension query reads "mp3:
        // Player (audio/mpeg)"; a type query turns it round, "audio/mpeg: Player (mp3 ogg)", with
        // "no extension" in the brackets when its lines list none.
        if (found)
            out.prepend(shownBytes(query.type.isEmpty() ? extension : query.type) + ": " + opener
                        + " ("
                        + shownBytes(!query.type.isEmpty() && typeExtensions.isEmpty()
                                             ? QByteArray("no extension")
                                             : query.type.isEmpty() ? decidingType
                                                                    : typeExtensions.join(' '))
                        + ")\n");
        std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    }
    // The lines or the JSON are out already: what was found helps to explain the refusal, and the
    // status tells a script that nothing opens the file.
    if (!found)
        return refuse(QStringLiteral("no registered application claims %1%2")
                              .arg(QString::fromUtf8(decidingType),
                                   extension.isEmpty()
                                           ? QString()
                                           : QStringLiteral(", the type of %1")
                                                     .arg(OutcomeReport::shown(extension))));
    return Done;
}

// Problems of the pair, printed as found, one line each: "FILE:LINE: what".
int check(Association &association, bool json)
{
    const Registries registries = registeredApps();
    if (noRegistry(registries))
        return Refused;
    QString error;
    // Both refusals have to come before the JSON is begun, or a failed reading would leave half a
    // document on standard output.
    if (!association.peek(&error))
        return refuse(error);
    // Counts the problems of both files together. It decides where the JSON needs a comma and, at
    // the end, the exit status.
    qsizetype printed = 0;
    // Streamed like the lines: a check of a large file gathers nothing.
    if (json)
        std::fputs("{\"problems\": [", stdout);
    // Gives the function that prints one file's problems as they are found. It outlives the call
    // that makes it, so it holds the file's name by value; it refers to printed, which lives as
    // long as check(), so that both files share one count.
    auto printer = [&](const QByteArray &file) {
        return [&printed, json, file](const FormatProblem &problem) {
            if (json) {
                // The comma goes in front of every item but the first, as the last one is not
                // known while streaming. The count is never given as less than 1, so a reader can
                // add the counts up.
                const QByteArray item = (printed > 0 ? ", {" : "{")
                        + jsonField("file", JsonText::string(file)) + ", "
                        + jsonField("line", QByteArray::number(problem.line + 1)) + ", "
                        + jsonField("warning", problem.warning ? "true" : "false") + ", "
                        + jsonField("what", JsonText::string(problem.what)) + ", "
                        + jsonField("count", QByteArray::number(qMax(1, int(problem.count)))) + "}";
                std::fwrite(item.constData(), 1, size_t(item.size()), stdout);
                ++printed;
                return;
            }
            QByteArray line = file + ':' + QByteArray::number(problem.line + 1) + ": "
                    + (problem.warning ? "warning: " : "") + shownBytes(problem.what);
            if (problem.count > 1)
                line += " (" + QByteArray::number(problem.count) + " times)";
            line += '\n';
            std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
            ++printed;
        };
    };
    const QByteArray typesPath = ezxHostText(PhoneFiles::hostAssociationFile("mime.types"));
    const QByteArray claimsPath = ezxHostText(PhoneFiles::hostAssociationFile("UserMime"));
    // MimeTypes::check() fills this while it reports, which saves a second pass over the file. The
    // set holds views and no bytes of its own, so what they point at must stay as it is until the
    // last look-up below.
    QSet<QByteArrayView> types;
    MimeTypes::check(association.typesBytes(), printer(typesPath), &types);
    const auto claimsProblem = printer(claimsPath);
    UserMime::check(association.claimsBytes(), claimsProblem);

    // What one file says of the other. The claims are few and the
    // applications may be many: the registries are walked once against the
    // set of claimed AppIDs, not made into a set of their own.
    const QList<UserMime::ClaimLine> claims = UserMime::claims(association.claimsBytes());
    // Starts as all the claimed AppIDs; the walk below takes out those it meets in a registry, and
    // what is left is unregistered. The views point into claims, which has to outlive the set.
    QSet<QByteArrayView> unregistered;
    for (const UserMime::ClaimLine &entry : claims)
        unregistered.insert(entry.appId);
    // Stops as soon as each claimed AppID has been met, which with few claims may be well before
    // the last application.
    for (qsizetype i = 0; i < registries.apps.size() && !unregistered.isEmpty(); ++i)
        unregistered.remove(registries.apps.appId(i));
    for (const UserMime::ClaimLine &entry : claims) {
        const qsizetype line = entry.claim.line;
        // A claim without a usable type has nothing to look up. One claim can give both this
        // problem and the next, each on the claim's own line.
        if (entry.claim.hasUsableType() && !types.contains(entry.claim.type))
            claimsProblem({line,
                           "the claim of " + entry.appId + " is on " + entry.claim.type
                                   + ", which mime.types has no line for"});
        if (unregistered.contains(entry.appId))
            claimsProblem(
                    {line,
                     "the claim of " + entry.appId + " names an application no registry lists"});
    }
    // Closes the list even when it is empty, so that files without problems give {"problems": []}.
    if (json)
        std::fputs("]}\n", stdout);
    // A warning counts like any other problem: the status is Done only when nothing at all was
    // printed.
    return printed == 0 ? Done : Refused;
}

// The lines of a text, each with its line feed (the last may have none).
QList<QByteArrayView> linesOf(const QByteArray &text)
{
    // "a\nb" gives "a\n" and "b"; a line feed at the end starts no further line, and an empty text
    // has no lines. The results are views into text, which must outlive them.
    QList<QByteArrayView> out;
    qsizetype from = 0;
    while (from < text.size()) {
        const qsizetype lf = text.indexOf('\n', from);
        const qsizetype end = lf < 0 ? text.size() : lf + 1;
        out.append(QByteArrayView(text).sliced(from, end - from));
        from = end;
    }
    return out;
}

// A unified diff of one file, one hunk around what changed: the engine's
// changes are an append or an edit of a few lines, so the lines the two
// texts share at the start and at the end are all that needs comparing. A
// file made or removed has /dev/null on its missing side, so that patch
// makes or removes it rather than leaving it empty.
QByteArray unifiedDiff(const QByteArray &path, const Association::Preview::File &file)
{
    const QByteArray &before = file.before;
    const QByteArray &after = file.after;
    // Equal bytes alone are not enough to skip the file: an empty file that is made or removed has
    // the same empty text on both sides and still needs its /dev/null header.
    if (before == after && file.existed && !file.removed)
        return {};
    const QList<QByteArrayView> a = linesOf(before);
    const QList<QByteArrayView> b = linesOf(after);
    qsizetype head = 0;
    while (head < a.size() && head < b.size() && a.at(head) == b.at(head))
        ++head;
    // Bounded by the lines that head left over, so that no line counts for both ends. From "x\n"
    // to "x\nx\n", head takes the only old line and tail has to stay 0; the hunk then shows one
    // added line.
    qsizetype tail = 0;
    while (tail < a.size() - head && tail < b.size() - head
           && a.at(a.size() - 1 - tail) == b.at(b.size() - 1 - tail))
        ++tail;
    constexpr qsizetype context = 3;
    // Up to three shared lines are kept on each side of the change. Take 10 lines with one
    // inserted after the fifth, where head and tail are both 5: from is 2, aEnd is 8 and bEnd is
    // 9. The hunk covers 6 old and 7 new lines, "@@ -3,6 +3,7 @@".
    const qsizetype from = qMax<qsizetype>(0, head - context);
    const qsizetype aEnd = qMin(a.size(), a.size() - tail + context);
    const qsizetype bEnd = qMin(b.size(), b.size() - tail + context);
    // start counts from 0 and the header from 1, hence the added 1. For a file that is made, the
    // old side has no lines and comes out as "0,0".
    auto range = [](qsizetype start, qsizetype count) {
        // An empty range names the line before it.
        return QByteArray::number(count == 0 ? start : start + 1) + ',' + QByteArray::number(count);
    };
    QByteArray out = "--- " + (file.existed ? path : QByteArray("/dev/null")) + "\n+++ "
            + (file.removed ? QByteArray("/dev/null") : path) + "\n@@ -" + range(from, aEnd - from)
            + " +" + range(from, bEnd - from) + " @@\n";
    // A last line without a line feed gets one, and the marker after it says that the file has
    // none. As the lines are compared with their line feeds, a change of only that last byte shows
    // as a removed and an added line.
    auto line = [&out](char mark, QByteArrayView text) {
        out += mark;
        out += text;
        if (!text.endsWith('\n'))
            out += "\n\\ No newline at end of file\n";
    };
    for (qsizetype i = from; i < head; ++i)
        line(' ', a.at(i));
    for (qsizetype i = head; i < a.size() - tail; ++i)
        line('-', a.at(i));
    for (qsizetype i = head; i < b.size() - tail; ++i)
        line('+', b.at(i));
    // The context comes from the old text, but it is the same in the new one: these lines are part
    // of the shared tail, and both ends reach equally far into it.
    for (qsizetype i = a.size() - tail; i < aEnd; ++i)
        line(' ', a.at(i));
    return out;
}

// What a dry run would have written, as diffs; then the status the command
// would have given, or the refusal as the command would say it.
int printPreview(const Association::Preview &preview)
{
    QByteArray out;
    // A file that would keep its bytes adds nothing, so only the files that the change touches are
    // printed.
    for (const Association::Preview::File &file : preview.files)
        out += unifiedDiff(ezxHostText(PhoneFiles::hostAssociationFile(file.name.constData())),
                           file);
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    return Done;
}

int add(Association &association, const char *typedApp, const char *typedExtension,
        const char *typedDescription, bool force)
{
    int status = Refused;
    // The extension is judged before any registry is read: a mistyped word is a usage error
    // whatever state the phone is in.
    const QByteArray extension = typedWord(typedExtension, true, &status);
    if (extension.isEmpty())
        return status;
    const QByteArray appId = resolveTyped(typedApp, &status);
    if (appId.isEmpty())
        return status;
    // Whether a description is needed; add() then decides on its own reading.
    QString error;
    if (!association.peek(&error))
        return refuse(error);
    const UserMime::Claim claim = association.claimOf(appId);
    // Drops what peek() read once the claim has been taken. The question asked here and the change
    // made by add() are thus two separate readings.
    association.discard();
    QByteArray description;
    // Only an application without a type needs the word. When it has one already, a --description
    // that was given is not used and add() gets an empty one.
    if (!claim.found) {
        if (!typedDescription)
            return usageError(QStringLiteral(
                    "the application has no file type yet: --description WORD names it"));
        description = typedWord(typedDescription, false, &status);
        if (description.isEmpty())
            return status;
    }
    const Association::Result result = association.add(appId, description, extension, force);
    // Ready is the answer of a dry run whose change could be made. It returns before the usual
    // report, so the warning about a case twin has to be said here. Other outcomes go on and are
    // reported as in a real run.
    if (preview && result.outcome == Association::Ready) {
        if (!result.caseTwin.isEmpty())
            OutcomeReport::warn(QLatin1String("warning: ")
                                + OutcomeReport::caseTwin(extension, result.caseTwin));
        return printPreview(*preview);
    }
    // The claim was looked up before the change, so !claim.found tells the report that this
    // command gave the application its first type, even though a claim exists by now.
    OutcomeReport::Subject subject{
            QString(), appId, extension, !claim.found, PhoneFiles::hostAssociationDirectory(),
            QString()};
    // Asked only once the files are written, since openerOf() has to judge them as they are now.
    // When the application's own type decides, there is no other name to give and subject.opener
    // stays empty.
    if (result.outcome == Association::Written) {
        // The registries are read whole only for another application's name.
        const Association::Opener opener = association.openerOf(extension);
        if (!OutcomeReport::ownTypeDecides(opener, result.type))
            subject.opener = OutcomeReport::openerName(opener, result.type, registeredApps().apps);
    }
    const OutcomeReport::Words words = OutcomeReport::of(OutcomeReport::Apply, result, subject);
    // The engine may itself find fault with what was typed; that goes out like the other usage
    // errors, with the pointer to the help.
    if (words.status == Usage)
        return usageError(words.line);
    return printOutcome(words);
}

// What a change of one extension of appId's type came to: the dry run's
// diff, or the outcome.
int printChange(OutcomeReport::Command command, const Association::Result &result,
                const QByteArray &appId, const QByteArray &extension)
{
    // A dry run that the engine refuses does not come back as Ready, so it is worded and given its
    // status just as the real command would be.
    if (preview && result.outcome == Association::Ready)
        return printPreview(*preview);
    OutcomeReport::Subject subject{
            QString(), appId, extension, false, PhoneFiles::hostAssociationDirectory(), QString()};
    return printOutcome(OutcomeReport::of(command, result, subject));
}

int makeDefault(Association &association, const char *typedApp, const char *typedExtension)
{
    int status = Refused;
    const QByteArray extension = typedWord(typedExtension, true, &status);
    if (extension.isEmpty())
        return status;
    // Unlike remove(), this accepts only an application that a registry lists: an AppID known from
    // its claim alone is refused.
    const QByteArray appId = resolveTyped(typedApp, &status);
    if (appId.isEmpty())
        return status;
    return printChange(OutcomeReport::MakeDefault, association.makeDefault(appId, extension), appId,
                       extension);
}

int remove(Association &association, const char *typedApp, const char *typedExtension)
{
    int status = Refused;
    const QByteArray extension = typedWord(typedExtension, true, &status);
    if (extension.isEmpty())
        return status;
    // Has to come before the look-up: an AppID found in UserMime is accepted without asking the
    // registries, so a phone without any would otherwise go unnoticed.
    if (!registryFound())
        return Refused;
    // A claim may name an application that no registry lists any more: its
    // AppID is taken as typed.
    QByteArray appId = withoutBraces(typedApp);
    if (appId.isEmpty())
        return usageError(QStringLiteral("an empty AppID names no application"));
    // The claim is looked for under the AppID as typed. Only when there is none is the text
    // resolved, which is how an application's name gets here; a registered application without a
    // claim goes on too, and remove() decides its outcome.
    if (!association.lookup(appId).found) {
        appId = resolveTyped(typedApp, &status);
        if (appId.isEmpty())
            return status;
    }
    return printChange(OutcomeReport::Remove, association.remove(appId, extension), appId,
                       extension);
}

int undo(Association &association, const char *number)
{
    // Zero stands for "no number given" and leads to undo(); a number leads to undoTo(). That is
    // why a typed 0 must be refused: it would otherwise undo the last change. "3x" and a number
    // too large for an int fail in toInt() and are refused too.
    int change = 0;
    if (number) {
        bool ok = false;
        change = QByteArray(number).toInt(&ok);
        if (!ok || change <= 0)
            return usageError(QStringLiteral("--undo N takes the number of a change (--history): "
                                             "not %1")
                                      .arg(OutcomeReport::shown(number)));
    }
    const Association::Result result = change ? association.undoTo(change) : association.undo();
    if (preview && result.outcome == Association::Ready)
        return printPreview(*preview);
    OutcomeReport::Subject subject;
    subject.directory = PhoneFiles::hostAssociationDirectory();
    OutcomeReport::Words words = OutcomeReport::of(OutcomeReport::Undo, result, subject);
    // Only a change that was written gets this line, which names the number asked for. A refusal,
    // or an outcome that could not be confirmed, keeps the words chosen by OutcomeReport.
    if (change && result.outcome == Association::Written)
        words.line =
                QStringLiteral("%1: back to before change %2").arg(subject.directory).arg(change);
    return printOutcome(words);
}

// The history of changes, oldest first: number, when (UTC), what, and the
// files each changed.
int history(bool json)
{
    History kept(PhoneFiles::hostAssociationDirectory());
    QString why;
    const QList<History::Entry> entries = kept.entries(&why);
    if (!why.isEmpty())
        OutcomeReport::warn(why);
    // The number of the change that is next to undo. It is compared with each entry below, so at
    // most the entry with that number is marked.
    const int undoable = History::lastUndoable(entries);
    QByteArray out;
    QList<QByteArray> items;
    for (const History::Entry &entry : entries) {
        QList<QByteArray> files;
        for (const Record::Entry &side : entry.record.entries)
            files << side.live;
        const QByteArray when =
                QDateTime::fromSecsSinceEpoch(entry.when, Qt::UTC).toString(Qt::ISODate).toLatin1();
        // A damaged record is listed in both forms, so that the numbering has no unexplained gap:
        // "usable" is false in the JSON, and the text says so in place of the files. An entry that
        // undoes nothing has 0 in undoes and null in the JSON.
        if (json) {
            items << "{" + jsonField("number", QByteArray::number(entry.number)) + ", "
                            + jsonField("when", JsonText::string(when)) + ", "
                            + jsonField("what", JsonText::string(entry.what)) + ", "
                            + jsonField("files", JsonText::strings(files)) + ", "
                            + jsonField("undoes",
                                        entry.undoes ? QByteArray::number(entry.undoes)
                                                     : QByteArray("null"))
                            + ", " + jsonField("usable", entry.usable ? "true" : "false") + ", "
                            + jsonField("next", entry.number == undoable ? "true" : "false") + "}";
            continue;
        }
        out += QByteArray::number(entry.number) + '\t' + when + '\t'
                + ezxHostText(OutcomeReport::shown(entry.what)) + '\t'
                + (entry.usable ? files.join(' ') : QByteArray("(damaged record)"))
                + (entry.number == undoable ? "\t(next to undo)" : "") + '\n';
    }
    if (json)
        out = "{" + jsonField("changes", "[" + items.join(", ") + "]") + "}\n";
    // Comes before the test for an empty history, so that --json prints a complete document,
    // {"changes": []}, even when the status is Refused.
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    // An empty history is nothing found: never a silent 0.
    if (entries.isEmpty())
        return refuse(
                why.isEmpty()
                        ? QStringLiteral("%1: no change kept yet")
                                  .arg(QFile::decodeName(
                                          QFile::encodeName(PhoneFiles::hostAssociationDirectory())
                                          + History::indexName))
                        : why);
    return Done;
}

int recover(Association &association)
{
    QString report;
    // The report is said whether or not the recovery worked; only the returned value decides the
    // status.
    const bool recovered = association.recover(&report);
    if (!report.isEmpty())
        OutcomeReport::warn(report);
    return recovered ? Done : Refused;
}

} // namespace

// argc and argv are changed: --root and its value are taken out for whoever reads them next.
// *rootGiven is set only once the options have been read without an error, and a caller that does
// not need it may pass null.
int run(int &argc, char **argv, bool *rootGiven)
{
    const char *command = nullptr;
    // These point at the argument strings themselves, not at places in argv, so they stay good
    // when --root is taken out of the array further down.
    QList<const char *> operands;
    const char *description = nullptr;
    bool force = false;
    bool dryRun = false;
    bool noWait = false;
    bool json = false;
    bool version = false;
    for (int i = 1; i < argc; ++i) {
        const char *arg = argv[i];
        // The arguments are read from left to right: --help wins over whatever comes after it, but
        // an error in an earlier argument is reported first.
        if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
            std::fputs(usage(), stdout);
            return Done;
        }
        if (QtOptions::isOneOf(arg, commands, std::size(commands))) {
            // Giving the same command twice is refused as well as giving two different ones.
            if (command)
                return usageError(QStringLiteral("one command at a time"));
            command = arg;
        } else if (std::strcmp(arg, "--dump-geometry") == 0 && i + 1 >= argc) {
            return usageError(QStringLiteral("--dump-geometry needs a file"));
        } else if (std::strcmp(arg, "--root") == 0 || std::strcmp(arg, "--dump-geometry") == 0) {
            ++i; // the option's own parser reads the value
        } else if (std::strcmp(arg, "--description") == 0
                   || std::strncmp(arg, "--description=", 14) == 0) {
            // "--description" has 13 characters, so arg[13] is either the '=' or the end of the
            // string, and an inline value starts at 14. A separate value that starts with '-' is
            // taken for a forgotten word and refused; "--description=-x" passes on to be judged as
            // a word.
            const bool inline_ = arg[13] == '=';
            const char *value = inline_ ? arg + 14 : (i + 1 < argc ? argv[++i] : nullptr);
            if (!value || (!inline_ && value[0] == '-'))
                return usageError(value ? QStringLiteral("--description needs a word, not %1")
                                                  .arg(OutcomeReport::shown(value))
                                        : QStringLiteral("--description needs a word"));
            description = value;
        } else if (std::strcmp(arg, "--force") == 0) {
            force = true;
        } else if (std::strcmp(arg, "--dry-run") == 0) {
            dryRun = true;
        } else if (std::strcmp(arg, "--no-wait") == 0) {
            noWait = true;
        } else if (std::strcmp(arg, "--json") == 0) {
            json = true;
        } else if (std::strcmp(arg, "--quiet") == 0 || std::strcmp(arg, "-q") == 0) {
            quiet = true;
        } else if (std::strcmp(arg, "--version") == 0) {
            // Answered by the window's framework before any display is opened.
            version = true;
        } else if (std::strncmp(arg, "--root=", 7) == 0
                   || std::strcmp(arg, "--exit-after-first-paint") == 0
                   || QtOptions::skip(arg, &i, argc)) {
            // Known to another parser. QtOptions::skip() gets i so that it can step over an
            // option's value, which would otherwise be taken for an operand.
            continue;
        } else if (arg[0] == '-' && arg[1] != '\0') {
            // A lone "-" does not count as an option and goes to the operands.
            return usageError(QStringLiteral("unknown option %1").arg(OutcomeReport::shown(arg)));
        } else {
            operands.append(arg);
        }
    }
    // --root is taken out of argv here, for the window as for the commands.
    // Its parser names the program by argv[0], which may be a build path:
    // the prefix is always "corvane:".
    const int given = argc;
    // Kept to be put back right after the call, on success and on failure alike, so that later
    // readers of argv find the real program name.
    char *const program = argv[0];
    argv[0] = const_cast<char *>("corvane");
    const bool rootTaken = ezxTakeRootOption(argc, argv);
    argv[0] = program;
    if (!rootTaken) {
        std::fputs("Try 'corvane --help'.\n", stderr);
        return Usage;
    }
    // A command without --root works on the phone folder chosen in the
    // window, if one was (the window decides its own at start).
    if (rootGiven)
        *rootGiven = argc != given;
    // argc shrinks only when a --root was taken out, so an unchanged count means that none was
    // given.
    QString keptError;
    QString keptWarning;
    // A kept folder that cannot be used stops the command instead of letting it run on another
    // root, where it could read or change the wrong files.
    if (command && argc == given && !corvaneUseKeptRoot(&keptError, &keptWarning))
        return refuse(keptError + QStringLiteral("; give --root"));
    if (!keptWarning.isEmpty())
        OutcomeReport::warn(keptWarning);
    if (!command) {
        if (!operands.isEmpty())
            return usageError(
                    QStringLiteral("%1: no command takes it (the window takes no argument)")
                            .arg(OutcomeReport::shown(operands.front())));
        // These would have no effect on the window, so they are refused rather than ignored. quiet
        // is among them although it is shared by the whole file: the loop above has already set
        // it.
        if (description || force || dryRun || noWait || json || quiet)
            return usageError(QStringLiteral("--description, --force, --dry-run, --no-wait, --json "
                                             "and --quiet go with a command"));
        // Found out here, the missing display gives a message that points to the commands.
        // --version gets through without one, as it needs no window.
        if (!version && !QtOptions::hasDisplay(argc, argv)) {
            OutcomeReport::warn(QStringLiteral("no display for the window (DISPLAY is not set); "
                                               "the commands work without one: corvane --help"));
            return Usage;
        }
        // Not an exit status: it tells the caller to go on and open the window.
        return NotACommand;
    }

    const bool adds = std::strcmp(command, "--add") == 0;
    const bool removes = std::strcmp(command, "--remove") == 0;
    const bool lists = std::strcmp(command, "--list") == 0;
    const bool asks = std::strcmp(command, "--which") == 0;
    const bool defaults = std::strcmp(command, "--default") == 0;
    const bool undoes = std::strcmp(command, "--undo") == 0;
    const bool histories = std::strcmp(command, "--history") == 0;
    // The exact number of operands for most commands. --list and --undo have an optional one
    // instead, so the test below uses its own limit for them and wanted plays no part.
    const qsizetype wanted = adds || removes || defaults ? 2 : asks ? 1 : 0;
    if (lists || undoes ? operands.size() > 1 : operands.size() != wanted) {
        const char *takes = wanted == 2 ? "APP and EXT"
                : asks                  ? "EXT"
                : lists                 ? "at most one APP"
                : undoes                ? "at most one N"
                                        : "no argument";
        return usageError(QStringLiteral("wrong number of arguments: %1 takes %2")
                                  .arg(QLatin1String(command), QLatin1String(takes)));
    }
    if ((description && !adds) || (force && !adds))
        return usageError(QStringLiteral("--description and --force go with --add"));

    if (dryRun && !(adds || removes || undoes || defaults))
        return usageError(
                QStringLiteral("--dry-run goes with --add, --remove, --default or --undo"));
    if (json && !(lists || asks || histories || std::strcmp(command, "--check") == 0))
        return usageError(QStringLiteral("--json goes with --list, --which, --check or --history"));
    if (quiet && !(adds || removes || undoes || defaults))
        return usageError(QStringLiteral("--quiet goes with --add, --remove, --default or --undo"));

    // Made only when the command line has passed its checks, so that a usage error ends before the
    // engine is involved.
    Association association(PhoneFiles::hostAssociationDirectory());
    if (noWait)
        association.setLockWait(0);
    // Belongs to run() so that it lasts until the command returns. The engine fills it and the
    // printing functions reach the same object through the shared pointer, which stays null in a
    // real run.
    Association::Preview dryRunPreview;
    if (dryRun) {
        preview = &dryRunPreview;
        association.setPreview(preview);
    }
    // value() gives null when there is no operand, where at() would need one. list() takes null as
    // every application, and undo() as the last change.
    if (lists)
        return list(association, operands.value(0, nullptr), json);
    if (asks)
        return which(association, operands.at(0), json);
    if (std::strcmp(command, "--check") == 0)
        return check(association, json);
    if (std::strcmp(command, "--recover") == 0)
        return recover(association);
    if (undoes)
        return undo(association, operands.value(0, nullptr));
    if (histories)
        return history(json);
    if (defaults)
        return makeDefault(association, operands.at(0), operands.at(1));
    // Only --add and --remove are left here. Both have passed the test for exactly two operands,
    // which is what makes at(0) and at(1) valid.
    return adds ? add(association, operands.at(0), operands.at(1), description, force)
                : remove(association, operands.at(0), operands.at(1));
}

} // namespace CommandLine
