#include "commandline.h"

#include "appindex.h"
#include "applisting.h"
#include "appregistry.h"
#include "association.h"
#include "configpath.h"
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

const char *usage()
{
    return "Usage: corvane [--root DIR] [--exit-after-first-paint] [--dump-geometry FILE]\n"
           "               [Qt options]\n"
           "       corvane [--root DIR] --list [APP]\n"
           "       corvane [--root DIR] --which EXT\n"
           "       corvane [--root DIR] --add APP EXT [--description WORD] [--force] [--dry-run]\n"
           "       corvane [--root DIR] --remove APP EXT [--dry-run]\n"
           "       corvane [--root DIR] --undo [--dry-run]\n"
           "       corvane [--root DIR] --check\n"
           "       corvane [--root DIR] --recover\n"
           "       (the commands that write also take --no-wait)\n"
           "\n"
           "Without a command, opens the window.\n"
           "\n"
           "  --root DIR     the phone's file system is below DIR; without it, the\n"
           "                 phone folder last chosen in the window (kept in\n"
           "                 $XDG_CONFIG_HOME/corvane/phone.cfg), else /\n"
           "  --list         one line per registered application, tab-separated:\n"
           "                 AppID, name, card or phone, its type or -, its extensions or -;\n"
           "                 with APP, that application's line only\n"
           "  --which        which application opens files ending in EXT, and the lines\n"
           "                 of the files that decide it\n"
           "  --add          what Edit then Apply would write for APP; --description\n"
           "                 names the new type of an application that has none;\n"
           "                 --force adds an extension that another type lists\n"
           "  --remove       takes EXT off the line of APP's type\n"
           "  --undo         puts back the files as they were before the last change\n"
           "  --check        lists every problem of the association files, with file\n"
           "                 and line; writes nothing (but, as every command, first\n"
           "                 completes a commit cut short)\n"
           "  --recover      finishes or undoes an interrupted commit\n"
           "  --dry-run      with --add, --remove or --undo: writes nothing, prints the\n"
           "                 change as a unified diff (status as the command would give)\n"
           "  --no-wait      refuse at once while another corvane commits, instead of\n"
           "                 waiting up to 2 seconds for it\n"
           "  --exit-after-first-paint  quit as soon as the window has been drawn\n"
           "  --dump-geometry FILE  once the window has been drawn, write the place and\n"
           "                 size of each of its widgets to FILE\n"
           "  --help, --version\n"
           "\n"
           "APP is an AppID, with or without its braces, or the name of exactly one\n"
           "registered application.\n"
           "\n"
           "Exit status: 0 done (--check: nothing found), 1 refused, nothing found or\n"
           "problems found (the reason on standard error), 2 usage, 3 not confirmed:\n"
           "the change may still complete; the next corvane (or --recover) completes\n"
           "it or takes it back.\n"
           "\n"
           "Keys: F1 left soft key, F2 right soft key, arrows navigate, Return selects.\n";
}

