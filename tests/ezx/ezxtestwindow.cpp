// A small window of the framework for the end-to-end tests: a list, an
// options menu with a separator, and two soft keys. It reports what the
// user did on standard output, one line per action.
#include "phoneroot.h"
#include "zapplication.h"
#include "zkbmainwidget.h"
#include "zlistbox.h"
#include "zlistboxitem.h"
#include "zoptionsmenu.h"
#include "zsoftkey.h"

#include <QTextStream>

// A chosen row or menu entry goes through its slot to report(); the right soft key ends the
// program without printing a line.
class TestWindow : public ZKbMainWidget
{
    Q_OBJECT
public:
    TestWindow() : ZKbMainWidget(ZHeader::MAINDISPLAY_HEADER, nullptr, "ZMainWidget", 0)
    {
        setMainWidgetTitle(QStringLiteral("Framework test"));
        list = new ZListBox(QStringLiteral("%I%M"), this, 0, 40);
        // The texts count from 1 but currentItem() counts from 0, so choosing the first row prints
        // "row 0".
        for (int i = 1; i <= 3; ++i) {
            auto *row = new ZListBoxItem(list, QStringLiteral("%I%M"));
            row->appendSubItem(1, QStringLiteral("Row %1").arg(i));
            row->appendSubItem(1, QStringLiteral("second line of row %1").arg(i));
            list->insertItem(row, -1, true);
        }
        connect(list, &ZListBox::returnPressed, this, &TestWindow::rowChosen);
        setContentWidget(list);

        auto *keys = new ZSoftKey(nullptr, this, this);
        menu = new ZOptionsMenu(QRect(0, 0, -1, -1), keys, nullptr, 0, 2);
        menu->insertItem(QStringLiteral("First entry"), nullptr, nullptr, true, 0, 0);
        menu->insertSeparator(1, 1);
        // The separator takes position 1, so this entry has id 2 as well as position 2, and
        // choosing it prints "menu 2".
        menu->insertItem(QStringLiteral("Entry after the separator"), nullptr, nullptr, true, 2, 2);
        menu->connectItem(0, this, SLOT(entryChosen()));
        menu->connectItem(2, this, SLOT(entryChosen()));
        keys->setOptMenu(ZSoftKey::LEFT, menu);
        keys->setText(ZSoftKey::LEFT, QStringLiteral("Menu"));
        keys->setText(ZSoftKey::RIGHT, QStringLiteral("Quit"));
        // qApp must already exist here, which is why main() makes the application before the
        // window.
        keys->setClickedSlot(ZSoftKey::RIGHT, qApp, SLOT(quit()));
        setSoftKey(keys);
        list->setFocus();
    }

public slots:
    void entryChosen() { report(QStringLiteral("menu %1").arg(menu->getActiveItemId())); }
    void rowChosen() { report(QStringLiteral("row %1").arg(list->currentItem())); }

private:
    // Qt::endl flushes, so a process reading the other end of a pipe gets each line at once, not
    // when a buffer fills.
    static void report(const QString &line) { QTextStream(stdout) << line << Qt::endl; }

    ZListBox *list;
    ZOptionsMenu *menu;
};

int main(int argc, char **argv)
{
    ZApplication app(argc, argv);
    QTextStream(stdout) << "root " << ezxPhonePath(QStringLiteral("/ezxlocal")) << Qt::endl;
    for (int i = 1; i < argc; ++i)
        QTextStream(stdout) << "arg " << argv[i] << Qt::endl;
    // Declared after app, so it is destroyed before the application object it depends on.
    TestWindow window;
    // Work put off until the window has been drawn, for the test of that.
    if (qEnvironmentVariableIsSet("EZX_TEST_AFTER_PAINT")) {
        // Registered before the window is shown, so that the first paint cannot come too early;
        // the quit then makes exec() return without any user action.
        ZApplication::afterFirstPaint(&window, [] {
            QTextStream(stdout) << "after first paint" << Qt::endl;
            QCoreApplication::quit();
        });
    }
    app.showMainWidget(&window);
    return app.exec();
}

#include "ezxtestwindow.moc"
