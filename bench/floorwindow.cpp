#include "benchinputs.h"
#include "floorcorvane.h"
#include "floorini.h"
#include "floorlauncher.h"
#include "zstyle.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>
#include <memory>

// The floor of the start-up benchmarks: the least that plain Qt widgets
// need to show what the programs show, quitting after the first paint as
// the programs do with --exit-after-first-paint.
//   floorwindow combo N ROOT   a title and a combo box of N items, their
//                              icons the phone tree's first 20 icon files
//                              (as many as the open list shows), shared
//   floorwindow tabs N DIR [ICONS]
//                              a title and 5 tabs of N two-line rows, their
//                              icons the settings directory's ICONS (8)
//                              files scaled to 32 pixels
//   floorwindow corvane ROOT TITLEICON [stay]
//                              corvane's first frame from the phone tree
//                              below ROOT, with the least work (floorcorvane);
//                              stay: do not quit, for a screenshot
//   floorwindow launcher DIR [stay]
//                              the launcher's first frame from the settings
//                              directory DIR, with the least work
//                              (floorlauncher)
//   floorwindow tabsini N DIR ICONS
//                              the same with the rows' texts taken from
//                              DIR/settings.cfg, read and parsed once
//   floorwindow text LINE      a window of one line of text: the least any
//                              Qt window with text costs to its first frame

namespace {

class FirstPaintQuit : public QObject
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

QWidget *comboContent(int n, const QString &root)
{
    QList<QIcon> icons;
    for (int k = 0; k < 20; ++k)
        icons << QIcon(QPixmap(root + BenchInputs::iconPath(k)));
    auto *combo = new QComboBox;
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(18);
    combo->setIconSize(QSize(16, 16));
    for (int i = 0; i < n; ++i)
        combo->addItem(icons.at(i % 20), QStringLiteral("App%1").arg(i));
    return combo;
}

QWidget *tabsContent(int n, const QString &dir, int iconCount, const FloorIni *ini)
{
    QList<QIcon> icons;
    for (int k = 0; k < iconCount; ++k) {
        const QImage image(dir + QStringLiteral("/icons/item%1.png").arg(k));
        icons << QIcon(QPixmap::fromImage(
                image.scaled(32, 32, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    }
    auto *tabs = new QTabWidget;
    tabs->setIconSize(QSize(24, 24));
    for (int t = 1; t <= 5; ++t) {
        auto *list = new QListWidget;
        list->setUniformItemSizes(true);
        list->setIconSize(QSize(32, 32));
        const QString group = QStringLiteral("LIST%1").arg(t);
        for (int k = 1; k <= n; ++k) {
            const QString text = ini
                    ? ini->value(group, QStringLiteral("Option%1").arg(k)) + QLatin1Char('\n')
                            + ini->value(group, QStringLiteral("Option%1b").arg(k))
                    : QStringLiteral("Application %1\nDescription of item %1 in list %2")
                              .arg(k)
                              .arg(t);
            list->addItem(new QListWidgetItem(icons.at(k % iconCount), text));
        }
        list->setCurrentRow(0);
        tabs->addTab(list, QIcon(QPixmap(dir + QStringLiteral("/icons/tab%1.png").arg(t))),
                     QString());
    }
    return tabs;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args.at(1) == QLatin1String("text")) {
        QLabel window(args.at(2));
        window.resize(240, 320);
        window.installEventFilter(new FirstPaintQuit(&app));
        window.show();
        return app.exec();
    }
    if (args.size() < 3 || (args.size() < 4 && args.at(1) != QLatin1String("launcher"))) {
        std::fprintf(stderr,
                     "Usage: %s combo N ROOT | corvane ROOT TITLEICON | launcher DIR | tabs N DIR "
                     "[ICONS]"
                     " | tabsini N DIR ICONS | text LINE\n",
                     argv[0]);
        return 2;
    }
    const bool corvane = args.at(1) == QLatin1String("corvane");
    if (corvane || args.at(1) == QLatin1String("launcher")) {
        ezxApplyLook(&app);
        QWidget window;
        if (corvane)
            floorCorvane(&window, args.at(2), args.at(3));
        else
            floorLauncher(&window, args.at(2));
        if (args.value(corvane ? 4 : 3) != QLatin1String("stay"))
            window.installEventFilter(new FirstPaintQuit(&app));
        window.show();
        return app.exec();
    }
    const int n = args.at(2).toInt();
    QWidget window;
    window.resize(240, 320);
    auto *column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new QLabel(QStringLiteral("Floor")));
    if (args.at(1) == QLatin1String("combo")) {
        column->addWidget(comboContent(n, args.at(3)));
        column->addStretch(1);
    } else {
        const int icons = qMax(1, args.size() > 4 ? args.at(4).toInt() : 8);
        std::unique_ptr<FloorIni> ini;
        if (args.at(1) == QLatin1String("tabsini")) {
            QFile file(args.at(3) + QStringLiteral("/settings.cfg"));
            if (!file.open(QIODevice::ReadOnly))
                return 1;
            ini = std::make_unique<FloorIni>(file.readAll());
        }
        column->addWidget(tabsContent(n, args.at(3), icons, ini.get()), 1);
    }
    window.setWindowTitle(QStringLiteral("Floor"));
    window.installEventFilter(new FirstPaintQuit(&app));
    window.show();
    return app.exec();
}