namespace {

const char *const commands[] = {"--list", "--which", "--add",    "--remove",
                                "--undo", "--check", "--recover"};

// Set for --dry-run: the engine then fills it instead of committing.
Association::Preview *preview = nullptr;

int refuse(const QString &reason)
{
    OutcomeReport::warn(reason);
    return Refused;
}

int usageError(const QString &what)
{
    OutcomeReport::warn(what);
    std::fputs("Try 'corvane --help'.\n", stderr);
    return Usage;
}

QString registryPaths()
{
    QStringList paths;
    for (const AppIndex::Registry &registry : AppIndex::phoneRegistries())
        paths << ezxPhonePath(registry.phonePath);
    return paths.join(QStringLiteral(", "));
}

struct Registries
{
    AppIndex apps;
    bool found = false; // at least one registry is there
};

Registries registeredApps()
{
    Registries out;
    for (const AppIndex::Registry &registry : AppIndex::phoneRegistries()) {
        QString error;
        const AppIndex::RegistryState state = out.apps.addRegistry(registry, &error);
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
    if (registries.found)
        return false;
    OutcomeReport::warn(QStringLiteral("no registry found: looked for %1").arg(registryPaths()));
    return true;
}

// The AppID that APP stands for: an AppID (braces optional) that a registry
// lists, else the name of exactly one application. Empty, with the reason
// said, when there is none or more than one.
QByteArray resolveApp(const AppIndex &apps, QByteArray typed, int *status)
{
    if (typed.startsWith('{') && typed.endsWith('}') && typed.size() >= 2)
        typed = typed.sliced(1, typed.size() - 2);
    if (typed.isEmpty()) {
        *status = usageError(QStringLiteral("an empty AppID names no application"));
        return {};
    }
    for (qsizetype i = 0; i < apps.size(); ++i) {
        if (apps.appId(i) == typed)
            return typed;
    }
    QList<qsizetype> named;
    for (qsizetype i = 0; i < apps.size(); ++i) {
        if (apps.name(i) == typed)
            named.append(i);
    }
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
    *status = refuse(QStringLiteral("%1: no registry lists this application (%2)")
                             .arg(OutcomeReport::shown(typed), registryPaths()));
    return {};
}

// Whether a registry is there, said when none is (as noRegistry).
bool registryFound()
{
    for (const AppIndex::Registry &registry : AppIndex::phoneRegistries()) {
        if (QFileInfo::exists(ezxPhonePath(registry.phonePath)))
            return true;
    }
    noRegistry(Registries());
    return false;
}

// The AppID that APP stands for, as resolveApp finds it; an AppID that a
// registry lists is found without reading the registries whole.
QByteArray resolveTyped(const char *typedApp, int *status)
{
    QByteArray typed = typedApp;
    if (typed.startsWith('{') && typed.endsWith('}') && typed.size() >= 2)
        typed = typed.sliced(1, typed.size() - 2);
    bool found = false;
    if (!typed.isEmpty() && listed(typed, &found))
        return typed;
    const Registries registries = registeredApps();
    if (noRegistry(registries)) {
        *status = Refused;
        return {};
    }
    return resolveApp(registries.apps, typedApp, status);
}

// An argument the user typed as a word of the files: its bytes go into the
// files unchanged, when TypedWord takes them. Empty, with the status set,
// when it is refused.
QByteArray typedWord(const char *argument, bool isExtension, int *status)
{
    QByteArray word;
    const TypedWord::Fault fault =
            TypedWord::judge(QByteArrayView(argument),
                             isExtension ? TypedWord::Extension : TypedWord::Description, &word);
    if (fault != TypedWord::Fits)
        *status = usageError(OutcomeReport::refusedWord(fault, isExtension, argument).line);
    return word;
}

// Writes the listing's pieces to standard output as they come.
void toStdout(QByteArrayView piece)
{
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
        if (apps.isEmpty())
            continue;
        // The association files are read once there is something to list.
        if (!peeked && !association.peek(&error))
            return refuse(error);
        peeked = true;
        AppListing::write(apps, association.claimsBytes(), association.typesBytes(), {}, toStdout);
        listed += apps.size();
    }
    if (!found) {
        noRegistry(Registries());
        return Refused;
    }
    // Registries there but listing no one: nothing found, never a silent 0.
    if (listed == 0)
        return refuse(QStringLiteral("no application listed in %1").arg(registryPaths()));
    return Done;
}

int list(Association &association, const char *app)
{
    if (!app)
        return listAll(association);
    const Registries registries = registeredApps();
    if (noRegistry(registries))
        return Refused;
    // Registries there but listing no one: nothing found, never a silent 0.
    if (registries.apps.isEmpty())
        return refuse(QStringLiteral("no application listed in %1").arg(registryPaths()));
    int status = Refused;
    const QByteArray only = resolveApp(registries.apps, app, &status);
    if (only.isEmpty())
        return status;
    QString error;
    if (!association.peek(&error))
        return refuse(error);
    AppListing::write(registries.apps, association.claimsBytes(), association.typesBytes(), only,
                      toStdout);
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
        if (line == wanted)
            return number;
    }
    return -1;
}

