#include "zapplication.h"

#include "phoneroot.h"
#include "posixio.h"
#include "qtoptions.h"
#include "sessionbus.h"
#include "zaccessiblefactory.h"
#include "zstyle.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QPointer>
#include <QTextStream>
#include <QTimer>
#include <QWidget>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const char *usageArguments = "";
const char *manualPage = nullptr;
bool rootOption = true;
bool exitAfterFirstPaint = false;
QString geometryDumpPath;

[[noreturn]] void printUsage(const char *program, int status)
{
    FILE *out = status == 0 ? stdout : stderr;
    std::fprintf(out, "Usage: %s %s[--exit-after-first-paint] [--dump-geometry FILE]\n", program,
                 rootOption ? "[--root DIR] " : "");
    std::fprintf(out,
                 "       [Qt options] %s\n"
                 "\n"
                 "%s"
                 "  --exit-after-first-paint  quit as soon as the window has been drawn\n"
                 "  --dump-geometry FILE      once the window has been drawn, write the place\n"
                 "                            and size of each of its widgets to FILE\n"
                 "  --help                    show this help and exit\n"
                 "  --version                 show the version and exit\n"
                 "\n"
                 "Keys: F1 left soft key, F2 right soft key, arrows navigate, Return selects.\n",
                 usageArguments,
                 rootOption ? "  --root DIR                the phone's file system is below DIR\n"
                            : "");
    if (manualPage)
        std::fprintf(out, "Full reference: man %s (in the source tree: man -l packaging/%s.1)\n",
                     manualPage, manualPage);
    std::exit(status);
}

// Takes the platform's options out of argv before QApplication sees it.
int &takePlatformOptions(int &argc, char **argv)
{
    const char *program = argc > 0 ? argv[0] : "program";
    // The program's own name, not the path it was started by, in messages.
    const char *slash = std::strrchr(program, '/');
    const char *name = slash ? slash + 1 : program;
    // Without phone paths, --root is an unknown option like any other.
    if (rootOption && !ezxTakeRootOption(argc, argv))
        printUsage(name, 2);
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const char *arg = argv[i];
        if (std::strcmp(arg, "--exit-after-first-paint") == 0) {
            exitAfterFirstPaint = true;
        } else if (std::strcmp(arg, "--dump-geometry") == 0) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%s: --dump-geometry needs a file\n", program);
                printUsage(name, 2);
            }
            geometryDumpPath = QFile::decodeName(argv[++i]);
        } else if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
            printUsage(name, 0);
        } else if (std::strcmp(arg, "--version") == 0) {
            std::printf("%s %s\n",
                        QFileInfo(QFile::decodeName(program)).fileName().toLocal8Bit().constData(),
                        EZX_VERSION);
            std::exit(0);
        } else if (arg[0] == '-' && arg[1] != '\0') {
            // Qt's options go on to Qt; any other is a mistyped one of ours,
            // which would otherwise be taken for the program's argument.
            const int first = i;
            if (!QtOptions::skip(arg, &i, argc)) {
                std::fprintf(stderr, "%s: unknown option %s\nTry '%s --help'.\n", name, arg, name);
                std::exit(2);
            }
            for (int k = first; k <= i; ++k)
                argv[kept++] = argv[k];
        } else {
            argv[kept++] = argv[i];
        }
    }
    if (kept < argc)
        argv[kept] = nullptr;
    argc = kept;
    if (!QtOptions::hasDisplay(argc, argv)) {
        std::fprintf(stderr, "%s: no display for the window (set DISPLAY, or give -platform)\n",
                     name);
        std::exit(2);
    }
    SessionBus::avoidAutolaunch();
    return argc;
}

