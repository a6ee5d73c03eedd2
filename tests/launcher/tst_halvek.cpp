#include "halvek.h"

#include "commandoutput.h"
#include "commandrunner.h"
#include "iconpicker.h"
#include "outputdialog.h"
#include "translation.h"
#include "launchersettings.h"
#include "ZFileBrowser.h"
#include "res_icon_reader.h"
#include "settingslocation.h"
#include "settingswatcher.h"
#include "zsingleselectdlg.h"
#include "zapplication.h"
#include "zconfig.h"
#include "zlistbox.h"
#include "zlistboxitem.h"
#include "znavtabwidget.h"
#include "znoticedlg.h"
#include "zoptionsmenu.h"
#include "zsoftkey.h"

#include "sanitizers.h"
#include "testfiles.h"
#include "unprivileged.h"

#include <QBuffer>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QTranslator>

#include <csignal>
#include <memory>
#include <pthread.h>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The window on small settings files. Each test gets a settings directory
// whose name holds a space and a quote, so that every command in the joined
// form also shows that the directory reaches the shell intact; it is the
// working directory too, so "!" commands write their markers there.
class TestHalvek : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void tabsAndRows_data();
    void tabsAndRows();
    void textsAndTabIcons();
    void iconScaling_data();
    void iconScaling();
    void iconForms();
    void menuPerTab();
    void launchRow_data();
    void launchRow();
    void launchMenuEntryAfterSeparator();
    void refreshKeepsRow_data();
    void refreshKeepsRow();
    void refreshAfterMenuEntry();
    void refreshOfShorterList_data();
    void refreshOfShorterList();
    void emptyListRunsNothing();
    void withoutTabsListOneIsCurrent();
    void failedCommandIsReported_data();
    void failedCommandIsReported();
    void failureNoticeSaysWhy_data();
    void failureNoticeSaysWhy();
    void lastOutput();
    void backgroundEntryLeavesTheLauncherFree();
    void refusedCommands_data();
    void refusedCommands();
    void inputDuringRunIsDropped();
    void clicksTapsAndNumberKeys_data();
    void clicksTapsAndNumberKeys();
    // Before withoutSettings: after its quit(), dialogs' loops return at once.
    void filterAsYouType_data();
    void filterAsYouType();
    void filterFollowsReloadsAndTabs();
    void keysTypedShowAFreshFilter();
    void clearedFilterKeepsTheRowInView();
    void findRanksAndSearchesEveryTab();
    void findSearchesByKeys();
    void reloadUnderAMenuDialog();
    void problemsAndDefaults();
    void startupReportShown();
    void hiddenTabsFilledWhenShown();
    void emptyMenuAndList();
    void stopEndsTheProcessGroup_data();
    void stopEndsTheProcessGroup();
    void endsWithTheWindow_data();
    void endsWithTheWindow();
    void commandsGetDefaultSignals();
    void commandReadsNoTerminal();
    void folderMadeLater();
    void folderReplaced();
    void folderThatCannotBeWatched();
    void runsWhatItShows();
    void refreshKeepsOtherListsTrue_data();
    void refreshKeepsOtherListsTrue();
    void editEntries();
    void editRefusedWhenFileChanged();
    void iconPickerStartsInTheSettingsFolder();
    void spanishTexts();
    void withoutSettings_data();
    void withoutSettings();
    void followsTheFile_data();
    void followsTheFile();
    void streamOfChangesReloaded();
    void endDoesNotWaitForTheCheck();
    void reloadWaitsForTheCommand();
    void latin1SettingsDirectory();
    void listBound();

private:
    void writeSettings(const QByteArray &text);
    void writeScript(const QString &name, const QByteArray &body);
    void writePicture(const QString &name, const QSize &size);
    QByteArray marker() const;
    // The settings directory as a joined command line quotes it.
    QString quotedDir() const;

    static QList<ZListBox *> listsOf(Halvek &window);
    // The first lines of the rows a list shows, top to bottom.
    static QStringList firstLines(ZListBox *list);
    // A menu's entries, a separator as "--".
    static QStringList menuTexts(ZOptionsMenu *menu);
    static ZNavTabWidget *tabsOf(Halvek &window);
    static ZOptionsMenu *menuOf(Halvek &window);
    // The entries of the file's menu group, before the menu's own.
    static int fileEntries(ZOptionsMenu *menu);
    // The first and second texts of the notices the window shows.
    static QStringList noticesOf(Halvek &window);

    QScopedPointer<QTemporaryDir> tmp;
    QString dir;
    QString startDir;
};

void TestHalvek::init()
{
    tmp.reset(new QTemporaryDir);
    QVERIFY(tmp->isValid());
    dir = tmp->path() + QStringLiteral("/it's here");
    QVERIFY(QDir().mkpath(dir));
    startDir = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir));
}

void TestHalvek::cleanup()
{
    QDir::setCurrent(startDir);
    tmp.reset();
}

void TestHalvek::writeSettings(const QByteArray &text)
{
    QVERIFY(writeFile(dir + QStringLiteral("/settings.cfg"), text));
}

void TestHalvek::writeScript(const QString &name, const QByteArray &body)
{
    const QString path = dir + QLatin1Char('/') + name;
    QVERIFY(writeFile(path, "#!/bin/sh\n" + body));
    QVERIFY(QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner));
}

void TestHalvek::writePicture(const QString &name, const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::darkCyan);
    QVERIFY(image.save(dir + QLatin1Char('/') + name, "PNG"));
}

