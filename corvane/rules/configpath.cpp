#include "configpath.h"

#include "phoneroot.h"
#include "shownbytes.h"
#include "zconfig.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <unistd.h>

namespace {

const char configName[] = "config.cfg";

// Whether a save into the program directory can work. The writer puts a
// complete copy beside the file and renames it over the file, so the
// directory must be writable; a file made read-only is not to be replaced
// either. access() asks the kernel, so read-only mounts, ACLs and the
// process's own user count as they would for the save.
bool programDirWritable(const QString &programDir)
{
    const QString dir = programDir.isEmpty() ? QStringLiteral(".") : programDir;
    if (::access(QFile::encodeName(dir).constData(), W_OK) != 0)
        return false;
    const QByteArray file = QFile::encodeName(programDir + QLatin1String(configName));
    return ::access(file.constData(), W_OK) == 0 || errno == ENOENT;
}

QString userConfigFolder()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored, as the XDG base directory rules
    // ask: it would name a different file in every working directory.
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QLatin1String("/.config");
    return base + QLatin1String("/corvane/");
}

const char phoneGroup[] = "PHONE";
const char rootKey[] = "ROOT";

} // namespace

QString corvaneUserConfigPath()
{
    return userConfigFolder() + QLatin1String(configName);
}

QString corvaneConfigReadPath(const QString &programDir)
{
    const QString own = programDir + QLatin1String(configName);
    if (programDirWritable(programDir))
        return own;
    const QString user = corvaneUserConfigPath();
    return QFileInfo::exists(user) ? user : own;
}

QString corvaneConfigWritePath(const QString &programDir)
{
    if (programDirWritable(programDir))
        return programDir + QLatin1String(configName);
    const QString user = corvaneUserConfigPath();
    QDir().mkpath(QFileInfo(user).path());
    return user;
}

QString corvaneKeptRootFile()
{
    return userConfigFolder() + QLatin1String("phone.cfg");
}

KeptRoot corvaneReadKeptRoot()
{
    KeptRoot out;
    const QString file = corvaneKeptRootFile();
    const ZConfig kept(file, false);
    if (kept.status() == ZConfig::Unreadable || kept.status() == ZConfig::TooLarge) {
        out.problem = kept.errorString();
        out.unreadable = true;
        return out;
    }
    out.dir = kept.readEntryBytes(QLatin1String(phoneGroup), QLatin1String(rootKey));
    // A folder's name in another encoding is kept as its bytes, not a fault.
    for (const ZConfig::Diagnostic &problem : kept.diagnostics()) {
        if (problem.reason == QLatin1String("not valid UTF-8 text"))
            continue;
        out.problem = QStringLiteral("%1:%2: %3").arg(file).arg(problem.line).arg(problem.reason);
        break;
    }
    return out;
}

QString corvaneKeptRoot()
{
    return QFile::decodeName(corvaneReadKeptRoot().dir);
}

bool corvaneKeepRoot(const QString &dir, QString *error)
{
    const QString file = corvaneKeptRootFile();
    if (!QDir().mkpath(QFileInfo(file).path())) {
        *error = QStringLiteral("%1: cannot make the folder").arg(QFileInfo(file).path());
        return false;
    }
    ZConfig kept(file, false);
    kept.writeEntry(QLatin1String(phoneGroup), QLatin1String(rootKey), dir);
    if (kept.flush())
        return true;
    *error = kept.errorString();
    return false;
}

bool corvaneUseKeptRoot(QString *error, QString *warning)
{
    const KeptRoot kept = corvaneReadKeptRoot();
    if (kept.unreadable) {
        *error = kept.problem + QLatin1String("; the phone folder kept there is not known");
        return false;
    }
    if (warning)
        *warning = kept.problem;
    if (kept.dir.isEmpty())
        return true;
    QString why;
    if (!ezxSetPhoneRootBytes(kept.dir, &why)) {
        *error = QStringLiteral("the phone folder %1 kept in %2 is not there")
                         .arg(QString::fromUtf8(shownBytes(kept.dir)), corvaneKeptRootFile());
        return false;
    }
    return true;
}