// Which application opens files ending in EXT: the lines of mime.types that
// list it, the claims on the first such line's type, and the registry that
// lists each claimant, each as FILE:LINE.
int which(Association &association, const char *typed)
{
    int status = Refused;
    const QByteArray extension = typedWord(typed, true, &status);
    if (extension.isEmpty())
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
    QByteArray decidingType;
    qsizetype number = 0;
    QByteArrayView line;
    LineSplitter lines(association.typesBytes());
    for (; lines.next(&line); ++number) {
        if (MimeTypes::isComment(line))
            continue;
        const QList<QByteArrayView> fields = MimeTypes::fields(line);
        bool lists = false;
        for (qsizetype i = 1; i < fields.size() && !lists; ++i)
            lists = fields.at(i) == extension;
        if (!lists)
            continue;
        const bool first = decidingType.isEmpty();
        if (first)
            decidingType = fields.at(0).toByteArray();
        out += typesPath + ':' + QByteArray::number(number + 1) + ": " + shownBytes(line)
                + (first ? QByteArray() : QByteArray("  (also lists it; the first line decides)"))
                + '\n';
    }
    if (decidingType.isEmpty())
        return refuse(
                QStringLiteral("%1: no line lists %2")
                        .arg(QString::fromLocal8Bit(typesPath), OutcomeReport::shown(extension)));
    QByteArray opener;
    for (const UserMime::ClaimLine &entry : UserMime::claims(association.claimsBytes())) {
        if (entry.claim.type != decidingType)
            continue;
        out += claimsPath + ':' + QByteArray::number(entry.claim.line + 1) + ": AppID = {"
                + shownBytes(entry.appId) + "}\n";
        bool registered = false;
        const AppIndex &apps = registries.apps;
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
            out += ezxHostText(registry) + ':' + QByteArray::number(lineOf(registry, appIdLine) + 1)
                    + ": " + shownBytes(appIdLine) + " (" + name + ")\n";
        }
        if (!registered)
            out += "  no registry lists " + shownBytes(entry.appId) + '\n';
    }
    if (opener.isEmpty()) {
        std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
        return refuse(
                QStringLiteral("no registered application claims %1, the type of %2")
                        .arg(QString::fromUtf8(decidingType), OutcomeReport::shown(extension)));
    }
    out.prepend(shownBytes(extension) + ": " + opener + " (" + shownBytes(decidingType) + ")\n");
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    return Done;
}