QString TestHalvek::quotedDir() const
{
    QString quoted = dir;
    quoted.replace(QStringLiteral("'"), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QByteArray TestHalvek::marker() const
{
    // A command that never ran wrote no marker: that reads as empty.
    const QString path = dir + QStringLiteral("/marker");
    return QFile::exists(path) ? readFile(path) : QByteArray();
}

// The lists in tab order, read from the navigator's page stack (its
// children are not in page order), or list 1 alone without tabs.
QList<ZListBox *> TestHalvek::listsOf(Halvek &window)
{
    QList<ZListBox *> lists;
    if (ZNavTabWidget *tabs = tabsOf(window)) {
        auto *stack = tabs->findChild<QStackedWidget *>();
        for (int i = 0; stack && i < stack->count(); ++i)
            lists << qobject_cast<ZListBox *>(stack->widget(i));
    } else {
        lists << qobject_cast<ZListBox *>(window.getContentWidget());
    }
    return lists;
}

ZNavTabWidget *TestHalvek::tabsOf(Halvek &window)
{
    return qobject_cast<ZNavTabWidget *>(window.getContentWidget());
}

ZOptionsMenu *TestHalvek::menuOf(Halvek &window)
{
    return window.getSoftKey() ? window.getSoftKey()->optMenu(ZSoftKey::LEFT) : nullptr;
}

int TestHalvek::fileEntries(ZOptionsMenu *menu)
{
    int i = 0;
    while (i < menu->count() && menu->idAt(i) < Halvek::SeparatorId)
        ++i;
    return i;
}

// Besides the one that says how many problems the file has.
QStringList TestHalvek::noticesOf(Halvek &window)
{
    QStringList texts;
    for (ZNoticeDlg *notice : window.findChildren<ZNoticeDlg *>()) {
        if (notice->isVisible() && !notice->firstText().startsWith(QLatin1String("settings.cfg: ")))
            texts << notice->firstText() << notice->secondText();
    }
    return texts;
}

void TestHalvek::tabsAndRows_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<bool>("navigator");
    QTest::addColumn<QList<int>>("rows");

    QTest::newRow("no key of the window set")
            << QByteArray("[MAIN]\nTitle=Defaults\n") << true << QList<int>({2, 2});
    QTest::newRow("third tab without its group")
            << QByteArray("[MAIN]\nTabs=3\n[LIST1]\nItems=1\n") << true << QList<int>({1, 2, 2});
    QTest::newRow("six tabs give five")
            << QByteArray("[MAIN]\nTabs=6\n") << true << QList<int>({2, 2, 2, 2, 2});
    QTest::newRow("no rows in list 2")
            << QByteArray("[LIST2]\nItems=0\n") << true << QList<int>({2, 0});
    QTest::newRow("Tabs 0: list 1 alone")
            << QByteArray("[MAIN]\nTabs=0\n") << false << QList<int>({2});
}

void TestHalvek::tabsAndRows()
{
    QFETCH(QByteArray, settings);
    QFETCH(bool, navigator);
    QFETCH(QList<int>, rows);

    if (!settings.isEmpty())
        writeSettings(settings);
    Halvek window(dir);
    QVERIFY(window.isVisible());

    const QList<ZListBox *> lists = listsOf(window);
    QCOMPARE(lists.size(), rows.size());
    ZNavTabWidget *tabs = tabsOf(window);
    QCOMPARE(tabs != nullptr, navigator);
    if (!navigator)
        QCOMPARE(window.getContentWidget(), lists.first());

    for (int i = 0; i < lists.size(); ++i) {
        if (tabs) {
            tabs->setCurrentPage(i);
            QCOMPARE(tabs->currentPage(), lists[i]);
        }
        QCOMPARE(lists[i]->width(), 240);
        QCOMPARE(lists[i]->count(), rows[i]);
        for (int r = 0; r < lists[i]->count(); ++r)
            QCOMPARE(lists[i]->item(r)->subItemCount(1), 2);
    }
    if (tabs)
        QCOMPARE(tabs->count(), rows.size());
}

void TestHalvek::textsAndTabIcons()
{
    writePicture(QStringLiteral("tab1.png"), QSize(24, 24));
    writeSettings("[MAIN]\nTitle=My phone\nSoft1=Menu\nSoft2=Exit\nSoft1s=Pick\nSoft2s=Back\n"
                  "[NAVTAB]\nTab1=tab1.png\nTab2=missing.png\n"
                  "[LIST1]\nItems=2\nOption1=Mail\nOption1b=Inbox\nOption2=Notes\n");
    Halvek window(dir);

    QCOMPARE(window.mainWidgetTitle(), QStringLiteral("My phone"));
    ZListBox *list = listsOf(window).first();
    QCOMPARE(list->item(0)->getSubItemText(1, 0), QStringLiteral("Mail"));
    QCOMPARE(list->item(0)->getSubItemText(1, 1), QStringLiteral("Inbox"));
    QCOMPARE(list->item(1)->getSubItemText(1, 0), QStringLiteral("Notes"));
    QCOMPARE(list->item(1)->getSubItemText(1, 1), QString());

    auto *bar = window.findChild<QTabBar *>();
    QVERIFY(bar);
    QCOMPARE(bar->tabText(0), QString());
    QVERIFY(!bar->tabIcon(0).isNull());
    QVERIFY(bar->tabIcon(1).isNull());

    ZSoftKey *keys = window.getSoftKey();
    QCOMPARE(keys->text(ZSoftKey::LEFT), QStringLiteral("Menu"));
    QCOMPARE(keys->text(ZSoftKey::RIGHT), QStringLiteral("Exit"));
    QTest::keyClick(&window, Qt::Key_F1);
    QVERIFY(menuOf(window)->isOpen());
    QCOMPARE(keys->text(ZSoftKey::LEFT), QStringLiteral("Pick"));
    QCOMPARE(keys->text(ZSoftKey::RIGHT), QStringLiteral("Back"));
    QTest::keyClick(menuOf(window), Qt::Key_Escape);
    QCOMPARE(keys->text(ZSoftKey::LEFT), QStringLiteral("Menu"));
}

void TestHalvek::iconScaling_data()
{
    QTest::addColumn<QByteArray>("limit");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("shown");

    QTest::newRow("taller than 32 becomes 32x32")
            << QByteArray("SysIconSize=32") << QSize(48, 48) << QSize(32, 32);
    QTest::newRow("proportions are not kept")
            << QByteArray("SysIconSize=32") << QSize(60, 48) << QSize(32, 32);
    QTest::newRow("24 high keeps its size")
            << QByteArray("SysIconSize=32") << QSize(40, 24) << QSize(40, 24);
    QTest::newRow("exactly the limit keeps its size")
            << QByteArray("SysIconSize=32") << QSize(32, 32) << QSize(32, 32);
    QTest::newRow("0 scales nothing")
            << QByteArray("SysIconSize=0") << QSize(48, 48) << QSize(48, 48);
    QTest::newRow("negative scales nothing")
            << QByteArray("SysIconSize=-1") << QSize(48, 48) << QSize(48, 48);
    QTest::newRow("absent gives 5") << QByteArray() << QSize(24, 24) << QSize(5, 5);
}

void TestHalvek::iconScaling()
{
    QFETCH(QByteArray, limit);
    QFETCH(QSize, picture);
    QFETCH(QSize, shown);

    writePicture(QStringLiteral("pic.png"), picture);
    writeSettings("[SETTINGS]\n" + limit
                  + "\n[LIST1]\nItems=1\nIcon1=pic.png\n"
                    "[NAVTAB]\nTab1=pic.png\n[M]\nItem1=Entry\nIcon1=pic.png\n");
    Halvek window(dir);
    QCOMPARE(listsOf(window).first()->item(0)->pixmap(0).size(), shown);
}

void TestHalvek::iconForms()
{
    writePicture(QStringLiteral("rel.png"), QSize(20, 20));
    writePicture(QStringLiteral("abs.png"), QSize(21, 21));
    writeSettings("[SETTINGS]\nSysIconSize=0\n[LIST1]\nItems=5\n"
                  "Icon1=!FMMS_Personal_Folder_S.gif\n"
                  "Icon2="
                  + (dir + "/abs.png").toUtf8()
                  + "\n"
                    "Icon3=rel.png\n"
                    "Icon4=missing.png\n"
                    "Icon5=!rel.png\n");
    Halvek window(dir);
    ZListBox *list = listsOf(window).first();

    const QPixmap system = RES_ICON_Reader().getIcon(QStringLiteral("FMMS_Personal_Folder_S.gif"));
    QVERIFY(!system.isNull());
    QCOMPARE(list->item(0)->pixmap(0).size(), system.size());
    QCOMPARE(list->item(1)->pixmap(0).size(), QSize(21, 21));
    QCOMPARE(list->item(2)->pixmap(0).size(), QSize(20, 20));
    QVERIFY(list->item(3)->pixmap(0).isNull());
    // "!" names a system icon, never a file of the directory.
    QVERIFY(list->item(4)->pixmap(0).isNull());
}

void TestHalvek::menuPerTab()
{
    writeSettings("[NAVTAB]\nTab1Menu=A\nTab2Menu=B\n"
                  "[A]\nItem1=Start\nItem2=!sep\nItem3=Stop\n"
                  "[B]\nItem1=Only\nItem3=never shown\n");
    Halvek window(dir);

    ZOptionsMenu *menu = menuOf(window);
    QCOMPARE(fileEntries(menu), 3);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(menu->idAt(i), i);
    QCOMPARE(menu->textAt(0), QStringLiteral("Start"));
    QVERIFY(menu->isSeparatorAt(1));
    QCOMPARE(menu->textAt(2), QStringLiteral("Stop"));

    tabsOf(window)->setCurrentPage(1);
    QCOMPARE(fileEntries(menuOf(window)), 1);
    QCOMPARE(menuOf(window)->textAt(0), QStringLiteral("Only"));

    // Back on tab 1 the menu is of the reading the lists show; the change
    // of the file comes with the reload that follows it.
    writeSettings("[NAVTAB]\nTab1Menu=A\n[A]\nItem1=Changed\n");
    tabsOf(window)->setCurrentPage(0);
    QTRY_COMPARE(menuOf(window)->textAt(0), QStringLiteral("Changed"));
    QCOMPARE(fileEntries(menuOf(window)), 1);
}

void TestHalvek::launchRow_data()
{
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QByteArray>("written");

    QTest::newRow("joined form runs dir/script with its arguments")
            << QByteArray("mark.sh one 'two three'") << QByteArray("%DIR%/mark.sh|one two three\n");
    QTest::newRow("! form runs the rest")
            << QByteArray("!printf '%s' bang > marker") << QByteArray("bang");
    QTest::newRow("command line reaches the shell as UTF-8")
            << QByteArray("!printf '%s' 'Grüße ☺' > marker") << QByteArray("Grüße ☺");
    // The launcher's own environment and directory, the POSIX shell, and
    // none of the standard signals 1 to 31 ignored, as system() gave them
    // (the real-time ones are as the launcher itself got them).
    QTest::newRow("the launcher's environment and working directory")
            << QByteArray("!printf '%s|%s' \"$LAUNCHER_TEST_VALUE\" \"$(pwd)\" > marker")
            << QByteArray("set for the test|%DIR%");
    QTest::newRow("/bin/sh, a process group of its own, no signal ignored") << QByteArray(
            "!printf '%s|%s|%s' \"$0\" \"$(ps -o pgid= -p $$ | tr -d ' ')\" "
            "\"$(( 0x$(grep SigIgn /proc/$$/status | tr -dc 0-9a-f) & 0x7fffffff ))\" "
            "> marker") << QByteArray("sh|%PGID%|0");
}

void TestHalvek::launchRow()
{
    QFETCH(QByteArray, command);
    QFETCH(QByteArray, written);

    // The data function runs before init() makes the directory.
    written.replace("%DIR%", dir.toUtf8());
    qputenv("LAUNCHER_TEST_VALUE", "set for the test");
    writeScript(QStringLiteral("mark.sh"), "printf '%s|%s\\n' \"$0\" \"$*\" >> marker\n");
    writeSettings("[LIST2]\nItems=2\nExec1=!printf wrong > marker\nExec2=" + command + "\n");
    Halvek window(dir);

    tabsOf(window)->setCurrentPage(1);
    ZListBox *list = listsOf(window).at(1);
    list->setCurrentItem(1, true);
    qint64 group = 0;
    connect(window.commandRunner(), &CommandRunner::started, this,
            [&group](qint64 pid) { group = pid; });
    QTest::keyClick(list, Qt::Key_Return);
    written.replace("%PGID%", QByteArray::number(group));
    QCOMPARE(marker(), written);
}

void TestHalvek::launchMenuEntryAfterSeparator()
{
    writeSettings("[NAVTAB]\nTab1Menu=Tools\n"
                  "[Tools]\nItem1=Start\nItem2=!sep\nItem3=Stop\n"
                  "Exec1=!printf start > marker\nExec2=!printf separator > marker\n"
                  "Exec3=!printf stop > marker\n");
    Halvek window(dir);

    QTest::keyClick(&window, Qt::Key_F1);
    ZOptionsMenu *menu = menuOf(window);
    QVERIFY(menu->isOpen());
    QTest::keyClick(menu, Qt::Key_Down);
    QCOMPARE(menu->currentIndex(), 2);
    QTest::keyClick(menu, Qt::Key_Return);
    QVERIFY(!menu->isOpen());
    QCOMPARE(menu->getActiveItemId(), 2);
    QCOMPARE(marker(), QByteArray("stop"));
}

void TestHalvek::refreshKeepsRow_data()
{
    QTest::addColumn<QByteArray>("refresh");
    QTest::addColumn<QString>("shown");

    QTest::newRow("YES reloads") << QByteArray("Refresh=YES") << "ran 1";
    QTest::newRow("yes does not") << QByteArray("Refresh=yes") << "old";
    QTest::newRow("absent does not") << QByteArray() << "old";
}

// The command rewrites the text of its own row, as a counter of its runs.
// Refresh reloads the list as the command ends; without it the list shows
// the change only when the watch on the file reloads the window, after
// the key has been handled.
void TestHalvek::refreshKeepsRow()
{
    QFETCH(QByteArray, refresh);
    QFETCH(QString, shown);

    writeScript(
            QStringLiteral("count.sh"),
            "cfg=\"$(dirname \"$0\")/settings.cfg\"\n"
            "n=$(sed -n 's/^Runs=//p' \"$cfg\")\nn=$((n + 1))\n"
            "sed -i -e \"s/^Runs=.*/Runs=$n/\" -e \"s/^Option2=.*/Option2=ran $n/\" \"$cfg\"\n");
    writeSettings(
            "[SETTINGS]\n" + refresh
            + "\nRuns=0\n"
              "[LIST1]\nItems=3\nOption1=first\nOption2=old\nOption3=third\nExec2=count.sh\n");
    Halvek window(dir);
    ZListBox *list = listsOf(window).first();
    list->setCurrentItem(1, true);
    QTest::keyClick(list, Qt::Key_Return);

    QCOMPARE(list->count(), 3);
    QCOMPARE(list->item(1)->getSubItemText(1, 0), shown);
    QCOMPARE(list->currentItem(), 1);
}

void TestHalvek::refreshAfterMenuEntry()
{
    writeSettings("[SETTINGS]\nRefresh=YES\n[NAVTAB]\nTab2Menu=M\n"
                  "[M]\nItem1=Rename\nExec1=!sed -i 's/^Option3=.*/Option3=renamed/' settings.cfg\n"
                  "[LIST2]\nItems=3\nOption3=before\n");
    Halvek window(dir);
    tabsOf(window)->setCurrentPage(1);
    ZListBox *list = listsOf(window).at(1);
    list->setCurrentItem(2, true);

    QTest::keyClick(&window, Qt::Key_F1);
    QTest::keyClick(menuOf(window), Qt::Key_Return);
    QCOMPARE(list->item(2)->getSubItemText(1, 0), QStringLiteral("renamed"));
    QCOMPARE(list->currentItem(), 2);
    // The other list is not reloaded.
    QCOMPARE(listsOf(window).at(0)->count(), 2);
}

void TestHalvek::refreshOfShorterList_data()
{
    QTest::addColumn<int>("items");
    QTest::addColumn<int>("current");

    QTest::newRow("past the end: the last row") << 2 << 1;
    QTest::newRow("list emptied: no row") << 0 << -1;
}

void TestHalvek::refreshOfShorterList()
{
    QFETCH(int, items);
    QFETCH(int, current);

    writeSettings("[SETTINGS]\nRefresh=YES\n[LIST1]\nItems=4\nExec4=!sed -i 's/^Items=.*/Items="
                  + QByteArray::number(items) + "/' settings.cfg\n");
    Halvek window(dir);
    ZListBox *list = listsOf(window).first();
    list->setCurrentItem(3, true);
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(list->count(), items);
    QCOMPARE(list->currentItem(), current);
}

void TestHalvek::emptyListRunsNothing()
{
    writeSettings("[SETTINGS]\nRefresh=YES\n[LIST1]\nItems=0\nExec1=!printf ran > marker\n"
                  "Exec0=!printf zero > marker\n");
    Halvek window(dir);
    QCOMPARE(listsOf(window).first()->currentItem(), -1);
    QVERIFY(QMetaObject::invokeMethod(&window, "appClicked"));
    QVERIFY(!QFile::exists(dir + QStringLiteral("/marker")));
}

void TestHalvek::withoutTabsListOneIsCurrent()
{
    writeSettings("[MAIN]\nTabs=0\n[NAVTAB]\nTab1Menu=M\n"
                  "[M]\nItem1=Entry\nExec1=!printf menu >> marker\n"
                  "[LIST1]\nItems=1\nExec1=!printf row >> marker\n");
    Halvek window(dir);
    ZListBox *list = listsOf(window).first();
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(marker(), QByteArray("row"));

    QTest::keyClick(&window, Qt::Key_F1);
    QCOMPARE(fileEntries(menuOf(window)), 1);
    QTest::keyClick(menuOf(window), Qt::Key_Return);
    QCOMPARE(marker(), QByteArray("rowmenu"));
}

void TestHalvek::failedCommandIsReported_data()
{
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QByteArray>("showStatus");
    QTest::addColumn<QString>("report");
    QTest::addColumn<QStringList>("notice");

    // A command that could not be run at all is always shown; a status of
    // the command's own only with ShowStatus=YES. %1 is the quoted folder.
    QTest::newRow("non-zero status: stderr only")
            << QByteArray("!exit 3") << QByteArray()
            << "launcher: command ended with status 3: exit 3" << QStringList();
    QTest::newRow("non-zero status with ShowStatus")
            << QByteArray("!exit 3") << QByteArray("ShowStatus=YES")
            << "launcher: command ended with status 3: exit 3"
            << QStringList({"Command ended with status 3", "exit 3"});
    QTest::newRow("ShowStatus is YES or nothing")
            << QByteArray("!exit 3") << QByteArray("ShowStatus=yes")
            << "launcher: command ended with status 3: exit 3" << QStringList();
    QTest::newRow("killed, with ShowStatus")
            << QByteArray("!kill -9 $$") << QByteArray("ShowStatus=YES")
            << "launcher: command killed by signal 9: kill -9 $$"
            << QStringList({"Command killed by signal 9 (SIGKILL)", "kill -9 $$"});
    QTest::newRow("not on the search path")
            << QByteArray("!no-such-command-anywhere") << QByteArray()
            << "launcher: command ended with status 127 (not found): no-such-command-anywhere"
            << QStringList({"Command not found", "no-such-command-anywhere"});
    QTest::newRow("missing script in the directory")
            << QByteArray("missing.sh") << QByteArray()
            << "launcher: command ended with status 127 (not found): %1/missing.sh"
            << QStringList({"Command not found", "missing.sh"});
    QTest::newRow("file that cannot be run")
            << QByteArray("settings.cfg") << QByteArray()
            << "launcher: command ended with status 126 (cannot be run): %1/settings.cfg"
            << QStringList({"Command cannot be run", "settings.cfg"});
}

void TestHalvek::failedCommandIsReported()
{
    QFETCH(QByteArray, command);
    QFETCH(QByteArray, showStatus);
    QFETCH(QString, report);
    QFETCH(QStringList, notice);

    writeSettings("[SETTINGS]\n" + showStatus + "\n[LIST1]\nItems=1\nExec1=" + command + "\n");
    Halvek window(dir);
    QTest::ignoreMessage(QtWarningMsg,
                         qPrintable(report.replace(QStringLiteral("%1"), quotedDir())));
    QTest::keyClick(listsOf(window).first(), Qt::Key_Return);

    notice.replaceInStrings(QStringLiteral("%1"), quotedDir());
    QCOMPARE(noticesOf(window), notice);
    // The notice is inside the window, not a window of its own.
    int visible = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        visible += w->isVisible();
    QCOMPARE(visible, 1);
}

// The notice of a failure says, under how it ended, the last line the
// command wrote on standard error: what the shell could not find inside a
// script that is there.
void TestHalvek::failureNoticeSaysWhy_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("detail");

    QTest::newRow("a program missing inside a script that is there")
            << QByteArray("no-such-program --really\n") << "Command not found"
            << "%1/run.sh: 2: no-such-program: not found";
    QTest::newRow("the last line that holds something")
            << QByteArray("echo first >&2; echo 'disk full' >&2; echo >&2; exit 3\n")
            << "Command ended with status 3"
            << "disk full";
    QTest::newRow("bytes that are not text are shown as bytes")
            << QByteArray("printf 'caf\\351 \\033[31mred\\n' >&2; exit 4\n")
            << "Command ended with status 4"
            << "caf\\xe9 \\x1b[31mred";
    QTest::newRow("standard output is not the reason")
            << QByteArray("echo 'all went well'; exit 5\n") << "Command ended with status 5"
            << "";
    QTest::newRow("only the last bytes are kept")
            << QByteArray("head -c 6000 /dev/zero | tr '\\0' x >&2; echo >&2; echo end >&2; "
                          "exit 6\n")
            << "Command ended with status 6"
            << "end";
}

