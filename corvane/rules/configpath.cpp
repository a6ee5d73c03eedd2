#include "configpath.h"

#include "phoneroot.h"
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

QString corvaneKeptRoot()
{
    const ZConfig kept(corvaneKeptRootFile(), false);
    return kept.readEntry(QLatin1String(phoneGroup), QLatin1String(rootKey), QString());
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

bool corvaneUseKeptRoot(QString *error)
{
    const QString dir = corvaneKeptRoot();
    if (dir.isEmpty())
        return true;
    if (!QFileInfo(dir).isDir()) {
        *error = QStringLiteral("the phone folder %1 kept in %2 is not there")
                         .arg(dir, corvaneKeptRootFile());
        return false;
    }
    ezxSetPhoneRoot(dir);
    return true;
}
