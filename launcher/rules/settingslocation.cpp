#include "settingslocation.h"

#include "bytepath.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QScopeGuard>

#include <cerrno>
#include <csignal>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace SettingsLocation {

namespace {

const char settingsName[] = "settings.cfg";

// The reasons are in the user's language: the launcher shows them in its
// first-copy notice.
QString cannotMakeFolder(const QString &path)
{
    return QCoreApplication::translate("SettingsLocation", "%1: cannot make the folder").arg(path);
}

bool copyTree(const QString &from, const QString &to, const QString &skip, QString *error)
{
    if (!QDir().mkpath(to)) {
        *error = cannotMakeFolder(to);
        return false;
    }
    const QFileInfoList entries = QDir(from).entryInfoList(
            QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    for (const QFileInfo &entry : entries) {
        const QString name = entry.fileName();
        const QString target = to + QLatin1Char('/') + name;
        if (name == skip || name == QLatin1String(settingsName))
            continue;
        if (entry.isDir()) {
            if (!copyTree(entry.filePath(), target, QString(), error))
                return false;
        } else if (!QFileInfo::exists(target)) {
            QFile source(entry.filePath());
            // QFile::copy gives the copy the source's permissions: the
            // scripts stay executable.
            if (!source.copy(target)) {
                *error = QStringLiteral("%1: %2").arg(target, source.errorString());
                return false;
            }
        }
    }
    return true;
}

} // namespace

QByteArray userDirectory()
{
    QByteArray base = qgetenv("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored, as the XDG base directory rules
    // ask.
    if (base.isEmpty() || !base.startsWith('/'))
        base = QFile::encodeName(QDir::homePath()) + "/.config";
    return trimmed(base) + "/launcher";
}

QByteArray trimmed(const QByteArray &dir)
{
    QByteArray out = dir;
    // "/a//" becomes "/a"; the size test keeps "/" whole, and an empty path stays empty.
    while (out.size() > 1 && out.endsWith('/'))
        out.chop(1);
    return out;
}

namespace {

// Renames from to to unless something is there already (then *taken).
bool renameNew(const QString &from, const QString &to, bool *taken, QString *error)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    *taken = false;
    int done = ::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(),
                           RENAME_NOREPLACE);
    if (done != 0 && errno == EINVAL) {
        // A file system without the flag: the same, but for a start that
        // makes the name in between.
        struct stat st;
        if (::lstat(target.constData(), &st) == 0) {
            errno = EEXIST;
        } else {
            done = ::rename(source.constData(), target.constData());
        }
    }
    if (done == 0)
        return true;
    if (errno == EEXIST || errno == ENOTEMPTY) {
        *taken = true;
        return true;
    }
    *error = QStringLiteral("%1: %2").arg(to, qt_error_string(errno));
    return false;
}

// The copies that starts ended by a kill left beside the user's folder:
// each is named after the process that made it.
void removeDeadCopies(const QString &parent, const QString &prefix)
{
    const QStringList names =
            QDir(parent).entryList({prefix + QLatin1Char('*')}, QDir::Dirs | QDir::Hidden);
    for (const QString &name : names) {
        bool ok = false;
        const int pid = name.mid(prefix.size()).toInt(&ok);
        if (ok && pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH)
            QDir(parent + QLatin1Char('/') + name).removeRecursively();
    }
}

} // namespace

bool copyInstalled(const QString &from, const QString &to, const QString &executable,
                   QString *error)
{
    // The copy is made whole in a folder of its own beside the user's, and
    // renamed into place: a start killed while it copies leaves no file
    // half made (nor one with the copy's first mode), and a start beside
    // it finds either no copy or a whole one.
    const QFileInfo target(to);
    const QString parent = target.absolutePath();
    if (!QDir().mkpath(parent)) {
        *error = cannotMakeFolder(parent);
        return false;
    }
    const QString prefix = QLatin1Char('.') + target.fileName() + QStringLiteral(".copy-");
    removeDeadCopies(parent, prefix);
    const QString temp = parent + QLatin1Char('/') + prefix + QString::number(::getpid());
    QDir(temp).removeRecursively();
    const auto cleanUp = qScopeGuard([&] { QDir(temp).removeRecursively(); });
    if (!copyTree(from, temp, executable, error))
        return false;
    const QString source = from + QLatin1Char('/') + QLatin1String(settingsName);
    if (QFileInfo::exists(source)) {
        QFile file(source);
        if (!file.copy(temp + QLatin1Char('/') + QLatin1String(settingsName))) {
            *error = QStringLiteral("%1: %2").arg(to, file.errorString());
            return false;
        }
    }

    bool taken = false;
    if (!renameNew(temp, to, &taken, error))
        return false;
    if (!taken)
        return true;
    // The user's folder is there already (made by the user, by an earlier
    // copy cut short, or by a start beside this one): what it lacks is
    // moved in, each file or folder whole, settings.cfg last so that a
    // copy cut short is made again at the next start. What it has stays.
    if (!target.isDir()) {
        *error = cannotMakeFolder(to);
        return false;
    }
    QStringList names = QDir(temp).entryList(
            QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    if (names.removeAll(QLatin1String(settingsName)))
        names << QLatin1String(settingsName);
    for (const QString &name : std::as_const(names)) {
        if (!renameNew(temp + QLatin1Char('/') + name, to + QLatin1Char('/') + name, &taken, error))
            return false;
    }
    return true;
}

QByteArray currentFolder(const QByteArray &programDir, bool *needsCopy)
{
    *needsCopy = false;
    const QByteArray own = trimmed(programDir);
    // access() asks the kernel: a read-only mount or the folder's owner
    // count as they will for the commands that write there.
    if (::access(own.isEmpty() ? "." : own.constData(), W_OK) == 0)
        return own;
    const QByteArray user = userDirectory();
    // Tests for the file, not the folder, since a copy cut short leaves a folder without it.
    if (QFileInfo::exists(QFile::decodeName(user + '/' + settingsName)))
        return user;
    *needsCopy = true;
    return own;
}

QByteArray choose(const QByteArray &programDir, const QByteArray &executable, QString *report)
{
    bool needsCopy = false;
    const QByteArray found = currentFolder(programDir, &needsCopy);
    if (!needsCopy)
        return found;
    const QByteArray own = found;
    const QByteArray user = userDirectory();
    const QString from = BytePath::asQString(own.isEmpty() ? QByteArray(".") : own);
    const QString to = BytePath::asQString(user);
    if (from.isNull() || to.isNull()) {
        *report = QCoreApplication::translate(
                          "SettingsLocation",
                          "cannot copy the settings to %1: the folder names are not %2")
                          .arg(QString::fromLocal8Bit(user), QStringLiteral("UTF-8"));
        return user;
    }
    QString error;
    if (!copyInstalled(from, to, QFile::decodeName(executable), &error))
        *report = QCoreApplication::translate("SettingsLocation",
                                              "cannot copy the settings from %1: %2")
                          .arg(from, error);
    return user;
}

} // namespace SettingsLocation