void TestHalvek::failureNoticeSaysWhy()
{
    QFETCH(QByteArray, script);
    QFETCH(QString, first);
    QFETCH(QString, detail);
    writeScript(QStringLiteral("run.sh"), script);
    writeSettings("[SETTINGS]\nShowStatus=YES\n[LIST1]\nItems=1\nExec1=run.sh\n");
    Halvek window(dir);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^launcher: command ")));
    QTest::keyClick(listsOf(window).first(), Qt::Key_Return);
    const QList<ZNoticeDlg *> notices = window.findChildren<ZNoticeDlg *>();
    QCOMPARE(notices.size(), 1);
    QCOMPARE(notices.first()->firstText(), first);
    QCOMPARE(notices.first()->detailText(), detail.replace(QStringLiteral("%1"), dir));
    const auto output = window.commandRunner()->lastOutput();
    QVERIFY(output->errorTail().size() <= CommandOutput::Bound);
}

// Both streams of the last run, in the order written, to read in the window.
void TestHalvek::lastOutput()
{
    // Two pipes: what comes a moment apart keeps its order.
    writeSettings("[LIST1]\nItems=1\nExec1=!echo one; sleep 0.2; echo two >&2; sleep 0.2; "
                  "echo three\n");
    Halvek window(dir);
    {
        OutputDialog nothingYet(window.commandRunner()->lastOutput(), &window);
        QCOMPARE(nothingYet.text(), QStringLiteral("No command has run yet."));
    }
    QTest::keyClick(listsOf(window).first(), Qt::Key_Return);
    OutputDialog dialog(window.commandRunner()->lastOutput(), &window);
    QCOMPARE(dialog.text(), QStringLiteral("one\ntwo\nthree\n"));
    QVERIFY(menuTexts(menuOf(window)).contains(QStringLiteral("Last output")));
}

// "Background1=YES": the command starts in a session of its own and the
// launcher is free at once; only a command that could not start is told.
void TestHalvek::backgroundEntryLeavesTheLauncherFree()
{
    writeSettings("[LIST1]\nItems=3\nExec1=!echo $$ > pid; exec sleep 30\nBackground1=YES\n"
                  "Exec2=!printf 2 > marker\n"
                  "Exec3=!no-such-program-here\nBackground3=YES\n");
    Halvek window(dir);
    ZListBox *list = listsOf(window).first();
    QElapsedTimer timer;
    timer.start();
    QTest::keyClick(list, Qt::Key_Return);
    QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));
    QVERIFY(!window.commandRunner()->isRunning());
    QTRY_VERIFY(QFile::exists(dir + QStringLiteral("/pid")) && QFileInfo(dir + "/pid").size() > 0);
    QFile pidFile(dir + QStringLiteral("/pid"));
    QVERIFY(pidFile.open(QIODevice::ReadOnly));
    const pid_t pid = pid_t(pidFile.readAll().trimmed().toInt());
    auto killIt = qScopeGuard([pid] { ::kill(pid, SIGKILL); });
    QCOMPARE(::getsid(pid), pid);
    QVERIFY(noticesOf(window).isEmpty());
    // The launcher runs the next row while the first still runs.
    list->setCurrentItem(1);
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(marker(), QByteArray("2"));

    QTest::ignoreMessage(QtWarningMsg,
                         "launcher: command ended with status 127 (not found): "
                         "no-such-program-here");
    list->setCurrentItem(2);
    QTest::keyClick(list, Qt::Key_Return);
    QTRY_COMPARE(noticesOf(window), QStringList({"Command not found", "no-such-program-here"}));
    const QList<ZNoticeDlg *> notices = window.findChildren<ZNoticeDlg *>();
    QVERIFY(notices.last()->detailText().contains(QStringLiteral("no-such-program-here")));
}

void TestHalvek::refusedCommands_data()
{
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QString>("report");
    QTest::addColumn<QStringList>("notice");

    // An entry without a command would run the settings folder itself.
    for (const char *none : {"", "!", " / ", "!  "})
        QTest::newRow(qPrintable(QStringLiteral("no command: \"%1\"").arg(QLatin1String(none))))
                << QByteArray(none) << "launcher: the entry has no command, nothing was run"
                << QStringList(
                           {"This entry has no command", "Give it one with Edit entries, Command"});
    // The C library would end the line at the NUL: printf a alone would run.
    QTest::newRow("NUL byte in a ! value")
            << QByteArray("!printf a > marker\0; printf b > marker", 38)
            << "launcher: refused a command holding a NUL byte, nothing was run: "
               "printf a > marker\\0; printf b > marker"
            << QStringList({"Refused: the command holds a NUL byte. Nothing was run.",
                            "printf a > marker\\0; printf b > marker"});
    QTest::newRow("NUL byte in a joined value")
            << QByteArray("mark.sh\0 && printf b > marker", 29)
            << "launcher: refused a command holding a NUL byte, nothing was run: "
               "%1/mark.sh\\0 && printf b > marker"
            << QStringList({"Refused: the command holds a NUL byte. Nothing was run.",
                            "mark.sh\\0 && printf b > marker"});
    // Read as text the byte would become U+FFFD, and the shell would be
    // given another command than the file holds.
    QTest::newRow("Latin-1 byte in a ! value")
            << QByteArray("!printf %s caf\xe9 > marker")
            << "launcher: refused a command whose bytes in settings.cfg are not valid UTF-8, "
               "nothing was run: printf %s caf\uFFFD > marker"
            << QStringList({"Refused: the command holds bytes that are not valid UTF-8 text. "
                            "Nothing was run.",
                            "printf %s caf\uFFFD > marker"});
    QTest::newRow("Latin-1 byte in a joined value")
            << QByteArray("mark.sh caf\xe9")
            << "launcher: refused a command whose bytes in settings.cfg are not valid UTF-8, "
               "nothing was run: %1/mark.sh caf\uFFFD"
            << QStringList({"Refused: the command holds bytes that are not valid UTF-8 text. "
                            "Nothing was run.",
                            "mark.sh caf\uFFFD"});
}

void TestHalvek::refusedCommands()
{
    QFETCH(QByteArray, command);
    QFETCH(QString, report);
    QFETCH(QStringList, notice);

    writeScript(QStringLiteral("mark.sh"), "printf ran > marker\n");
    writeSettings("[LIST1]\nItems=1\nExec1=" + command + "\n");
    Halvek window(dir);
    QTest::ignoreMessage(QtWarningMsg,
                         qPrintable(report.replace(QStringLiteral("%1"), quotedDir())));
    QTest::keyClick(listsOf(window).first(), Qt::Key_Return);
    QVERIFY(!QFile::exists(dir + QStringLiteral("/marker")));
    QCOMPARE(noticesOf(window), notice);
}

// Input that reaches the application while the command runs (posted from
// another thread here, as the window system's queue would hold it) is
// dropped when the command returns: the Return does not run the command a
// second time, and the Down does not move the highlight afterwards.
void TestHalvek::inputDuringRunIsDropped()
{
    writeSettings("[LIST1]\nItems=3\n"
                  "Exec2=!touch started; sleep 0.5; printf x >> marker\n");
    Halvek window(dir);
    ZListBox *list = listsOf(window).first();
    list->setCurrentItem(1, true);

    const QString started = dir + QStringLiteral("/started");
    QThread *presser = QThread::create([list, started] {
        for (int i = 0; i < 500 && !QFile::exists(started); ++i)
            QThread::msleep(10);
        for (int key : {Qt::Key_Return, Qt::Key_Down, Qt::Key_Return}) {
            QCoreApplication::postEvent(list, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
            QCoreApplication::postEvent(list,
                                        new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier));
        }
    });
    presser->start();
    QTest::keyClick(list, Qt::Key_Return);
    QVERIFY(presser->wait(5000));
    delete presser;
    QCoreApplication::processEvents();

    QCOMPARE(marker(), QByteArray("x"));
    QCOMPARE(list->currentItem(), 1);
    // Afterwards the keys work again.
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(marker(), QByteArray("xx"));
}

void TestHalvek::clicksTapsAndNumberKeys_data()
{
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<int>("row");
    QTest::addColumn<QByteArray>("ran");
    QTest::addColumn<int>("current");

    // Row 0 is current at the start; each row appends its number.
    QTest::newRow("click on the current row runs it") << "click" << 0 << QByteArray("1") << 0;
    QTest::newRow("click on another row highlights it") << "click" << 2 << QByteArray() << 2;
    QTest::newRow("two clicks on another row: the second runs")
            << "click click" << 2 << QByteArray("3") << 2;
    QTest::newRow("double click on another row runs it once")
            << "press release press double release" << 1 << QByteArray("2") << 1;
    QTest::newRow("double click on the current row runs it once")
            << "press release press double release" << 0 << QByteArray("1") << 0;
    QTest::newRow("double click without a second press")
            << "press release double release" << 1 << QByteArray("2") << 1;
    QTest::newRow("press on one row, release on another")
            << "press-release-apart" << 0 << QByteArray() << 0;
    QTest::newRow("right click runs nothing") << "right" << 0 << QByteArray() << 0;
    QTest::newRow("tap on another row runs it") << "tap" << 2 << QByteArray("3") << 2;
    QTest::newRow("key 2 runs the second row") << "key" << 2 << QByteArray("2") << 1;
    QTest::newRow("key 3 runs the third row") << "key" << 3 << QByteArray("3") << 2;
    QTest::newRow("key 9 past the end runs nothing") << "key" << 9 << QByteArray() << 0;
}

