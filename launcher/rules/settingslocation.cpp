/*
 * Decides which folder the settings are read from and, when needed, fills the user's folder from
 * the program's. choose() asks currentFolder() first and copies only when that sets *needsCopy;
 * copyInstalled() then has copyTree() do everything but the settings file. No state is kept
 * between calls: a settings.cfg in the user's folder is the mark of a finished copy, so it has to
 * be written last.
 */
#include "settingslocation.h"

#include "bytepath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace SettingsLocation {

namespace {

const char settingsName[] = "settings.cfg";

// Calls itself for each subfolder and stops at the first failure, leaving what was copied so far.
// skip counts at the top level only: the nested calls pass a null string, which equals no entry's
// name.
bool copyTree(const QString &from, const QString &to, const QString &skip, QString *error)
{
    // mkpath() also succeeds for a folder that exists, so a repeated copy gets past this.
    if (!QDir().mkpath(to)) {
        *error = QStringLiteral("%1: cannot make the folder").arg(to);
        return false;
    }
    // Without NoDotAndDotDot the recursion would enter "." and never end.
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

bool copyInstalled(const QString &from, const QString &to, const QString &executable,
                   QString *error)
{
    if (!copyTree(from, to, executable, error))
        return false;
    const QString source = from + QLatin1Char('/') + QLatin1String(settingsName);
    const QString target = to + QLatin1Char('/') + QLatin1String(settingsName);
    // An installed folder without settings.cfg is no error, but the mark is then not set and the
    // next start copies again.
    if (!QFileInfo::exists(source) || QFileInfo::exists(target))
        return true;
    QFile file(source);
    if (!file.copy(target)) {
        *error = QStringLiteral("%1: %2").arg(target, file.errorString());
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
        *report = QStringLiteral("cannot copy the settings to %1: the folder names are not %2")
                          .arg(QString::fromLocal8Bit(user), QStringLiteral("UTF-8"));
        return user;
    }
    QString error;
    // A failure changes only *report; the user's folder is returned either way.
    if (!copyInstalled(from, to, QFile::decodeName(executable), &error))
        *report = QStringLiteral("cannot copy the settings from %1: %2").arg(from, error);
    return user;
}

} // namespace SettingsLocation
