/*
 * Keeps one process-wide prefix and puts it before absolute phone paths. ezxTakeRootOption() fills
 * it from the command line, and an empty prefix means that paths map to themselves.
 */
#include "phoneroot.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <cstring>

namespace {
QString &root()
{
    static QString r;
    return r;
}
}

void ezxSetPhoneRoot(const QString &hostDir)
{
    QString dir = hostDir;
    // The slash comes from the phone path: "/srv/phone/" is stored as "/srv/phone", so "/mmc/a"
    // becomes "/srv/phone/mmc/a". "/" shrinks to empty.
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

bool ezxTakeRootOption(int &argc, char **argv)
{
    const char *program = argc > 0 ? argv[0] : "program";
    // The next slot to keep an argument in. It never passes i, so arguments move down in place:
    // "prog --root /tmp x" ends as "prog x" with argc 2.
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
        const QFileInfo dir(QFile::decodeName(value));
        if (!dir.isDir()) {
            std::fprintf(stderr, "%s: --root: %s is not a directory\n", program, value);
            ok = false;
            continue;
        }
        ezxSetPhoneRoot(dir.absoluteFilePath());
    }
    if (kept < argc)
        argv[kept] = nullptr;
    argc = kept;
    return ok;
}