void TestHalvek::clicksTapsAndNumberKeys()
{
    QFETCH(QString, gesture);
    QFETCH(int, row);
    QFETCH(QByteArray, ran);
    QFETCH(int, current);

    writeSettings("[MAIN]\nTabs=1\n[LIST1]\nItems=3\nExec1=!printf 1 >> marker\n"
                  "Exec2=!printf 2 >> marker\nExec3=!printf 3 >> marker\n");
    Halvek window(dir);
    ZListBox *list = listsOf(window).first();
    QCOMPARE(list->currentItem(), 0);
    QWidget *view = list->viewport();

    if (gesture == QLatin1String("key")) {
        QTest::keyClick(list, Qt::Key(Qt::Key_0 + row));
    } else if (gesture == QLatin1String("tap")) {
        static QPointingDevice *screen = QTest::createTouchDevice();
        const QPoint at =
                view->mapTo(&window, list->visualRect(list->model()->index(row, 0)).center());
        QTest::touchEvent(&window, screen).press(0, at, &window);
        QTest::touchEvent(&window, screen).release(0, at, &window);
        QCoreApplication::processEvents();
    } else if (gesture == QLatin1String("press-release-apart")) {
        QTest::mousePress(view, Qt::LeftButton, {},
                          list->visualRect(list->model()->index(0, 0)).center());
        QTest::mouseRelease(view, Qt::LeftButton, {},
                            list->visualRect(list->model()->index(1, 0)).center());
        QTest::mouseClick(view, Qt::LeftButton, {},
                          list->visualRect(list->model()->index(0, 0)).center());
        ran.clear(); // the last click is on the current row: see below
    } else {
        const QPoint at = list->visualRect(list->model()->index(row, 0)).center();
        for (const QString &step : gesture.split(QLatin1Char(' '))) {
            if (step == QLatin1String("click"))
                QTest::mouseClick(view, Qt::LeftButton, {}, at);
            else if (step == QLatin1String("right"))
                QTest::mouseClick(view, Qt::RightButton, {}, at);
            else if (step == QLatin1String("press"))
                QTest::mousePress(view, Qt::LeftButton, {}, at);
            else if (step == QLatin1String("release"))
                QTest::mouseRelease(view, Qt::LeftButton, {}, at);
            else if (step == QLatin1String("double"))
                QTest::mouseDClick(view, Qt::LeftButton, {}, at);
        }
    }
    if (gesture == QLatin1String("press-release-apart")) {
        // The press on row 0 and release on row 1 ran nothing; the click
        // on row 0 after it did, as row 0 was current again.
        QCOMPARE(marker(), QByteArray("1"));
        return;
    }
    QCOMPARE(marker(), ran);
    QCOMPARE(list->currentItem(), current);
}

void TestHalvek::withoutSettings_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("report");
    QTest::addColumn<QString>("says");

    QTest::newRow("missing") << "missing"
                             << "launcher: no settings file at %1: No such file or directory"
                             << "There is no settings file at:";
    QTest::newRow("empty") << "empty"
                           << "launcher: the settings file %1 is empty"
                           << "The settings file is empty:";
    QTest::newRow("blank lines only") << "blank"
                                      << "launcher: the settings file %1 is empty"
                                      << "The settings file is empty:";
    QTest::newRow("a folder in its place")
            << "folder"
            << "launcher: cannot read the settings file %1: Is a directory"
            << "The settings file cannot be read:";
    QTest::newRow("larger than 64 MiB")
            << "huge"
            << "launcher: cannot read the settings file %1: larger than 64 MiB"
            << "The settings file cannot be read:";
}

// The window says which file it looked for and F2 quits; once the file is
// there the window shows its menu.
void TestHalvek::withoutSettings()
{
    QFETCH(QString, kind);
    QFETCH(QString, report);
    QFETCH(QString, says);

    const QString path = dir + QStringLiteral("/settings.cfg");
    if (kind == QLatin1String("empty"))
        writeSettings("");
    else if (kind == QLatin1String("blank"))
        writeSettings("\n  \n\t\n");
    else if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkdir(path));
    else if (kind == QLatin1String("huge"))
        QVERIFY(QFile(path).open(QIODevice::WriteOnly) && QFile::resize(path, 65 * 1024 * 1024));
    QTest::ignoreMessage(QtWarningMsg, qPrintable(report.arg(path)));
    Halvek window(dir);

    auto *page = qobject_cast<QLabel *>(window.getContentWidget());
    QVERIFY(page);
    QVERIFY2(page->text().startsWith(says + QLatin1Char('\n') + path), qPrintable(page->text()));
    QCOMPARE(window.mainWidgetTitle(), QStringLiteral("Launcher"));
    QCOMPARE(window.getSoftKey()->text(ZSoftKey::RIGHT), QStringLiteral("Exit"));
    QCOMPARE(window.getSoftKey()->text(ZSoftKey::LEFT), QString());
    // Nothing to run: Return and F1 do nothing.
    QTest::keyClick(&window, Qt::Key_Return);
    QTest::keyClick(&window, Qt::Key_F1);
    QVERIFY(!menuOf(window) || !menuOf(window)->isOpen());

    // quit() ends only the application's own event loop.
    QTimer::singleShot(0, &window, [&window] { QTest::keyClick(&window, Qt::Key_F2); });
    QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(1); });
    QCOMPARE(QCoreApplication::exec(), 0);

    // The file comes: the menu shows, and no line more is written.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("settings file")));
    if (kind == QLatin1String("folder"))
        QVERIFY(QDir().rmdir(path));
    writeSettings("[MAIN]\nTitle=Arrived\nSoft2=Quit\n[LIST1]\nItems=1\nOption1=Here\n");
    QTRY_COMPARE(window.mainWidgetTitle(), QStringLiteral("Arrived"));
    QCOMPARE(listsOf(window).size(), 2);
    QCOMPARE(listsOf(window).first()->item(0)->getSubItemText(1, 0), QStringLiteral("Here"));
    QCOMPARE(window.getSoftKey()->text(ZSoftKey::RIGHT), QStringLiteral("Quit"));
}

void TestHalvek::followsTheFile_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QByteArray>("tabs");
    QTest::addColumn<int>("items");
    QTest::addColumn<int>("tab");
    QTest::addColumn<int>("row");

    // At the start tab 3 is current, and row 2 of its list.
    QTest::newRow("written in place: tab and row kept")
            << "write" << QByteArray("Tabs=3") << 4 << 2 << 2;
    QTest::newRow("replaced by a rename: tab and row kept")
            << "rename" << QByteArray("Tabs=3") << 4 << 2 << 2;
    QTest::newRow("tab gone: the last tab") << "write" << QByteArray("Tabs=2") << 4 << 1 << 0;
    QTest::newRow("list shorter: its last row") << "rename" << QByteArray("Tabs=3") << 2 << 2 << 1;
}

// Another program changes the file: lists, tabs, menus, soft keys and
// title are read again, keeping the current tab and row where they exist.
void TestHalvek::followsTheFile()
{
    QFETCH(QString, how);
    QFETCH(QByteArray, tabs);
    QFETCH(int, items);
    QFETCH(int, tab);
    QFETCH(int, row);

    writeSettings("[MAIN]\nTabs=3\nTitle=Before\nSoft1=Menu\n[NAVTAB]\nTab3Menu=M\nTab2Menu=M\n"
                  "[M]\nItem1=Old entry\n[LIST3]\nItems=4\nOption3=old\n");
    Halvek window(dir);
    tabsOf(window)->setCurrentPage(2);
    listsOf(window).at(2)->setCurrentItem(2, true);
    listsOf(window).at(0)->setCurrentItem(1, true);

    const QByteArray text = "[MAIN]\n" + tabs
            + "\nTitle=After\nSoft1=Options\n"
              "[NAVTAB]\nTab3Menu=M\nTab2Menu=M\n[M]\nItem1=New entry\nItem2=Second\n"
              "[LIST2]\nItems="
            + QByteArray::number(items)
            + "\nOption3=new\n"
              "[LIST3]\nItems="
            + QByteArray::number(items) + "\nOption3=new\n";
    if (how == QLatin1String("rename")) {
        const QString written = dir + QStringLiteral("/settings.new");
        QVERIFY(writeFile(written, text));
        QCOMPARE(std::rename(QFile::encodeName(written).constData(),
                             QFile::encodeName(dir + QStringLiteral("/settings.cfg")).constData()),
                 0);
    } else {
        writeSettings(text);
    }
    QTRY_COMPARE(window.mainWidgetTitle(), QStringLiteral("After"));

    QCOMPARE(tabsOf(window)->count(), tabs == "Tabs=3" ? 3 : 2);
    QCOMPARE(tabsOf(window)->currentPageIndex(), tab);
    ZListBox *list = listsOf(window).at(tab);
    QCOMPARE(list->count(), items);
    QCOMPARE(list->currentItem(), row);
    if (items > 2)
        QCOMPARE(list->item(2)->getSubItemText(1, 0), QStringLiteral("new"));
    QCOMPARE(listsOf(window).at(0)->currentItem(), 1);
    QVERIFY(list->hasFocus() || !window.isActiveWindow());
    QCOMPARE(window.getSoftKey()->text(ZSoftKey::LEFT), QStringLiteral("Options"));
    QCOMPARE(fileEntries(menuOf(window)), 2);
    QCOMPARE(menuOf(window)->textAt(0), QStringLiteral("New entry"));
}

// A change seen just before a command starts would reload the window while
// the command runs, when the launcher looks at its events again: the
// reload waits until the slot that ran the command has returned, so that
// the list whose key started it is not replaced under it.
// A file rewritten more often than the watcher's quiet time is still
// shown as it is now, at least once a second.
void TestHalvek::streamOfChangesReloaded()
{
    writeSettings("[MAIN]\nTitle=Change 0\n");
    Halvek window(dir);
    int written = 0;
    QTimer writer;
    connect(&writer, &QTimer::timeout, this, [&] {
        ++written;
        writeSettings("[MAIN]\nTitle=Change " + QByteArray::number(written) + '\n');
    });
    writer.start(SettingsWatcher::QuietMs / 3);
    // Without the longest wait it would never be reloaded while the writes
    // go on; the margin is for a loaded machine.
    QTRY_VERIFY_WITH_TIMEOUT(window.mainWidgetTitle() != QStringLiteral("Change 0"),
                             SettingsWatcher::MaxWaitMs * 3);
    QVERIFY(writer.isActive());
}

// The window's check of a large file runs beside it, and the window's end
// does not wait for it.
void TestHalvek::endDoesNotWaitForTheCheck()
{
#ifdef ADDRESS_SPACE_RESERVED
    QSKIP("the sanitizers' build parses the file too slowly for a bound in time");
#endif
    QByteArray text = "[MAIN]\nTabs=1\n";
    for (int i = 0; i < 2000000; ++i)
        text += "[g" + QByteArray::number(i, 16) + "]\n";
    writeSettings(text);
    // What a check cannot stop in: the parse of its copy of the file. The
    // whole check takes many times that (a near name for each group).
    QElapsedTimer clock;
    clock.start();
    {
        QBuffer buffer;
        buffer.setData(text);
        const ZConfig copy(&buffer);
        QVERIFY(copy.diagnosticCount() >= 0);
    }
    const qint64 parseMs = clock.elapsed();
    auto window = std::make_unique<Halvek>(dir);
    QTRY_VERIFY_WITH_TIMEOUT(window->checkingProblems(), 5000);
    clock.restart();
    window.reset();
    QVERIFY2(clock.elapsed() < 3 * parseMs + 500,
             qPrintable(QStringLiteral("%1 ms, parse %2 ms").arg(clock.elapsed()).arg(parseMs)));
}

void TestHalvek::reloadWaitsForTheCommand()
{
    writeSettings("[LIST1]\nItems=2\nOption1=old\nExec1=!sleep 0.4\n");
    Halvek window(dir);
    ZListBox *list = listsOf(window).first();
    writeSettings("[LIST1]\nItems=2\nOption1=new\nExec1=!sleep 0.4\n");
    QTest::keyClick(list, Qt::Key_Return);
    // Still the same list object: nothing was rebuilt during the key.
    QCOMPARE(listsOf(window).first(), list);
    QCOMPARE(list->item(0)->getSubItemText(1, 0), QStringLiteral("old"));
    QTRY_COMPARE(listsOf(window).first()->item(0)->getSubItemText(1, 0), QStringLiteral("new"));
}

// A settings folder named with a Latin-1 byte: found by its bytes, and its
// joined commands run from it.
void TestHalvek::latin1SettingsDirectory()
{
    const QByteArray folder = QFile::encodeName(tmp->path()) + "/caf\xe9";
    const auto cleanup = qScopeGuard([&folder] {
        std::system(("rm -rf -- " + LauncherSettings::shellQuoted(folder)).constData());
    });
    QCOMPARE(::mkdir(folder.constData(), 0700), 0);
    auto put = [&folder](const char *name, const QByteArray &text, mode_t mode) {
        const QByteArray path = folder + '/' + name;
        FILE *file = std::fopen(path.constData(), "w");
        QVERIFY(file);
        std::fwrite(text.constData(), 1, size_t(text.size()), file);
        std::fclose(file);
        QCOMPARE(::chmod(path.constData(), mode), 0);
    };
    put("settings.cfg", "[MAIN]\nTitle=Latin-1 folder\n[LIST1]\nItems=1\nExec1=mark.sh\n", 0600);
    put("mark.sh", "#!/bin/sh\nprintf '%s' \"$0\" > marker\n", 0700);

    Halvek window(folder);
    QCOMPARE(window.mainWidgetTitle(), QStringLiteral("Latin-1 folder"));
    QTest::keyClick(listsOf(window).first(), Qt::Key_Return);
    QCOMPARE(marker(), folder + "/mark.sh");
}

