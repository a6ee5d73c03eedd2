#include "zapplication.h"

#include "phoneroot.h"
#include "zstyle.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const char *usageArguments = "";
bool exitAfterFirstPaint = false;

[[noreturn]] void printUsage(const char *program, int status)
{
    FILE *out = status == 0 ? stdout : stderr;
    std::fprintf(out,
                 "Usage: %s [--root DIR] [--exit-after-first-paint] [Qt options] %s\n"
                 "\n"
                 "  --root DIR                the phone's file system is below DIR\n"
                 "  --exit-after-first-paint  quit as soon as the window has been drawn\n"
                 "  --help                    show this help and exit\n"
                 "  --version                 show the version and exit\n"
                 "\n"
                 "Keys: F1 left soft key, F2 right soft key, arrows navigate, Return selects.\n",
                 program, usageArguments);
    std::exit(status);
}

// Takes the platform's options out of argv before QApplication sees it.
int &takePlatformOptions(int &argc, char **argv)
{
    const char *program = argc > 0 ? argv[0] : "program";
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const char *arg = argv[i];
        const char *rootValue = nullptr;
        if (std::strcmp(arg, "--root") == 0) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%s: --root needs a directory\n", program);
                printUsage(program, 2);
            }
            rootValue = argv[++i];
        } else if (std::strncmp(arg, "--root=", 7) == 0) {
            rootValue = arg + 7;
        } else if (std::strcmp(arg, "--exit-after-first-paint") == 0) {
            exitAfterFirstPaint = true;
            continue;
        } else if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
            printUsage(program, 0);
        } else if (std::strcmp(arg, "--version") == 0) {
            std::printf("%s %s\n", QFileInfo(QFile::decodeName(program)).fileName().toLocal8Bit().constData(),
                        EZX_VERSION);
            std::exit(0);
        } else {
            argv[kept++] = argv[i];
            continue;
        }
        const QString dir = QFile::decodeName(rootValue);
        if (!QFileInfo(dir).isDir()) {
            std::fprintf(stderr, "%s: --root: %s is not a directory\n", program, rootValue);
            std::exit(2);
        }
        ezxSetPhoneRoot(QFileInfo(dir).absoluteFilePath());
    }
    if (kept < argc)
        argv[kept] = nullptr;
    argc = kept;
    return argc;
}

// Quits the application once the watched window has painted.
class FirstPaintWatcher : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return false;
    }
};

} // namespace

ZApplication::ZApplication(int &argc, char **argv, int /*type*/)
    : QApplication(takePlatformOptions(argc, argv), argv)
{
    ezxApplyLook(this);
}

ZApplication::~ZApplication() = default;

void ZApplication::setUsageArguments(const char *arguments)
{
    usageArguments = arguments ? arguments : "";
}

void ZApplication::showMainWidget(QWidget *window)
{
    main = window;
    if (exitAfterFirstPaint && window)
        window->installEventFilter(new FirstPaintWatcher(this));
    window->show();
}

QWidget *ZApplication::mainWidget() const
{
    return main;
}