// One line for the window and each visible widget in it: class, object
// name, place in the window, size and text size in pixels. Two platforms
// that lay the window out alike give the same lines.
bool dumpGeometry(QWidget *window, const QString &path)
{
    QByteArray text;
    QTextStream out(&text);
    QList<QWidget *> widgets{window};
    widgets += window->findChildren<QWidget *>();
    for (QWidget *w : std::as_const(widgets)) {
        if (!w->isVisible())
            continue;
        const QPoint at = w->mapTo(window, QPoint(0, 0));
        out << w->metaObject()->className() << " \"" << w->objectName() << "\" " << at.x() << ','
            << at.y() << ' ' << w->width() << 'x' << w->height() << " font "
            << QFontInfo(w->font()).pixelSize() << '\n';
    }
    out.flush();
    const QByteArray name = QFile::encodeName(path);
    const char *step = nullptr;
    if (PosixIo::system()->replaceFile(name, name + ".new", text, PosixIo::Like(), &step) == 0)
        return true;
    std::fprintf(stderr, "--dump-geometry: cannot write %s: %s\n", qPrintable(path),
                 std::strerror(errno));
    return false;
}

// Acts once the watched window has painted: writes the geometry dump and
// quits, as the options asked.
class FirstPaintWatcher : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            // The filter sees the event before the widget does. Removing it here makes this happen
            // once, and returning false below lets the paint go ahead.
            watched->removeEventFilter(this);
            QPointer<QWidget> window = static_cast<QWidget *>(watched);
            // After the paint, so that what is written is what was drawn.
            QTimer::singleShot(0, qApp, [window] {
                // No dump asked for, or a window already gone, counts as written. A failed dump
                // ends the program with status 1 even without --exit-after-first-paint.
                const bool written = geometryDumpPath.isEmpty() || !window
                        || dumpGeometry(window, geometryDumpPath);
                if (!written)
                    QCoreApplication::exit(1);
                else if (exitAfterFirstPaint)
                    QCoreApplication::quit();
            });
        }
        return false;
    }
};

// Runs its work once its window has painted, after the paint.
class PaintedThen : public QObject
{
public:
    PaintedThen(QWidget *window, std::function<void()> work)
        : QObject(window), work(std::move(work))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parent() && event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            // The window is the timer's context, so the work is dropped if the window is destroyed
            // first. The work is moved into the timer and no longer depends on this filter, which
            // can then be deleted.
            QTimer::singleShot(0, parent(), std::move(work));
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> work;
};

} // namespace

// The options are taken out in the base class initializer, the last point before Qt reads them.
// argv is edited in place, so the order in which the two arguments are evaluated does not matter.
ZApplication::ZApplication(int &argc, char **argv, int /*type*/)
    : QApplication(takePlatformOptions(argc, argv), argv)
{
    ezxInstallAccessibility();
    ezxApplyLook(this);
}

ZApplication::~ZApplication() = default;

void ZApplication::setUsageArguments(const char *arguments)
{
    usageArguments = arguments ? arguments : "";
}

void ZApplication::setManualPage(const char *name)
{
    manualPage = name;
}

void ZApplication::setPhoneRootOption(bool taken)
{
    rootOption = taken;
}

void ZApplication::showMainWidget(QWidget *window)
{
    main = window;
    // The watcher is installed before show(), so that it cannot miss the first paint.
    if (exitAfterFirstPaint || !geometryDumpPath.isEmpty())
        window->installEventFilter(new FirstPaintWatcher(this));
    window->show();
}

void ZApplication::afterFirstPaint(QWidget *window, std::function<void()> work)
{
    // The filter waits for the next paint event, so a window that has already painted runs the
    // work after its next repaint.
    if (!exitAfterFirstPaint)
        window->installEventFilter(new PaintedThen(window, std::move(work)));
}

QWidget *ZApplication::mainWidget() const
{
    return main;
}

void ezxCoverMainWindow(QWidget *window)
{
    // The cast gives null when the application object is missing or of another class, and then the
    // window is left alone.
    auto *application = qobject_cast<ZApplication *>(qApp);
    QWidget *main = application ? application->mainWidget() : nullptr;
    if (!main || main == window || !main->isVisible())
        return;
    // resize() sets the size without the frame, while move() places the frame's corner; hence
    // size() for one and frameGeometry() for the other.
    window->resize(main->size());
    window->move(main->frameGeometry().topLeft());
}
