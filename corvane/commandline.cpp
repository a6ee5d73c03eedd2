#include "commandline.h"

#include "appindex.h"
#include "applisting.h"
#include "appregistry.h"
#include "association.h"
#include "configpath.h"
#include "linesplitter.h"
#include "mimetypes.h"
#include "phonefiles.h"
#include "phoneroot.h"
#include "usermime.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <cstdio>
#include <cstring>
#include <tuple>

namespace CommandLine {

const char *usage()
{
    return "Usage: corvane [--root DIR] [--exit-after-first-paint] [--dump-geometry FILE]\n"
           "               [Qt options]\n"
           "       corvane [--root DIR] --list\n"
           "       corvane [--root DIR] --add APPID EXT [--description WORD] [--force]\n"
           "       corvane [--root DIR] --remove APPID EXT\n"
           "       corvane [--root DIR] --undo\n"
           "       corvane [--root DIR] --check\n"
           "       corvane [--root DIR] --recover\n"
           "\n"
           "Without a command, opens the window.\n"
           "\n"
           "  --root DIR     the phone's file system is below DIR; without it, the\n"
           "                 phone folder last chosen in the window (kept in\n"
           "                 $XDG_CONFIG_HOME/corvane/phone.cfg), else /\n"
           "  --list         one line per registered application, tab-separated:\n"
           "                 AppID, name, card or phone, its type or -, its extensions or -\n"
           "  --add          what Edit then Apply would write for APPID; --description\n"
           "                 names the new type of an application that has none;\n"
           "                 --force adds an extension that another type lists\n"
           "  --remove       takes EXT off the line of APPID's type\n"
           "  --undo         puts back the files as they were before the last change\n"
           "  --check        lists every problem of the association files, with file\n"
           "                 and line; writes nothing\n"
           "  --recover      finishes or undoes an interrupted commit\n"
           "  --exit-after-first-paint  quit as soon as the window has been drawn\n"
           "  --dump-geometry FILE  once the window has been drawn, write the place and\n"
           "                 size of each of its widgets to FILE\n"
           "  --help, --version\n"
           "\n"
           "Exit status: 0 done (--check: nothing found), 1 refused or problems found\n"
           "(the reason on standard error), 2 usage.\n"
           "\n"
           "Keys: F1 left soft key, F2 right soft key, arrows navigate, Return selects.\n";
}

namespace {

const char *const commands[] = {"--list", "--add", "--remove", "--undo", "--check", "--recover"};

QString hostPath(const QString &phonePath)
{
    return ezxPhonePath(phonePath);
}

QString associationFile(const char *name)
{
    return hostPath(PhoneFiles::associationDirectory()) + QLatin1String(name);
}

void say(FILE *to, const QString &line)
{
    std::fprintf(to, "%s\n", ezxHostText(line).constData());
}

int refuse(const QString &reason)
{
    say(stderr, QStringLiteral("corvane: ") + reason);
    return Refused;
}

int usageError(const char *what)
{
    std::fprintf(stderr, "corvane: %s\n%s", what, usage());
    return Usage;
}

QList<std::tuple<QString, AppRegistry::Source>> registries()
{
    return {{PhoneFiles::cardRegistry(), AppRegistry::Card},
            {PhoneFiles::phoneRegistry(), AppRegistry::Phone}};
}

// A registry that is missing lists nothing; one that is there and cannot be
// read is said so.
void sayUnread(const QString &path, const QString &error)
{
    if (!error.isEmpty() && QFileInfo::exists(path))
        say(stderr, QStringLiteral("corvane: ") + error);
}

AppIndex registeredApps()
{
    AppIndex apps;
    for (const auto &[path, source] : registries()) {
        QString error;
        apps.addFile(hostPath(path), source, &error);
        sayUnread(hostPath(path), error);
    }
    return apps;
}

// Which of appIds some registry lists; each registry is read no further
// than it needs to be.
QList<bool> listedApps(const QList<QByteArray> &appIds)
{
    QList<bool> listed(appIds.size(), false);
    for (const auto &[path, source] : registries()) {
        QString error;
        const bool all = AppRegistry::findListed(hostPath(path), source, appIds, &listed, &error);
        sayUnread(hostPath(path), error);
        if (all)
            break;
    }
    return listed;
}

QString registryPaths()
{
    return hostPath(PhoneFiles::cardRegistry()) + QStringLiteral(", ")
            + hostPath(PhoneFiles::phoneRegistry());
}

int list(Association &association)
{
    QString error;
    if (!association.peek(&error))
        return refuse(error);
    const QByteArray out = AppListing::lines(registeredApps(), association.claimsBytes(),
                                             association.typesBytes());
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    return Done;
}

// Problems of the pair, one line each: "FILE:LINE: what".
int check(Association &association)
{
    QString error;
    if (!association.peek(&error))
        return refuse(error);
    const QByteArray typesPath = QFile::encodeName(associationFile("mime.types"));
    const QByteArray claimsPath = QFile::encodeName(associationFile("UserMime"));
    QList<QByteArray> problems;
    auto problem = [&](const QByteArray &file, qsizetype line, const QByteArray &what) {
        problems.append(file + ':' + QByteArray::number(line + 1) + ": " + what);
    };

    struct Seen
    {
        QByteArray type;
        qsizetype line;
    };
    QHash<QByteArray, Seen> extensionAt;
    QSet<QByteArray> types;
    {
        qsizetype number = 0;
        QByteArrayView line;
        LineSplitter lines(association.typesBytes());
        for (; lines.next(&line); ++number) {
            if (line.trimmed().isEmpty() || line.startsWith('#'))
                continue;
            const QList<QByteArrayView> fields = MimeTypes::fields(line);
            const QByteArray type = fields.value(0).toByteArray();
            if (line.front() == ' ' || line.front() == '\t' || !type.contains('/')) {
                problem(typesPath, number, "not a line of a type: " + line.toByteArray());
                continue;
            }
            types.insert(type);
            QSet<QByteArray> onLine;
            for (qsizetype i = 1; i < fields.size(); ++i) {
                const QByteArray extension = fields.at(i).toByteArray();
                if (onLine.contains(extension)) {
                    problem(typesPath, number, "extension " + extension + " twice on the line of " + type);
                    continue;
                }
                onLine.insert(extension);
                const auto known = extensionAt.constFind(extension);
                if (known == extensionAt.constEnd()) {
                    extensionAt.insert(extension, {type, number});
                } else if (known->type != type) {
                    problem(typesPath, number,
                            "extension " + extension + " is listed under " + type + " and under "
                                    + known->type + " (line " + QByteArray::number(known->line + 1)
                                    + ")");
                }
            }
        }
    }

    // The registries are searched for the AppIDs claimed, not listed whole.
    const QList<UserMime::ClaimLine> claimLines = UserMime::claims(association.claimsBytes());
    QList<QByteArray> claimed;
    claimed.reserve(claimLines.size());
    for (const UserMime::ClaimLine &entry : claimLines)
        claimed.append(entry.appId);
    const QList<bool> registered = listedApps(claimed);
    {
        qsizetype number = 0;
        QByteArrayView line;
        LineSplitter lines(association.claimsBytes());
        for (; lines.next(&line); ++number) {
            if (line.startsWith("AppID = {") && !line.endsWith('}'))
                problem(claimsPath, number, "AppID line without its closing brace");
        }
    }
    for (qsizetype i = 0; i < claimLines.size(); ++i) {
        const UserMime::ClaimLine &entry = claimLines.at(i);
        const qsizetype line = entry.claim.line;
        if (!entry.claim.hasUsableType())
            problem(claimsPath, line,
                    "the claim of " + entry.appId + " has no header two lines above it (no usable type)");
        else if (!types.contains(entry.claim.type))
            problem(claimsPath, line,
                    "the claim of " + entry.appId + " is on " + entry.claim.type
                            + ", which mime.types has no line for");
        if (!registered.at(i))
            problem(claimsPath, line,
                    "the claim of " + entry.appId + " names an application no registry lists");
    }

    for (const QByteArray &line : std::as_const(problems)) {
        std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
        std::fputc('\n', stdout);
    }
    return problems.isEmpty() ? Done : Refused;
}

int add(Association &association, const QByteArray &appId, const QString &typedExtension,
        const char *typedDescription, bool force)
{
    const QByteArray extension = Association::extensionFrom(typedExtension).toUtf8();
    if (extension.isEmpty())
        return usageError("an extension is one word without blanks, tabs or \"/\"");
    if (!listedApps({appId}).first())
        return refuse(QStringLiteral("%1: no registry lists this application (%2)")
                              .arg(QString::fromLocal8Bit(appId), registryPaths()));
    // Whether a description is needed; add() then decides on its own reading.
    QString error;
    if (!association.peek(&error))
        return refuse(error);
    const UserMime::Claim claim = association.claimOf(appId);
    association.discard();
    QByteArray description;
    if (!claim.found) {
        if (!typedDescription)
            return usageError("the application has no file type yet: --description WORD names it");
        description = Association::descriptionFrom(QString::fromLocal8Bit(typedDescription)).toUtf8();
        if (description.isEmpty())
            return usageError("a description is one word without blanks, tabs or \"/\"");
    }
    const Association::Result result = association.add(appId, description, extension, force);
    const QString types = associationFile("mime.types");
    switch (result.outcome) {
    case Association::Written:
        say(stdout, QStringLiteral("%1: %2 added to %3")
                            .arg(types, QString::fromUtf8(extension), QString::fromUtf8(result.type)));
        return Done;
    case Association::Unconfirmed:
        return refuse(QStringLiteral("saved, but not yet confirmed on disk: %1").arg(result.reason));
    case Association::NothingToApply:
        return usageError("the application has no file type yet: --description WORD names it");
    case Association::AlreadyListed:
        return refuse(QStringLiteral("%1: %2 already lists %3; nothing written")
                              .arg(types, QString::fromUtf8(result.type), QString::fromUtf8(extension)));
    case Association::TypeTaken:
        return refuse(QStringLiteral("%1: the type %2 already exists; nothing written")
                              .arg(types, QString::fromUtf8(result.type)));
    case Association::ListedElsewhere:
        return refuse(QStringLiteral("%1: %2 already lists %3; --force adds it all the same")
                              .arg(types, QString::fromUtf8(result.type), QString::fromUtf8(extension)));
    default:
        return refuse(result.reason);
    }
}

int remove(Association &association, const QByteArray &appId, const QString &typedExtension)
{
    const QByteArray extension = Association::extensionFrom(typedExtension).toUtf8();
    if (extension.isEmpty())
        return usageError("an extension is one word without blanks, tabs or \"/\"");
    const Association::Result result = association.remove(appId, extension);
    const QString types = associationFile("mime.types");
    switch (result.outcome) {
    case Association::Written:
        say(stdout, QStringLiteral("%1: %2 taken off %3")
                            .arg(types, QString::fromUtf8(extension), QString::fromUtf8(result.type)));
        return Done;
    case Association::Unconfirmed:
        return refuse(QStringLiteral("saved, but not yet confirmed on disk: %1").arg(result.reason));
    case Association::NoType:
        return refuse(QStringLiteral("%1: %2 claims no file type; nothing written")
                              .arg(associationFile("UserMime"), QString::fromLocal8Bit(appId)));
    case Association::NotListed:
        return refuse(QStringLiteral("%1: %2 does not list %3; nothing written")
                              .arg(types, QString::fromUtf8(result.type), QString::fromUtf8(extension)));
    default:
        return refuse(result.reason);
    }
}

int undo(Association &association)
{
    const Association::Result result = association.undo();
    switch (result.outcome) {
    case Association::Written:
        say(stdout, QStringLiteral("%1: the last change is undone")
                            .arg(hostPath(PhoneFiles::associationDirectory())));
        return Done;
    case Association::Unconfirmed:
        return refuse(QStringLiteral("saved, but not yet confirmed on disk: %1").arg(result.reason));
    case Association::NothingToUndo:
        return refuse(result.reason.isEmpty()
                              ? QStringLiteral("%1: nothing to undo")
                                        .arg(hostPath(PhoneFiles::associationDirectory()))
                              : result.reason);
    default:
        return refuse(result.reason);
    }
}

int recover(Association &association)
{
    QString report;
    const bool recovered = association.recover(&report);
    if (!report.isEmpty())
        say(stderr, QStringLiteral("corvane: ") + report);
    return recovered ? Done : Refused;
}

} // namespace

int run(int argc, char **argv)
{
    const char *command = nullptr;
    for (int i = 1; i < argc && !command; ++i) {
        for (const char *known : commands) {
            if (std::strcmp(argv[i], known) == 0)
                command = known;
        }
    }
    if (!command)
        return NotACommand;
    // What is wrong with --root is said by the option's parser.
    const int given = argc;
    if (!ezxTakeRootOption(argc, argv)) {
        std::fputs(usage(), stderr);
        return Usage;
    }
    // Without --root, the phone folder chosen in the window, if one was.
    QString keptError;
    if (argc == given && !corvaneUseKeptRoot(&keptError))
        return refuse(keptError + QStringLiteral("; give --root"));

    QList<const char *> operands;
    const char *description = nullptr;
    bool force = false;
    for (int i = 1; i < argc; ++i) {
        const char *arg = argv[i];
        if (arg == command || std::strcmp(arg, command) == 0)
            continue;
        bool another = false;
        for (const char *known : commands)
            another = another || std::strcmp(arg, known) == 0;
        if (another)
            return usageError("one command at a time");
        if (std::strcmp(arg, "--description") == 0 && i + 1 < argc)
            description = argv[++i];
        else if (std::strncmp(arg, "--description=", 14) == 0)
            description = arg + 14;
        else if (std::strcmp(arg, "--force") == 0)
            force = true;
        else if (arg[0] == '-' && arg[1] == '-')
            return usageError("unknown option");
        else
            operands.append(arg);
    }
    const bool adds = std::strcmp(command, "--add") == 0;
    const bool removes = std::strcmp(command, "--remove") == 0;
    if ((adds || removes) ? operands.size() != 2 : !operands.isEmpty())
        return usageError("wrong number of arguments");
    if ((description && !adds) || (force && !adds))
        return usageError("--description and --force go with --add");

    Association association(hostPath(PhoneFiles::associationDirectory()));
    if (std::strcmp(command, "--list") == 0)
        return list(association);
    if (std::strcmp(command, "--check") == 0)
        return check(association);
    if (std::strcmp(command, "--recover") == 0)
        return recover(association);
    if (std::strcmp(command, "--undo") == 0)
        return undo(association);
    const QByteArray appId = operands.at(0);
    const QString extension = QString::fromLocal8Bit(operands.at(1));
    return adds ? add(association, appId, extension, description, force)
                : remove(association, appId, extension);
}

} // namespace CommandLine