// Problems of the pair, printed as found, one line each: "FILE:LINE: what".
int check(Association &association)
{
    const Registries registries = registeredApps();
    if (noRegistry(registries))
        return Refused;
    QString error;
    if (!association.peek(&error))
        return refuse(error);
    qsizetype printed = 0;
    auto printer = [&](const QByteArray &file) {
        return [&printed, file](const FormatProblem &problem) {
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
    QSet<QByteArrayView> types;
    MimeTypes::check(association.typesBytes(), printer(typesPath), &types);
    const auto claimsProblem = printer(claimsPath);
    UserMime::check(association.claimsBytes(), claimsProblem);

    // What one file says of the other. The claims are few and the
    // applications may be many: the registries are walked once against the
    // set of claimed AppIDs, not made into a set of their own.
    const QList<UserMime::ClaimLine> claims = UserMime::claims(association.claimsBytes());
    QSet<QByteArrayView> unregistered;
    for (const UserMime::ClaimLine &entry : claims)
        unregistered.insert(entry.appId);
    for (qsizetype i = 0; i < registries.apps.size() && !unregistered.isEmpty(); ++i)
        unregistered.remove(registries.apps.appId(i));
    for (const UserMime::ClaimLine &entry : claims) {
        const qsizetype line = entry.claim.line;
        if (entry.claim.hasUsableType() && !types.contains(entry.claim.type))
            claimsProblem({line,
                           "the claim of " + entry.appId + " is on " + entry.claim.type
                                   + ", which mime.types has no line for"});
        if (unregistered.contains(entry.appId))
            claimsProblem(
                    {line,
                     "the claim of " + entry.appId + " names an application no registry lists"});
    }
    return printed == 0 ? Done : Refused;
}

// The lines of a text, each with its line feed (the last may have none).
QList<QByteArrayView> linesOf(const QByteArray &text)
{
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
    if (before == after && file.existed && !file.removed)
        return {};
    const QList<QByteArrayView> a = linesOf(before);
    const QList<QByteArrayView> b = linesOf(after);
    qsizetype head = 0;
    while (head < a.size() && head < b.size() && a.at(head) == b.at(head))
        ++head;
    qsizetype tail = 0;
    while (tail < a.size() - head && tail < b.size() - head
           && a.at(a.size() - 1 - tail) == b.at(b.size() - 1 - tail))
        ++tail;
    constexpr qsizetype context = 3;
    const qsizetype from = qMax<qsizetype>(0, head - context);
    const qsizetype aEnd = qMin(a.size(), a.size() - tail + context);
    const qsizetype bEnd = qMin(b.size(), b.size() - tail + context);
    auto range = [](qsizetype start, qsizetype count) {
        // An empty range names the line before it.
        return QByteArray::number(count == 0 ? start : start + 1) + ',' + QByteArray::number(count);
    };
    QByteArray out = "--- " + (file.existed ? path : QByteArray("/dev/null")) + "\n+++ "
            + (file.removed ? QByteArray("/dev/null") : path) + "\n@@ -" + range(from, aEnd - from)
            + " +" + range(from, bEnd - from) + " @@\n";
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
    for (qsizetype i = a.size() - tail; i < aEnd; ++i)
        line(' ', a.at(i));
    return out;
}

// What a dry run would have written, as diffs; then the status the command
// would have given, or the refusal as the command would say it.
int printPreview(const Association::Preview &preview)
{
    QByteArray out;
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
    association.discard();
    QByteArray description;
    if (!claim.found) {
        if (!typedDescription)
            return usageError(QStringLiteral(
                    "the application has no file type yet: --description WORD names it"));
        description = typedWord(typedDescription, false, &status);
        if (description.isEmpty())
            return status;
    }
    const Association::Result result = association.add(appId, description, extension, force);
    if (preview && result.outcome == Association::Ready)
        return printPreview(*preview);
    OutcomeReport::Subject subject{QString(), appId, extension, !claim.found,
                                   PhoneFiles::hostAssociationDirectory()};
    const OutcomeReport::Words words = OutcomeReport::of(OutcomeReport::Apply, result, subject);
    if (words.status == Usage)
        return usageError(words.line);
    return OutcomeReport::print(words);
}

int remove(Association &association, const char *typedApp, const char *typedExtension)
{
    int status = Refused;
    const QByteArray extension = typedWord(typedExtension, true, &status);
    if (extension.isEmpty())
        return status;
    if (!registryFound())
        return Refused;
    // A claim may name an application that no registry lists any more: its
    // AppID is taken as typed.
    QByteArray appId = typedApp;
    if (appId.startsWith('{') && appId.endsWith('}') && appId.size() >= 2)
        appId = appId.sliced(1, appId.size() - 2);
    if (appId.isEmpty())
        return usageError(QStringLiteral("an empty AppID names no application"));
    if (!association.lookup(appId).found) {
        appId = resolveTyped(typedApp, &status);
        if (appId.isEmpty())
            return status;
    }
    const Association::Result result = association.remove(appId, extension);
    if (preview && result.outcome == Association::Ready)
        return printPreview(*preview);
    OutcomeReport::Subject subject{QString(), appId, extension, false,
                                   PhoneFiles::hostAssociationDirectory()};
    return OutcomeReport::print(OutcomeReport::of(OutcomeReport::Remove, result, subject));
}

int undo(Association &association)
{
    const Association::Result result = association.undo();
    if (preview && result.outcome == Association::Ready)
        return printPreview(*preview);
    OutcomeReport::Subject subject;
    subject.directory = PhoneFiles::hostAssociationDirectory();
    return OutcomeReport::print(OutcomeReport::of(OutcomeReport::Undo, result, subject));
}

int recover(Association &association)
{
    QString report;
    const bool recovered = association.recover(&report);
    if (!report.isEmpty())
        OutcomeReport::warn(report);
    return recovered ? Done : Refused;
}

bool isOneOf(const char *name, const char *const *list, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        if (std::strcmp(name, list[i]) == 0)
            return true;
    }
    return false;
}

} // namespace