void TestHalvek::listBound()
{
    writeSettings("[MAIN]\nTabs=1\n[LIST1]\nItems=2000000000\n");
    QTest::ignoreMessage(
            QtWarningMsg,
            "launcher: LIST1 asks for 2000000000 items; only the first 10000 are read");
    Halvek window(dir);
    QCOMPARE(listsOf(window).first()->count(), 10000);

    // Once per start: neither a reload of the list nor of the whole file
    // says it again.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("only the first")));
    writeSettings("[MAIN]\nTabs=1\nTitle=Reloaded\n[SETTINGS]\nRefresh=YES\n"
                  "[LIST1]\nItems=2000000000\nExec1=!true\n");
    QTRY_COMPARE(window.mainWidgetTitle(), QStringLiteral("Reloaded"));
    QTest::keyClick(listsOf(window).first(), Qt::Key_Return);
    QCOMPARE(listsOf(window).first()->count(), 10000);
}

void TestHalvek::filterAsYouType_data()
{
    QTest::addColumn<QString>("keys"); // typed on the list; \b Backspace, \x1b Escape
    QTest::addColumn<QStringList>("shown"); // the rows left, by their first lines
    QTest::addColumn<QString>("title");

    // Text from inside the rows: the list's own jump by first letter would
    // pass a test that typed only first letters.
    QTest::newRow("first line, letter case aside")
            << "LAT" << QStringList{"Crème latte"} << "Find: LAT";
    // The accent inside the typed text: decomposed, "è" is "e" and a mark,
    // so a filter that kept the marks would still find "cre" but not "creme".
    QTest::newRow("accents aside") << "creme" << QStringList{"Crème latte"} << "Find: creme";
    QTest::newRow("accent typed finds the plain letter")
            << "réad" << QStringList{"Bread"} << "Find: réad";
    QTest::newRow("second line") << "ond" << QStringList{"Alpha one", "Bread"} << "Find: ond";
    QTest::newRow("word starts before the rest")
            << "on" << QStringList{"Alpha one", "Bread", "Cr\u00e8me latte"} << "Find: on";
    QTest::newRow("nothing matches") << "zzz" << QStringList{} << "Find: zzz";
    QTest::newRow("Backspace edits") << "latx\b" << QStringList{"Crème latte"} << "Find: lat";
    QTest::newRow("Escape clears")
            << "lat\x1b" << QStringList{"Alpha one", "Crème latte", "Bread"} << "Menu";
    QTest::newRow("Backspace on no filter does nothing")
            << "\b" << QStringList{"Alpha one", "Crème latte", "Bread"} << "Menu";
}

QStringList TestHalvek::menuTexts(ZOptionsMenu *menu)
{
    QStringList texts;
    for (int i = 0; i < menu->count(); ++i)
        texts << (menu->isSeparatorAt(i) ? QStringLiteral("--") : menu->textAt(i));
    return texts;
}

QStringList TestHalvek::firstLines(ZListBox *list)
{
    QStringList lines;
    for (int row = 0; row < list->count(); ++row) {
        if (!list->isRowHidden(row))
            lines << list->item(row)->getSubItemText(1, 0);
    }
    return lines;
}

