#include "commit.h"
#include "halvek.h"
#include "phoneroot.h"
#include "zapplication.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <cstring>

ZApplication *app = nullptr;

namespace {

// corvane --recover [--root DIR]: finishes or undoes an interrupted commit
// of the association files and exits, for a start-up script. It needs no
// display, so no application object is made and --root is read here.
int recoverOnly(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        const char *root = nullptr;
        if (std::strcmp(argv[i], "--recover") == 0)
            continue;
        if (std::strcmp(argv[i], "--root") == 0 && i + 1 < argc)
            root = argv[++i];
        else if (std::strncmp(argv[i], "--root=", 7) == 0)
            root = argv[i] + 7;
        if (!root) {
            std::fprintf(stderr, "Usage: %s --recover [--root DIR]\n", argv[0]);
            return 2;
        }
        const QFileInfo dir(QFile::decodeName(root));
        if (!dir.isDir()) {
            std::fprintf(stderr, "%s: --root: %s is not a directory\n", argv[0], root);
            return 2;
        }
        ezxSetPhoneRoot(dir.absoluteFilePath());
    }
    QString report;
    const bool recovered =
            Commit(ezxPhonePath(QLatin1String(Commit::phoneDirectory))).recover(&report);
    if (!report.isEmpty())
        std::fprintf(stderr, "corvane: %s\n", report.toLocal8Bit().constData());
    return recovered ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--recover") == 0)
            return recoverOnly(argc, argv);
    }
    app = new ZApplication(argc, argv, 1);
    auto *window = new Halvek(nullptr, nullptr, 0);
    const int result = app->exec();
    delete window;
    delete app;
    app = nullptr;
    return result;
}