int run(int &argc, char **argv, bool *rootGiven)
{
    const char *command = nullptr;
    QList<const char *> operands;
    const char *description = nullptr;
    bool force = false;
    bool dryRun = false;
    bool noWait = false;
    bool version = false;
    for (int i = 1; i < argc; ++i) {
        const char *arg = argv[i];
        if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
            std::fputs(usage(), stdout);
            return Done;
        }
        if (isOneOf(arg, commands, std::size(commands))) {
            if (command)
                return usageError(QStringLiteral("one command at a time"));
            command = arg;
        } else if (std::strcmp(arg, "--dump-geometry") == 0 && i + 1 >= argc) {
            return usageError(QStringLiteral("--dump-geometry needs a file"));
        } else if (std::strcmp(arg, "--root") == 0 || std::strcmp(arg, "--dump-geometry") == 0) {
            ++i; // the option's own parser reads the value
        } else if (std::strcmp(arg, "--description") == 0
                   || std::strncmp(arg, "--description=", 14) == 0) {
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
        } else if (std::strcmp(arg, "--version") == 0) {
            // Answered by the window's framework before any display is opened.
            version = true;
        } else if (std::strncmp(arg, "--root=", 7) == 0
                   || std::strcmp(arg, "--exit-after-first-paint") == 0
                   || QtOptions::skip(arg, &i, argc)) {
            continue;
        } else if (arg[0] == '-' && arg[1] != '\0') {
            return usageError(QStringLiteral("unknown option %1").arg(OutcomeReport::shown(arg)));
        } else {
            operands.append(arg);
        }
    }
    // --root is taken out of argv here, for the window as for the commands.
    // Its parser names the program by argv[0], which may be a build path:
    // the prefix is always "corvane:".
    const int given = argc;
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
    QString keptError;
    QString keptWarning;
    if (command && argc == given && !corvaneUseKeptRoot(&keptError, &keptWarning))
        return refuse(keptError + QStringLiteral("; give --root"));
    if (!keptWarning.isEmpty())
        OutcomeReport::warn(keptWarning);
    if (!command) {
        if (!operands.isEmpty())
            return usageError(
                    QStringLiteral("%1: no command takes it (the window takes no argument)")
                            .arg(OutcomeReport::shown(operands.front())));
        if (description || force || dryRun || noWait)
            return usageError(QStringLiteral(
                    "--description, --force, --dry-run and --no-wait go with a command"));
        if (!version && !QtOptions::hasDisplay(argc, argv)) {
            OutcomeReport::warn(QStringLiteral("no display for the window (DISPLAY is not set); "
                                               "the commands work without one: corvane --help"));
            return Usage;
        }
        return NotACommand;
    }

    const bool adds = std::strcmp(command, "--add") == 0;
    const bool removes = std::strcmp(command, "--remove") == 0;
    const bool lists = std::strcmp(command, "--list") == 0;
    const bool asks = std::strcmp(command, "--which") == 0;
    const qsizetype wanted = adds || removes ? 2 : asks ? 1 : 0;
    if (lists ? operands.size() > 1 : operands.size() != wanted)
        return usageError(QStringLiteral("wrong number of arguments"));
    if ((description && !adds) || (force && !adds))
        return usageError(QStringLiteral("--description and --force go with --add"));

    const bool undoes = std::strcmp(command, "--undo") == 0;
    if (dryRun && !(adds || removes || undoes))
        return usageError(QStringLiteral("--dry-run goes with --add, --remove or --undo"));

    Association association(PhoneFiles::hostAssociationDirectory());
    if (noWait)
        association.setLockWait(0);
    Association::Preview dryRunPreview;
    if (dryRun) {
        preview = &dryRunPreview;
        association.setPreview(preview);
    }
    if (lists)
        return list(association, operands.value(0, nullptr));
    if (asks)
        return which(association, operands.at(0));
    if (std::strcmp(command, "--check") == 0)
        return check(association);
    if (std::strcmp(command, "--recover") == 0)
        return recover(association);
    if (std::strcmp(command, "--undo") == 0)
        return undo(association);
    return adds ? add(association, operands.at(0), operands.at(1), description, force)
                : remove(association, operands.at(0), operands.at(1));
}

} // namespace CommandLine