void TestHalvek::filterAsYouType()
{
    QFETCH(QString, keys);
    QFETCH(QStringList, shown);
    QFETCH(QString, title);

    writeSettings("[MAIN]\nTitle=Menu\n[LIST1]\nItems=3\n"
                  "Option1=Alpha one\nOption1b=Second\nExec1=!printf 1 > marker\n"
                  "Option2=Cr\xc3\xa8me latte\nOption2b=Hot, to go, no sugar\n"
                  "Exec2=!printf 2 > marker\n"
                  "Option3=Bread\nOption3b=Londoner\nExec3=!printf 3 > marker\n");
    Halvek window(dir);
    ZListBox *list = listsOf(window).first();
    for (QChar c : keys) {
        if (c == QLatin1Char('\b'))
            QTest::keyClick(list, Qt::Key_Backspace);
        else if (c == QChar(0x1b))
            QTest::keyClick(list, Qt::Key_Escape);
        else
            QTest::sendKeyEvent(QTest::Click, list, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    QCOMPARE(firstLines(list), shown);
    QCOMPARE(window.mainWidgetTitle(), title);
    auto *note = list->viewport()->findChild<QLabel *>(QStringLiteral("launcherEmptyNote"));
    QVERIFY(note);
    QCOMPARE(note->isVisibleTo(list), shown.isEmpty());

    // The best match is highlighted (a cleared filter leaves the highlight
    // where it was), and Return runs it; with no match nothing runs.
    if (!window.filter().isEmpty())
        QCOMPARE(list->currentItem(), shown.isEmpty() ? -1 : 0);
    const QString current =
            list->currentItem() >= 0 ? list->item(list->currentItem())->getSubItemText(1, 0) : "";
    const QByteArray runs = current.isEmpty()       ? QByteArray()
            : current == QLatin1String("Alpha one") ? "1"
            : current == QLatin1String("Bread")     ? "3"
                                                    : "2";
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(marker(), runs);
    QFile::remove(dir + QStringLiteral("/marker"));
    // While a filter is typed a digit is part of it; on none, 1 runs the
    // first row.
    const QString typed = window.filter();
    QTest::sendKeyEvent(QTest::Click, list, Qt::Key_1, QStringLiteral("1"), Qt::NoModifier);
    if (typed.isEmpty()) {
        QCOMPARE(marker(), QByteArray("1"));
    } else {
        QCOMPARE(marker(), QByteArray());
        QCOMPARE(window.filter(), typed + QLatin1Char('1'));
    }
}

// The rows found by rank, from this tab or from every tab, each of another
// tab named beside it; the row shown runs the command of the row it is.
void TestHalvek::findRanksAndSearchesEveryTab()
{
    writeSettings("[MAIN]\nTitle=T\n[NAVTAB]\nTab2=icons/tab-alps.png\nTab2Menu=AlpsMenu\n"
                  "[LIST1]\nItems=2\nOption1=Uberl\xc3\xa2ndia\nOption1b=Brazil\n"
                  "Exec1=!printf uberlandia > marker\n"
                  "Option2=Berlin\nOption2b=Germany\nExec2=!printf berlin > marker\n"
                  "[LIST2]\nItems=2\nOption1=Z\xc3\xbcrich\nOption1b=Switzerland\n"
                  "Exec1=!printf zurich > marker\n"
                  "Option2=Bern\nOption2b=Switzerland\nExec2=!printf bern > marker\n");
    Halvek window(dir);
    ZListBox *list = listsOf(window).first();
    window.setFilter(QStringLiteral("ber"));
    QCOMPARE(firstLines(list), (QStringList{"Berlin", "Uberlândia"}));
    window.allTabsClicked();
    QCOMPARE(firstLines(list), (QStringList{"Berlin", "Bern", "Uberlândia"}));
    // Each row found on another tab says which, by the tab's name.
    QCOMPARE(list->item(1)->getSubItemText(1, 1), QStringLiteral("Alps \u00b7 Switzerland"));
    QCOMPARE(list->item(0)->getSubItemText(1, 1), QStringLiteral("Tab 1 \u00b7 Germany"));
    list->setCurrentItem(1);
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(marker(), QByteArray("bern"));
    window.setFilter(QStringLiteral("zrich"));
    QCOMPARE(firstLines(list), (QStringList{"Zürich"}));
    // Cleared, the tab shows its own rows again.
    window.setFilter(QString());
    QCOMPARE(firstLines(list), (QStringList{"Uberlândia", "Berlin"}));
    window.allTabsClicked();
    window.setFilter(QStringLiteral("zrich"));
    QCOMPARE(firstLines(list), QStringList());
}

// A row found far down stays in view when the filter is cleared and the
// rows above it come back.
void TestHalvek::clearedFilterKeepsTheRowInView()
{
    QByteArray settings = "[MAIN]\nTitle=T\n[LIST1]\nItems=60\n";
    for (int k = 1; k <= 60; ++k)
        settings += "Option" + QByteArray::number(k) + "=row " + QByteArray::number(k)
                + (k == 50 ? " target" : "") + "\n";
    writeSettings(settings);
    Halvek window(dir);
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    ZListBox *list = listsOf(window).at(0);
    window.setFilter(QStringLiteral("target"));
    QCOMPARE(firstLines(list), QStringList{"row 50 target"});
    window.setFilter(QString());
    QCOMPARE(list->currentItem(), 49);
    QTRY_VERIFY(list->viewport()->rect().intersects(list->visualRect(list->model()->index(49, 0))));
}

// The filter stays on its tab through a reload of the file, and each tab
// has its own.
void TestHalvek::filterFollowsReloadsAndTabs()
{
    writeSettings("[MAIN]\nTitle=T\n[LIST1]\nItems=2\nOption1=apple\nOption2=pear\n"
                  "[LIST2]\nItems=1\nOption1=plum\n");
    Halvek window(dir);
    window.setFilter(QStringLiteral("ear"));
    QCOMPARE(firstLines(listsOf(window).at(0)), QStringList{"pear"});
    QCOMPARE(listsOf(window).at(0)->currentItem(), 0);
    // The highlighted row goes: the highlight goes to a row found.
    writeSettings("[MAIN]\nTitle=T2\n[LIST1]\nItems=3\nOption1=apple\nOption2=grape\nOption3=bear\n"
                  "[LIST2]\nItems=1\nOption1=plum\n");
    QTRY_COMPARE(window.mainWidgetTitle(), QStringLiteral("Find: ear"));
    QTRY_COMPARE(firstLines(listsOf(window).at(0)), QStringList{"bear"});
    QCOMPARE(listsOf(window).at(0)->currentItem(), 0);

    tabsOf(window)->setCurrentPage(1);
    QCOMPARE(window.mainWidgetTitle(), QStringLiteral("T2"));
    QCOMPARE(firstLines(listsOf(window).at(1)), QStringList{"plum"});
    tabsOf(window)->setCurrentPage(0);
    QCOMPARE(window.filter(), QStringLiteral("ear"));
}

// Keys typed one by one (narrowing, Backspace, All tabs and a reload of the
// file between them) show what the same filter shows on a window opened on
// the file as it is then.
void TestHalvek::keysTypedShowAFreshFilter()
{
    const QByteArray tabs = "[MAIN]\nTitle=T\n[NAVTAB]\nTab2Menu=Alps\n"
                            "[LIST2]\nItems=3\nOption1=Z\xc3\xbcrich\nOption1b=Switzerland\n"
                            "Option2=Bern\nOption2b=Switzerland\nOption3=Berlingen\n";
    writeSettings(tabs
                  + "[LIST1]\nItems=4\nOption1=Uberl\xc3\xa2ndia\nOption1b=Brazil\n"
                    "Option2=Berlin\nOption2b=Germany\nOption3=Belgrade\nOption4=Bremen\n");
    Halvek window(dir);
    // A reload makes the lists anew.
    auto shown = [&window] { return firstLines(listsOf(window).first()); };
    auto fresh = [this](const QString &filter, bool everyTab) {
        Halvek other(dir);
        if (everyTab)
            other.allTabsClicked();
        other.setFilter(filter);
        return firstLines(listsOf(other).first());
    };
    auto type = [&window](const QString &keys) {
        ZListBox *list = listsOf(window).first();
        for (QChar c : keys) {
            if (c == QLatin1Char('\b'))
                QTest::keyClick(list, Qt::Key_Backspace);
            else
                QTest::sendKeyEvent(QTest::Click, list, Qt::Key_unknown, QString(c),
                                    Qt::NoModifier);
        }
    };
    type("be");
    QCOMPARE(shown(), fresh("be", false));
    window.allTabsClicked();
    QCOMPARE(shown(), fresh("be", true));
    type("rl");
    QCOMPARE(shown(), fresh("berl", true));
    type("\b\b");
    QCOMPARE(shown(), fresh("be", true));
    writeSettings(tabs + "[LIST1]\nItems=3\nOption1=Bellinzona\nOption2=Berlin\nOption3=Bergen\n");
    QTRY_COMPARE(shown(), fresh("be", true));
    type("l");
    QCOMPARE(shown(), fresh("bel", true));
    window.allTabsClicked();
    type("\b");
    QCOMPARE(shown(), fresh("be", false));
}

// Run the dialog that opens next: fill its line, and accept it.
static void answerNextDialog(const QString &text, bool accept = true)
{
    QTimer::singleShot(0, [text, accept] {
        for (QWidget *w : QApplication::allWidgets()) {
            auto *dialog = qobject_cast<QDialog *>(w);
            if (!dialog || !dialog->isVisible())
                continue;
            if (auto *edit = dialog->findChild<QLineEdit *>())
                edit->setText(text);
            accept ? dialog->accept() : dialog->reject();
            return;
        }
        QFAIL("no dialog");
    });
}

// Answers the dialogs that open next, one after another: fills each one's
// line with its answer and accepts it, or cancels it for CancelDialog.
static const QString CancelDialog = QStringLiteral("\x18cancel");
static void answerDialogs(QStringList answers)
{
    QTimer::singleShot(20, [answers]() mutable {
        for (QWidget *w : QApplication::allWidgets()) {
            auto *dialog = qobject_cast<QDialog *>(w);
            if (!dialog || !dialog->isVisible())
                continue;
            const QString answer = answers.takeFirst();
            if (auto *edit = dialog->findChild<QLineEdit *>())
                edit->setText(answer);
            if (!answers.isEmpty())
                answerDialogs(answers);
            answer == CancelDialog ? dialog->reject() : dialog->accept();
            return;
        }
        answerDialogs(answers); // not open yet
    });
}

// Find, on a keypad without letters: 2 to 9 stand for their letters, the
// right soft key takes one back and, with none left, ends the search.
void TestHalvek::findSearchesByKeys()
{
    writeSettings("[MAIN]\nTitle=T\nSoft2=Quit\n[LIST1]\nItems=3\nOption1=apple\n"
                  "Exec1=!printf apple > marker\nOption2=pear\nExec2=!printf pear > marker\n"
                  "Option3=Plum tree\nExec3=!printf plum > marker\n");
    Halvek window(dir);
    QCOMPARE(menuTexts(menuOf(window)),
             (QStringList{"No entries", "--", "Find", "Edit entries", "Last output", "All tabs"}));
    // The row highlighted before the search is found again, but not first.
    listsOf(window).first()->setCurrentItem(2);
    window.findClicked();
    QVERIFY(window.searchesByKeys());
    QCOMPARE(window.mainWidgetTitle(), QStringLiteral("Keys: "));
    QCOMPARE(window.getSoftKey()->text(ZSoftKey::RIGHT), QStringLiteral("Back"));
    ZListBox *list = listsOf(window).first();
    auto press = [list](const char *keys) {
        for (const char *k = keys; *k; ++k)
            QTest::sendKeyEvent(QTest::Click, list, Qt::Key(Qt::Key_0 + (*k - '0')),
                                QString(QLatin1Char(*k)), Qt::NoModifier);
    };
    // 7: p, q, r or s: pear and Plum start so, apple has one inside.
    press("7");
    QCOMPARE(firstLines(list), (QStringList{"pear", "Plum tree", "apple"}));
    QCOMPARE(list->currentItem(), 0); // the best row, which Return runs
    // 1 types nothing and runs nothing.
    press("1");
    QCOMPARE(marker(), QByteArray());
    press("5860");
    QCOMPARE(window.mainWidgetTitle(), QStringLiteral("Keys: 75860"));
    QCOMPARE(firstLines(list), QStringList{"Plum tree"});
    press("8");
    QCOMPARE(firstLines(list), QStringList{"Plum tree"});
    QTest::keyClick(&window, Qt::Key_F2);
    QCOMPARE(window.filter(), QStringLiteral("75860"));
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(marker(), QByteArray("plum"));
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(&window, Qt::Key_F2);
    QVERIFY(window.searchesByKeys());
    QCOMPARE(firstLines(list).size(), 3);
    QTest::keyClick(&window, Qt::Key_F2);
    QVERIFY(!window.searchesByKeys());
    QCOMPARE(window.mainWidgetTitle(), QStringLiteral("T"));
    QCOMPARE(window.getSoftKey()->text(ZSoftKey::RIGHT), QStringLiteral("Quit"));
}

// The file changes while a dialog opened from the options menu is open:
// the window is read again under the dialog, which replaces the menu whose
// entry opened it; closing the dialog leaves the new window working.
void TestHalvek::reloadUnderAMenuDialog()
{
    writeSettings("[MAIN]\nTitle=Before\n[LIST1]\nItems=2\nOption1=apple\nOption2=pear\n");
    Halvek window(dir);
    QTest::keyClick(&window, Qt::Key_F1);
    ZOptionsMenu *menu = menuOf(window);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(menu, Qt::Key_Down);
    QCOMPARE(menu->textAt(menu->currentIndex()), QStringLiteral("Last output"));
    ZOptionsMenu *before = menu;
    bool replaced = false;
    QTimer::singleShot(100, this, [this, &window, &replaced, before] {
        writeSettings("[MAIN]\nTitle=After\n[LIST1]\nItems=2\nOption1=apple\nOption2=pear\n");
        QTest::qWait(SettingsWatcher::QuietMs * 3);
        replaced = menuOf(window) != before && window.mainWidgetTitle() == QLatin1String("After");
        answerNextDialog(QString());
    });
    QTest::keyClick(menu, Qt::Key_Return);
    QTRY_VERIFY(replaced);
    window.setFilter(QStringLiteral("pea"));
    QCOMPARE(window.mainWidgetTitle(), QStringLiteral("Find: pea"));
    QCOMPARE(firstLines(listsOf(window).first()), QStringList{"pear"});
}

// A file with problems says how many once the window is drawn, and lists
// them under Problems as --check prints them; a file without title and
// soft-key texts still labels them.
void TestHalvek::problemsAndDefaults()
{
    writeSettings("[MAIN]\nTabs=1\n[LIST1]\nItmes=3\nExec1=!no-such-program-here\n");
    Halvek window(dir);
    QTRY_VERIFY(!window.findChildren<ZNoticeDlg *>().isEmpty());
    QStringList firsts;
    for (ZNoticeDlg *notice : window.findChildren<ZNoticeDlg *>())
        firsts << notice->firstText();
    QCOMPARE(firsts, QStringList{"settings.cfg: 2 problems"});
    QCOMPARE(window.problems(),
             (QStringList{
                     "settings.cfg:4: unknown key \"Itmes\" in [LIST1]; did you mean \"Items\"?",
                     "settings.cfg:5: Exec1: the program \"no-such-program-here\" is not found on "
                     "PATH"}));
    ZOptionsMenu *menu = menuOf(window);
    QCOMPARE(menu->textAt(menu->count() - 1), QStringLiteral("Problems"));
    QStringList listed;
    QTimer::singleShot(0, [&listed] {
        for (QWidget *w : QApplication::allWidgets()) {
            if (auto *dialog = qobject_cast<ZSingleSelectDlg *>(w); dialog && dialog->isVisible()) {
                for (int i = 0; i < dialog->listBox()->count(); ++i)
                    listed << dialog->listBox()->item(i)->text();
                dialog->reject();
            }
        }
    });
    window.problemsClicked();
    QCOMPARE(listed, window.problems());

    QCOMPARE(window.mainWidgetTitle(), QStringLiteral("Launcher"));
    QCOMPARE(window.getSoftKey()->text(ZSoftKey::LEFT), QStringLiteral("Options"));
    QCOMPARE(window.getSoftKey()->text(ZSoftKey::RIGHT), QStringLiteral("Exit"));
    QTest::keyClick(&window, Qt::Key_F1);
    QVERIFY(menu->isOpen());
    QCOMPARE(window.getSoftKey()->text(ZSoftKey::LEFT), QStringLiteral("Select"));
    QCOMPARE(window.getSoftKey()->text(ZSoftKey::RIGHT), QStringLiteral("Back"));
    QTest::keyClick(menu, Qt::Key_Escape);

    // A reload with the same problems says nothing more.
    writeSettings("[MAIN]\nTabs=1\nTitle=Again\n[LIST1]\nItmes=3\nExec1=!no-such-program-here\n");
    QTRY_COMPARE(window.mainWidgetTitle(), QStringLiteral("Again"));
    QTRY_VERIFY(!window.checkingProblems());
    QCOMPARE(window.findChildren<ZNoticeDlg *>().size(), 1);

    // The check runs beside the window: a reload while it runs has the
    // newest file checked, and the older result is dropped.
    writeSettings("[MAIN]\nTabs=1\n[LIST1]\nItmes=3\nExec1=!no-such-program-here\nTypo=1\n");
    window.reloadSettings();
    QVERIFY(window.checkingProblems());
    writeSettings("[MAIN]\nTabs=1\n[LIST1]\nItems=1\nExec1=!no-such-program-here\n");
    window.reloadSettings();
    QTRY_VERIFY(!window.checkingProblems());
    QCOMPARE(window.problems(),
             QStringList{"settings.cfg:5: Exec1: the program \"no-such-program-here\" is not found "
                         "on PATH"});
}

// What the start went without is told in the window once it is drawn.
void TestHalvek::startupReportShown()
{
    writeSettings("[MAIN]\nTabs=1\n[LIST1]\nItems=0\n");
    Halvek window(dir);
    window.setStartupReport(QStringLiteral("cannot copy a to b: Permission denied"));
    QTRY_VERIFY(!window.findChildren<ZNoticeDlg *>().isEmpty());
    const ZNoticeDlg *notice = window.findChildren<ZNoticeDlg *>().first();
    QCOMPARE(notice->firstText(), QStringLiteral("Settings not copied"));
    QCOMPARE(notice->secondText(), QStringLiteral("cannot copy a to b: Permission denied"));
}

// A start fills the list on screen; another tab's list is filled when the
// tab is first shown, and a reload fills again those that were.
void TestHalvek::hiddenTabsFilledWhenShown()
{
    writeSettings("[MAIN]\nTabs=3\n[LIST1]\nItems=1\nOption1=a\n[LIST2]\nItems=2\n"
                  "Option1=b\nOption2=c\n[LIST3]\nItems=1\nOption1=d\n");
    Halvek window(dir);
    QCOMPARE(listsOf(window).at(0)->count(), 1);
    QCOMPARE(listsOf(window).at(1)->count(), 0);
    QCOMPARE(listsOf(window).at(2)->count(), 0);
    tabsOf(window)->setCurrentPage(1);
    QCOMPARE(listsOf(window).at(1)->count(), 2);
    listsOf(window).at(1)->setCurrentItem(1);
    tabsOf(window)->setCurrentPage(0);

    writeSettings("[MAIN]\nTabs=3\n[LIST1]\nItems=1\nOption1=A\n[LIST2]\nItems=2\n"
                  "Option1=B\nOption2=C\n[LIST3]\nItems=1\nOption1=D\n");
    window.reloadSettings();
    QCOMPARE(listsOf(window).at(0)->item(0)->getSubItemText(1, 0), QStringLiteral("A"));
    QCOMPARE(listsOf(window).at(1)->count(), 2);
    QCOMPARE(listsOf(window).at(1)->currentItem(), 1);
    QCOMPARE(listsOf(window).at(2)->count(), 0);
    tabsOf(window)->setCurrentPage(2);
    QCOMPARE(listsOf(window).at(2)->item(0)->getSubItemText(1, 0), QStringLiteral("D"));
}

void TestHalvek::emptyMenuAndList()
{
    writeSettings("[MAIN]\nTabs=2\n[LIST1]\nItems=1\nOption1=x\n[LIST2]\nItems=0\n");
    Halvek window(dir);
    // A list is filled when its tab is first shown.
    tabsOf(window)->setCurrentPage(1);
    ZListBox *second = listsOf(window).at(1);
    auto *note = second->viewport()->findChild<QLabel *>(QStringLiteral("launcherEmptyNote"));
    QVERIFY(note && note->isVisibleTo(second));
    QCOMPARE(note->text(), QStringLiteral("No entries"));
    QCOMPARE(menuOf(window)->textAt(0), QStringLiteral("No entries"));
    // Choosing it runs nothing.
    QTest::keyClick(&window, Qt::Key_F1);
    QTest::keyClick(menuOf(window), Qt::Key_Return);
    QVERIFY(noticesOf(window).isEmpty());
}

static bool groupAlive(qint64 group)
{
    return ::kill(-pid_t(group), 0) == 0;
}

// A command that the code under test fails to end is ended here after
// afterMs, so that the test fails within seconds instead of waiting for it;
// *hung then says so.
static void endIfHung(QObject *context, qint64 group, int afterMs, bool *hung)
{
    QTimer::singleShot(afterMs, context, [group, hung] {
        if (groupAlive(group)) {
            *hung = true;
            ::kill(-pid_t(group), SIGKILL);
        }
    });
}

void TestHalvek::stopEndsTheProcessGroup_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("F2") << "F2";
    QTest::newRow("a click on Stop") << "click";
}

// F2 or a click on Stop while a command runs ends its whole process group
// (the shell and what it started), says so, and the window works at once;
// a click on the left key does not stop it.
void TestHalvek::stopEndsTheProcessGroup()
{
    QFETCH(QString, how);
    writeSettings("[MAIN]\nSoft2=Quit\n[LIST1]\nItems=2\nExec1=!sleep 600 & sleep 600; printf x > "
                  "marker\n"
                  "Exec2=!printf two > marker\n");
    Halvek window(dir);
    ZListBox *list = listsOf(window).first();
    qint64 group = 0;
    QString rightDuringRun;
    bool hung = false;
    connect(window.commandRunner(), &CommandRunner::started, this, [&](qint64 pid) {
        group = pid;
        endIfHung(this, group, 8000, &hung);
        QTimer::singleShot(200, &window, [&] {
            rightDuringRun = window.getSoftKey()->text(ZSoftKey::RIGHT);
            ZSoftKey *bar = window.getSoftKey();
            QTest::keyClick(list, Qt::Key_Down); // dropped
            QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(5, bar->height() / 2)); // dropped
            QTest::keyClick(list, Qt::Key_Escape); // dropped
            if (how == QLatin1String("F2"))
                QTest::keyClick(&window, Qt::Key_F2);
            else
                QTest::mouseClick(bar, Qt::LeftButton, {},
                                  QPoint(bar->width() - 5, bar->height() / 2));
        });
    });
    QTest::ignoreMessage(QtWarningMsg,
                         "launcher: stopped: sleep 600 & sleep 600; printf x > marker");
    QElapsedTimer clock;
    clock.start();
    QTest::keyClick(list, Qt::Key_Return);
    QVERIFY2(!hung, "Stop did not end the command");
    QVERIFY2(clock.elapsed() < 4000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(rightDuringRun, QStringLiteral("Stop"));
    QCOMPARE(noticesOf(window),
             (QStringList{"Stopped", "sleep 600 & sleep 600; printf x > marker"}));
    QVERIFY(group > 0);
    QTRY_VERIFY_WITH_TIMEOUT(!groupAlive(group), 4000);
    QCOMPARE(marker(), QByteArray());
    QCOMPARE(window.getSoftKey()->text(ZSoftKey::RIGHT), QStringLiteral("Quit"));
    QCOMPARE(list->currentItem(), 0);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(marker(), QByteArray("two"));
}

void TestHalvek::endsWithTheWindow_data()
{
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("withinMs");

    const int grace = CommandRunner::KillAfterMs;
    // SIGTERM ignored by all of the group: only SIGKILL ends it.
    QTest::newRow("window closed while it runs")
            << QByteArray("!trap '' TERM; sleep 600") << "close" << grace + 1500;
    // The shell ends at SIGTERM, its child does not: the window is gone
    // before the grace is out, and the child must not outlive it.
    QTest::newRow("window gone within the grace of a Stop")
            << QByteArray("!sh -c \"trap '' TERM; exec sleep 600\" & wait") << "stop, destroy"
            << grace + 1500;
    // A stopped group keeps SIGTERM pending until it is continued.
    QTest::newRow("Stop on a stopped command ends it at once")
            << QByteArray("!kill -STOP $$; sleep 600") << "stop" << grace / 2;
}

// What the launcher runs ends with it: a closed window ends the command
// (SIGTERM, then SIGKILL), and a window gone while a stopped command's
// grace runs waits it out and kills what is left.
void TestHalvek::endsWithTheWindow()
{
    QFETCH(QByteArray, command);
    QFETCH(QString, how);
    QFETCH(int, withinMs);

    writeSettings("[LIST1]\nItems=1\nExec1=" + command + '\n');
    auto window = std::make_unique<Halvek>(dir);
    ZListBox *list = listsOf(*window).first();
    qint64 group = 0;
    bool hung = false;
    connect(window->commandRunner(), &CommandRunner::started, this, [&](qint64 pid) {
        group = pid;
        endIfHung(this, group, withinMs + 4000, &hung);
        QTimer::singleShot(300, window.get(), [&] {
            if (how == QLatin1String("close"))
                window->close();
            else
                QTest::keyClick(window.get(), Qt::Key_F2);
        });
    });
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^launcher: stopped: ")));
    QElapsedTimer clock;
    clock.start();
    QTest::keyClick(list, Qt::Key_Return);
    if (how == QLatin1String("stop, destroy"))
        window.reset();
    // By now the group has been sent what ends it; the kernel may take a
    // moment more to take the last of it away.
    const qint64 ended = clock.elapsed();
    QVERIFY(group > 0);
    QTRY_VERIFY_WITH_TIMEOUT(!groupAlive(group) || hung, withinMs + 4000);
    QVERIFY2(!hung, "the command outlived the window");
    QVERIFY2(ended < withinMs, qPrintable(QString::number(ended)));
}

// The command starts as system() would start it, whatever the launcher
// changed for itself: no signal ignored or blocked.
void TestHalvek::commandsGetDefaultSignals()
{
    // The shell reads its own status with its builtins: a program it
    // forked would read it while the shell blocks every signal around the
    // fork, which a slow machine shows.
    writeSettings("[LIST1]\nItems=1\nExec1=!while IFS= read -r l; do case $l in SigIgn*|SigBlk*) "
                  "echo \"$l\";; esac; done < /proc/$$/status > marker\n");
    Halvek window(dir);
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction before[3];
    const int ignored[] = {SIGPIPE, SIGHUP, SIGINT};
    for (int i = 0; i < 3; ++i)
        ::sigaction(ignored[i], &ignore, &before[i]);
    sigset_t blocked;
    sigset_t oldMask;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGUSR1);
    sigaddset(&blocked, SIGTERM);
    ::pthread_sigmask(SIG_BLOCK, &blocked, &oldMask);
    const auto restore = qScopeGuard([&] {
        ::pthread_sigmask(SIG_SETMASK, &oldMask, nullptr);
        for (int i = 0; i < 3; ++i)
            ::sigaction(ignored[i], &before[i], nullptr);
    });
    QTest::keyClick(listsOf(window).first(), Qt::Key_Return);
    // Signals 1 to 31, as masks of the shell's /proc status; the C
    // library's own signals above them are its business.
    const QList<QByteArray> lines = marker().trimmed().split('\n');
    QCOMPARE(lines.size(), 2);
    for (const QByteArray &line : lines) {
        bool ok = false;
        const quint64 mask = line.mid(line.indexOf('\t') + 1).toULongLong(&ok, 16);
        QVERIFY2(ok, line.constData());
        QVERIFY2((mask & 0x7fffffffu) == 0, line.constData());
    }
}

