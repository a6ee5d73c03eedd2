/*
 * Keeps one root string for the whole process and puts it in front of absolute phone paths. A root
 * given as bytes becomes that string directly when its name survives Qt's conversion to text and
 * back; otherwise the directory is held open and its /proc/self/fd name is used. In that case the
 * real bytes are stored beside the alias, and ezxHostText() uses the pair to restore them.
 */
#include "phoneroot.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QString &root()
{
    static QString r;
    return r;
}

// The name a root given by its descriptor really has, and that alias.
QByteArray &rootBytes()
{
    static QByteArray b;
    return b;
}

QString &rootAlias()
{
    static QString a;
    return a;
}
} // namespace

void ezxSetPhoneRoot(const QString &hostDir)
{
    // "/" is chopped down to the empty string, which the path functions take as the identity
    // mapping; "/mnt/phone/" becomes "/mnt/phone", so that adding "/mmc/a" leaves a single slash
    // between them.
    QString dir = hostDir;
    while (dir.endsWith(QLatin1Char('/')))
        dir.chop(1);
    root() = dir;
}

QString ezxPhoneRoot()
{
    return root().isEmpty() ? QStringLiteral("/") : root();
}

QString ezxPhonePath(const QString &phonePath)
{
    if (root().isEmpty() || !phonePath.startsWith(QLatin1Char('/')))
        return phonePath;
    return root() + phonePath;
}

bool ezxSetPhoneRootBytes(const QByteArray &value, QString *error)
{
    struct stat st;
    if (::stat(value.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        *error = QStringLiteral(" is not a directory");
        return false;
    }
    QByteArray dir(value);
    if (!dir.startsWith('/'))
        dir = QFile::encodeName(QDir::currentPath()) + '/' + dir;
    // A lone Latin-1 byte such as 0xE9 decodes to a replacement character and encodes back as
    // other bytes, so the comparison fails and the descriptor is used.
    if (QFile::encodeName(QFile::decodeName(dir)) == dir) {
        ezxSetPhoneRoot(QDir::cleanPath(QFile::decodeName(dir)));
        return true;
    }
    // Kept open for the rest of the run: the alias lives as long as it.
    const int fd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        *error = QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    rootBytes() = dir;
    rootAlias() = QStringLiteral("/proc/self/fd/%1").arg(fd);
    ezxSetPhoneRoot(rootAlias());
    return true;
}

bool ezxTakeRootOption(int &argc, char **argv)
{
    const char *program = argc > 0 ? argv[0] : "program";
    // The next free slot; it never passes i, so the arguments that stay can be moved down in
    // place.
    int kept = 1;
    bool ok = true;
    for (int i = 1; i < argc; ++i) {
        const char *value = nullptr;
        if (std::strcmp(argv[i], "--root") == 0) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%s: --root needs a directory\n", program);
                ok = false;
                continue;
            }
            value = argv[++i];
        } else if (std::strncmp(argv[i], "--root=", 7) == 0) {
            value = argv[i] + 7;
        } else {
            argv[kept++] = argv[i];
            continue;
        }
        QString error;
        if (!ezxSetPhoneRootBytes(value, &error)) {
            std::fprintf(stderr, "%s: --root: %s%s\n", program, value,
                         error.toLocal8Bit().constData());
            ok = false;
        }
    }
    if (kept < argc)
        argv[kept] = nullptr;
    argc = kept;
    return ok;
}

QByteArray ezxHostText(const QString &text)
{
    // An empty alias would match without moving from forward, and the loop below would not end.
    if (rootAlias().isEmpty())
        return text.toLocal8Bit();
    QByteArray out;
    qsizetype from = 0;
    for (qsizetype at; (at = text.indexOf(rootAlias(), from)) >= 0; from = at + rootAlias().size())
        out += text.mid(from, at - from).toLocal8Bit() + rootBytes();
    return out + text.mid(from).toLocal8Bit();
}
