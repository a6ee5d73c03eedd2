// The launcher's filter, key by key, on the real window (offscreen):
//
//   filterkeys SETTINGS-DIR KEYS [all]
//
// opens the window on SETTINGS-DIR (with "all", searching every tab),
// types KEYS on its list one at a time ("<" stands for Backspace) and
// prints one line a key: the key, the
// microseconds of its handling (the key delivered, the filter applied, the
// list given its new rows), and the microseconds of the events it leaves
// (the list's layout and the frame's paint). Under callgrind, started with
// --collect-atstart=no, each key's handling alone is collected and dumped
// as "key N", so that its instructions can be read from the dump.

#include "halvek.h"
#include "zlistbox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>

#include <valgrind/callgrind.h>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "Usage: %s SETTINGS-DIR KEYS [all]\n", argv[0]);
        return 2;
    }
    Halvek window(QFile::encodeName(QString::fromLocal8Bit(argv[1])));
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        std::fprintf(stderr, "%s: the window was not shown\n", argv[0]);
        return 1;
    }
    // The list of the tab shown, which has the focus.
    auto *list = qobject_cast<ZListBox *>(QApplication::focusWidget());
    if (!list) {
        std::fprintf(stderr, "%s: the window has no list\n", argv[0]);
        return 1;
    }
    QCoreApplication::processEvents();
    if (argc == 4)
        window.allTabsClicked();
    QCoreApplication::processEvents();
    const QByteArray keys = argv[2];
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const char c = keys.at(i);
        QElapsedTimer clock;
        CALLGRIND_ZERO_STATS;
        CALLGRIND_TOGGLE_COLLECT;
        clock.start();
        if (c == '<')
            QTest::sendKeyEvent(QTest::Press, list, Qt::Key_Backspace, QString(), Qt::NoModifier);
        else
            QTest::sendKeyEvent(QTest::Press, list, Qt::Key_unknown, QString(QLatin1Char(c)),
                                Qt::NoModifier);
        const qint64 handled = clock.nsecsElapsed();
        CALLGRIND_TOGGLE_COLLECT;
        CALLGRIND_DUMP_STATS_AT(QByteArray("key " + QByteArray::number(i + 1)).constData());
        clock.restart();
        QCoreApplication::processEvents();
        list->repaint();
        const qint64 after = clock.nsecsElapsed();
        std::printf("%c %.1f %.1f %d\n", c, double(handled) / 1e3, double(after) / 1e3,
                    list->count());
    }
    return 0;
}