// Started from a terminal, a command reads nothing from it: its group is
// not the terminal's, where a read would wait or stop until Stop.
void TestHalvek::commandReadsNoTerminal()
{
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    QVERIFY(master >= 0);
    QVERIFY(::grantpt(master) == 0 && ::unlockpt(master) == 0);
    const int terminal = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
    QVERIFY(terminal >= 0);
    const int savedInput = ::dup(STDIN_FILENO);
    QVERIFY(::dup2(terminal, STDIN_FILENO) == STDIN_FILENO);
    const auto restore = qScopeGuard([&] {
        ::dup2(savedInput, STDIN_FILENO);
        ::close(savedInput);
        ::close(terminal);
        ::close(master);
    });
    QVERIFY(::isatty(STDIN_FILENO));
    writeSettings("[LIST1]\nItems=1\nExec1=!read line; echo \"read $?\" > marker\n");
    Halvek window(dir);
    bool hung = false;
    connect(window.commandRunner(), &CommandRunner::started, this,
            [&](qint64 pid) { endIfHung(this, pid, 3000, &hung); });
    QTest::keyClick(listsOf(window).first(), Qt::Key_Return);
    QVERIFY2(!hung, "the command waited on the terminal");
    QCOMPARE(marker(), QByteArray("read 1\n"));
}

// A settings folder two levels below what exists is waited for.
void TestHalvek::folderMadeLater()
{
    const QString later = dir + QStringLiteral("/a/b");
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("no settings file")));
    Halvek window(later);
    QVERIFY(QDir().mkpath(dir + QStringLiteral("/a")));
    QTest::qWait(SettingsWatcher::QuietMs / 2);
    QVERIFY(QDir().mkpath(later));
    QVERIFY(writeFile(later + QStringLiteral("/settings.cfg"),
                      "[MAIN]\nTitle=Made later\n[LIST1]\nItems=1\nOption1=here\n"));
    QTRY_COMPARE(window.mainWidgetTitle(), QStringLiteral("Made later"));
}

// mv S S.old; mkdir S with a new file: the window shows the new file, and
// its rows run the new file's commands.
void TestHalvek::folderReplaced()
{
    const QString folder = dir + QStringLiteral("/S");
    QVERIFY(writeFile(
            folder + QStringLiteral("/settings.cfg"),
            "[MAIN]\nTitle=Old\n[LIST1]\nItems=1\nOption1=old\nExec1=!printf old > marker\n"));
    Halvek window(folder);
    QVERIFY(QDir().rename(folder, folder + QStringLiteral(".old")));
    QVERIFY(QDir().mkdir(folder));
    QVERIFY(writeFile(
            folder + QStringLiteral("/settings.cfg"),
            "[MAIN]\nTitle=New\n[LIST1]\nItems=1\nOption1=new\nExec1=!printf new > marker\n"));
    QTRY_COMPARE(window.mainWidgetTitle(), QStringLiteral("New"));
    QCOMPARE(listsOf(window).first()->item(0)->getSubItemText(1, 0), QStringLiteral("new"));
    QTest::keyClick(listsOf(window).first(), Qt::Key_Return);
    QCOMPARE(marker(), QByteArray("new"));
    // And watched there: a change of the new file shows.
    QVERIFY(writeFile(folder + QStringLiteral("/settings.cfg"), "[MAIN]\nTitle=Newer\n"));
    QTRY_COMPARE(window.mainWidgetTitle(), QStringLiteral("Newer"));
}

// A folder that is there but that this user may not read cannot be
// watched: the watcher gives up on it, and does not look for it again and
// again.
void TestHalvek::folderThatCannotBeWatched()
{
    const QString folder = dir + QStringLiteral("/closed");
    QVERIFY(QDir().mkdir(folder));
    QVERIFY(QFile::setPermissions(
            folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeOther));
    // Every folder above may be passed through by anyone.
    for (QString up = dir; up != tmp->path(); up = QFileInfo(up).path())
        QVERIFY(QFile::setPermissions(up, QFile::permissions(up) | QFile::ExeOther));
    QVERIFY(QFile::setPermissions(tmp->path(), QFile::permissions(tmp->path()) | QFile::ExeOther));
    const UnprivilegedRun run = runUnprivileged([&folder] {
        // A watcher that never gives up would hold the test for good.
        ::alarm(10);
        SettingsWatcher watcher(QFile::encodeName(folder));
        // The file is still read at each operation: only the watch is gone.
        return watcher.isWatching();
    });
    if (run == UnprivilegedRun::CannotDropPrivileges)
        QSKIP("cannot run as another user here");
    QCOMPARE(run, UnprivilegedRun::Passed);
}

// The file changes and the window has not reloaded yet: Return runs the
// command of the row on screen, not the new file's; after the reload, the
// new one.
void TestHalvek::runsWhatItShows()
{
    writeSettings("[LIST1]\nItems=1\nOption1=old\nExec1=!printf old > marker\n");
    Halvek window(dir);
    writeSettings("[LIST1]\nItems=1\nOption1=new\nExec1=!printf new > marker\n");
    ZListBox *list = listsOf(window).first();
    QCOMPARE(list->item(0)->getSubItemText(1, 0), QStringLiteral("old"));
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(marker(), QByteArray("old"));
    QTRY_COMPARE(listsOf(window).first()->item(0)->getSubItemText(1, 0), QStringLiteral("new"));
    QTest::keyClick(listsOf(window).first(), Qt::Key_Return);
    QCOMPARE(marker(), QByteArray("new"));
}

// A refresh reads the changed file for its own list; until the rest of
// the window follows, another list runs what it shows: the rows of the
// file as they were when the list was filled.
void TestHalvek::refreshKeepsOtherListsTrue_data()
{
    QTest::addColumn<bool>("shownBefore");
    QTest::addColumn<QByteArray>("shownAfterRefresh");
    QTest::newRow("filled before the refresh") << true << QByteArray("old");
    // Filled when first shown, from the file the refresh read.
    QTest::newRow("first shown after it") << false << QByteArray("new");
}

void TestHalvek::refreshKeepsOtherListsTrue()
{
    QFETCH(bool, shownBefore);
    QFETCH(QByteArray, shownAfterRefresh);
    writeScript(QStringLiteral("change.sh"),
                "sed -e 's/^Option1=old$/Option1=new/' -e 's/printf old/printf new/' settings.cfg"
                " > settings.new && mv settings.new settings.cfg\n");
    writeSettings("[SETTINGS]\nRefresh=YES\n[LIST1]\nItems=1\nExec1=change.sh\n"
                  "[LIST2]\nItems=1\nOption1=old\nExec1=!printf old > marker\n");
    Halvek window(dir);
    if (shownBefore) {
        tabsOf(window)->setCurrentPage(1);
        tabsOf(window)->setCurrentPage(0);
    }
    QTest::keyClick(listsOf(window).at(0), Qt::Key_Return);
    QVERIFY(readFile(dir + QStringLiteral("/settings.cfg")).contains("Option1=new"));
    // No event has been handled since: the window has not reloaded.
    ZListBox *second = listsOf(window).at(1);
    tabsOf(window)->setCurrentPage(1);
    QCOMPARE(second->item(0)->getSubItemText(1, 0), QString::fromLatin1(shownAfterRefresh));
    QTest::keyClick(second, Qt::Key_Return);
    QCOMPARE(marker(), shownAfterRefresh);
    QTRY_COMPARE(listsOf(window).at(1)->item(0)->getSubItemText(1, 0), QStringLiteral("new"));
    QTest::keyClick(listsOf(window).at(1), Qt::Key_Return);
    QCOMPARE(marker(), QByteArray("new"));
}

// Edit entries through its dialogs: add a row after the current one, then
// delete the row before it, then undo; the file byte for byte after each,
// and the added row runs.
void TestHalvek::editEntries()
{
    const QByteArray start = "# my menu\n[MAIN]\nTitle = Mine\n\n[LIST1]\nItems = 2\n"
                             "Option1 = one   ; kept\nExec1=!printf 1 > marker\n"
                             "Option2=two\nExec2=!printf 2 > marker\n\n# the end\n";
    writeSettings(start);
    const QString path = dir + QStringLiteral("/settings.cfg");
    Halvek window(dir);
    ZListBox *list = listsOf(window).first();

    auto choose = [&](const QString &action) {
        QTimer::singleShot(0, [action] {
            for (QWidget *w : QApplication::allWidgets()) {
                auto *dialog = qobject_cast<ZSingleSelectDlg *>(w);
                if (!dialog || !dialog->isVisible())
                    continue;
                const auto found = dialog->listBox()->findItems(action, Qt::MatchExactly);
                QVERIFY2(!found.isEmpty(), qPrintable(action));
                dialog->setCheckedItemIndex(dialog->listBox()->row(found.first()));
                dialog->accept();
                return;
            }
        });
    };

    // Add after row 1: both lines and the command are asked for (an empty
    // command is asked again), the icon may be skipped; the rows below
    // move down a number.
    list->setCurrentItem(0, true);
    choose(QStringLiteral("Add a row after this one"));
    answerDialogs({"Added", "its second line", "", "!printf added > marker", CancelDialog});
    window.editClicked();
    QCOMPARE(readFile(path),
             QByteArray("# my menu\n[MAIN]\nTitle = Mine\n\n[LIST1]\nItems = 3\n"
                        "Option1 = one   ; kept\nExec1=!printf 1 > marker\n"
                        "Option2=Added\nOption3 = two\nExec3 = !printf 2 > marker\n"
                        "Option2b = its second line\nExec2 = !printf added > marker\n"
                        "\n# the end\n"));
    list = listsOf(window).first();
    QCOMPARE(list->count(), 3);
    QCOMPARE(list->currentItem(), 1);
    QCOMPARE(list->item(1)->getSubItemText(1, 0), QStringLiteral("Added"));
    QCOMPARE(list->item(1)->getSubItemText(1, 1), QStringLiteral("its second line"));
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(marker(), QByteArray("added"));

    // Undo takes the whole row back, byte for byte.
    choose(QStringLiteral("Undo the last edit"));
    window.editClicked();
    QCOMPARE(readFile(path), start);

    // A new command for a row that has none, asked again while empty.
    const QByteArray added =
            "# my menu\n[MAIN]\nTitle = Mine\n\n[LIST1]\nItems = 3\n"
            "Option1 = one   ; kept\nExec1=!printf 1 > marker\n"
            "Option2=Added\nOption3 = two\nExec3 = !printf 2 > marker\n\n# the end\n";
    writeSettings(added);
    QTRY_COMPARE(listsOf(window).first()->count(), 3);
    list = listsOf(window).first();
    list->setCurrentItem(1, true);
    QTest::ignoreMessage(QtWarningMsg, "launcher: the entry has no command, nothing was run");
    QTest::keyClick(list, Qt::Key_Return);
    QVERIFY(noticesOf(window).contains(QStringLiteral("This entry has no command")));
    choose(QStringLiteral("Command"));
    answerDialogs({"  ", "!printf again > marker"});
    window.editClicked();
    QCOMPARE(readFile(path),
             QByteArray("# my menu\n[MAIN]\nTitle = Mine\n\n[LIST1]\nItems = 3\n"
                        "Option1 = one   ; kept\nExec1=!printf 1 > marker\n"
                        "Option2=Added\nOption3 = two\nExec3 = !printf 2 > marker\n"
                        "Exec2 = !printf again > marker\n\n# the end\n"));
    choose(QStringLiteral("Undo the last edit"));
    window.editClicked();
    QCOMPARE(readFile(path), added);

    // Delete row 1, asked first.
    list = listsOf(window).first();
    list->setCurrentItem(0, true);
    choose(QStringLiteral("Delete"));
    QTimer::singleShot(50, [] { answerNextDialog(QString()); });
    window.editClicked();
    QCOMPARE(readFile(path),
             QByteArray("# my menu\n[MAIN]\nTitle = Mine\n\n[LIST1]\nItems = 2\n"
                        "Option1 = Added\nOption2=two\nExec2 = !printf 2 > marker\n"
                        "\n# the end\n"));

    // Move the second row up.
    list = listsOf(window).first();
    list->setCurrentItem(1, true);
    choose(QStringLiteral("Move up"));
    window.editClicked();
    QCOMPARE(readFile(path),
             QByteArray("# my menu\n[MAIN]\nTitle = Mine\n\n[LIST1]\nItems = 2\n"
                        "Option1 = two\nOption2=Added\nExec1 = !printf 2 > marker\n"
                        "\n# the end\n"));
    QCOMPARE(listsOf(window).first()->currentItem(), 0);
}

// The file changed on disk and the window has not read it yet: the edit
// is refused with a notice, the other program's file is kept.
void TestHalvek::editRefusedWhenFileChanged()
{
    writeSettings("[LIST1]\nItems=1\nOption1=one\n");
    Halvek window(dir);
    const QByteArray theirs = "[LIST1]\nItems=1\nOption1=theirs\n";
    writeSettings(theirs);
    QTimer::singleShot(0, [] {
        for (QWidget *w : QApplication::allWidgets()) {
            if (auto *dialog = qobject_cast<ZSingleSelectDlg *>(w); dialog && dialog->isVisible()) {
                dialog->setCheckedItemIndex(1); // First line
                dialog->accept();
            }
        }
    });
    QTimer::singleShot(50, [] { answerNextDialog(QStringLiteral("mine")); });
    QTest::ignoreMessage(QtWarningMsg,
                         "launcher: edit not saved: settings.cfg has changed since it "
                         "was read; nothing was changed");
    window.editClicked();
    QCOMPARE(readFile(dir + QStringLiteral("/settings.cfg")), theirs);
    QCOMPARE(noticesOf(window).value(0),
             QStringLiteral("settings.cfg has changed since it was read: nothing was changed"));
    QCOMPARE(listsOf(window).first()->item(0)->getSubItemText(1, 0), QStringLiteral("theirs"));
}

// The icon picker of Edit entries: titled, OK and Cancel like every other
// dialog, listing the settings folder, and the highlighted file's picture
// under the list.
void TestHalvek::iconPickerStartsInTheSettingsFolder()
{
    writePicture(QStringLiteral("a.png"), QSize(64, 32));
    QVERIFY(writeFile(dir + QStringLiteral("/b.txt"), "not a picture\n"));
    writeSettings("[LIST1]\nItems=1\nOption1=one\n");
    Halvek window(dir);
    IconPicker picker(dir, &window);
    QCOMPARE(picker.windowTitle(), QStringLiteral("Choose an icon"));
    QCOMPARE(picker.softKeys()->text(ZSoftKey::LEFT), QStringLiteral("OK"));
    QCOMPARE(picker.softKeys()->text(ZSoftKey::RIGHT), QStringLiteral("Cancel"));
    auto *browser = picker.findChild<FileBrowser *>();
    QVERIFY(browser);
    QCOMPARE(browser->currentDir, QDir(dir).canonicalPath());
    auto *preview = picker.findChild<QLabel *>(QStringLiteral("iconPreview"));
    QVERIFY(preview);
    int seen = 0;
    for (int row = 0; row < browser->count(); ++row) {
        browser->setCurrentItem(row, true);
        const QString name = browser->item(row)->getSubItemText(1, 0);
        if (name == QLatin1String("a.png")) {
            ++seen;
            QVERIFY(picker.showsPicture());
        } else if (name == QLatin1String("b.txt")) {
            ++seen;
            QCOMPARE(preview->text(), QStringLiteral("Not a picture"));
        }
    }
    QCOMPARE(seen, 2);
}

// Under a Spanish locale every text the launcher adds is Spanish: the
// defaults of a file without texts, the menu's own entries, a notice, the
// ini parser's warnings under Problems and why the settings were not copied.
void TestHalvek::spanishTexts()
{
    QTranslator *spanish = Translation::install(qApp, QLocale(QLocale::Spanish, QLocale::Spain));
    QVERIFY(spanish);
    auto back = qScopeGuard([spanish] {
        QCoreApplication::removeTranslator(spanish);
        delete spanish;
        QVERIFY(!Translation::install(qApp, QLocale(QLocale::English)));
    });
    writeSettings("[LIST1]\nItems=1\nOption1=uno\nExec1=!no-such-program-es\n");
    Halvek window(dir);
    QCOMPARE(window.mainWidgetTitle(), QStringLiteral("Lanzador"));
    QCOMPARE(window.getSoftKey()->text(ZSoftKey::LEFT), QStringLiteral("Opciones"));
    QCOMPARE(window.getSoftKey()->text(ZSoftKey::RIGHT), QStringLiteral("Salir"));
    QCOMPARE(menuTexts(menuOf(window)),
             (QStringList{"Sin entradas", "--", "Buscar", "Editar entradas", "Última salida",
                          "Todas las pestañas"}));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^launcher: command")));
    QTest::keyClick(listsOf(window).first(), Qt::Key_Return);
    QCOMPARE(noticesOf(window).value(0), QStringLiteral("Orden no encontrada"));
    window.setFilter(QStringLiteral("zzz"));
    QCOMPARE(window.mainWidgetTitle(), QStringLiteral("Buscar: zzz"));
    IconPicker picker(dir, &window);
    QCOMPARE(picker.softKeys()->text(ZSoftKey::LEFT), QStringLiteral("Aceptar"));

    writeSettings("[LIST1]\nItems=1\nOption1=uno\nExec1=!true\nOption1=dos\n=sin clave\n"
                  "[LIST2\nclave=1\nsuelta\n");
    Halvek warned(dir);
    QTRY_VERIFY(!warned.problems().isEmpty());
    QTRY_VERIFY(!warned.checkingProblems());
    const QStringList problems = warned.problems();
    for (const char *said :
         {"settings.cfg:5: \"Option1\" se repite en [LIST1]; se usa este valor",
          "settings.cfg:6: un valor sin clave; se ignora",
          "settings.cfg:7: una cabecera de grupo sin su \"]\" de cierre; se ignoran las claves "
          "que la siguen",
          "settings.cfg:8: se ignora: la cabecera de grupo de encima está mal formada",
          "settings.cfg:9: no es un grupo, ni una clave, ni un comentario, ni una línea en "
          "blanco; se ignora"})
        QVERIFY2(problems.contains(QString::fromUtf8(said)), qPrintable(problems.join('\n')));

    QString error;
    QVERIFY(!SettingsLocation::copyInstalled(dir, QStringLiteral("/proc/no-such/copy"), QString(),
                                             &error));
    QCOMPARE(error, QStringLiteral("/proc/no-such: no se puede crear la carpeta"));
}

int main(int argc, char **argv)
{
    ZApplication app(argc, argv);
    TestHalvek test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_halvek.moc"
