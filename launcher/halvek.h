#ifndef HALVEK_H
#define HALVEK_H

#include "zkbmainwidget.h"

#include "launchersettings.h"

#include <QByteArray>
#include <QHash>
#include <QPixmap>
#include <QString>
#include <QStringList>

#include <memory>
#include <thread>

class CommandRunner;
class EntryEditor;
class InputGate;
class ListTyping;
class QLabel;
class SettingsWatcher;
class ZListBox;
class ZListBoxPicture;
class ZNavTabWidget;
class ZOptionsMenu;
class ZSoftKey;

// The launcher's window: up to five icon-only tabs, each a list of two-line
// rows, with an options menu per tab. Choosing a row or a menu entry runs
// its command through the shell and waits for it, with Stop on the right
// soft key. What the window shows and what it runs come from one reading
// of "settings.cfg": a change to the file (by another program, by a
// command, or by Edit entries) is read whole and shown within a moment.
class Halvek : public ZKbMainWidget
{
    Q_OBJECT
public:
    // dir: the settings directory from the command line, as its bytes;
    // when empty the executable's own directory is used. parent, name and
    // f change nothing. Needs a ZApplication; the window shows itself.
    explicit Halvek(const QByteArray &dir, QWidget *parent = nullptr, const char *name = nullptr,
                    Qt::WindowFlags f = {});
    // The same for a directory whose name Qt can carry.
    explicit Halvek(const QString &dir, QWidget *parent = nullptr, const char *name = nullptr,
                    Qt::WindowFlags f = {});
    ~Halvek() override;

    // argv[0] as the program received it, so that an executable in a folder
    // whose name is not UTF-8 finds its settings beside itself. Without it
    // the application's decoded arguments are used.
    static void setExecutablePath(const QByteArray &path);

    QByteArray getProgramDir();
    void CreateWindow(QWidget *parent);

public slots:
    // Runs the command of the options-menu entry just chosen: every entry
    // from the settings is connected here, and the menu's active item id,
    // counted from 0, tells which (entry id + 1 in the tab's menu group).
    void MenuClick();
    // Clears list n (1 to 5) and fills it again from its group.
    void CargarMenu(int n);
    void appClicked();
    void slotCurrentChanged(QWidget *page);
    // Builds the whole window again from the file: tabs, lists, menus, soft
    // keys and title, keeping the current tab and rows where they still
    // exist. While a command runs it waits until the command has ended.
    void reloadSettings();
    // The options menu's own entries, after those of the settings.
    void findClicked();
    void problemsClicked();
    void editClicked();

public:
    // The lines of "launcher --check" for the file the window shows.
    QStringList problems() const { return problemLines; }
    // Something the start went without (the first copy of the installed
    // settings), told once the window is drawn: nobody reads stderr on a
    // phone.
    void setStartupReport(const QString &report) { startupReport = report; }
    // The current tab's filter, as typed.
    QString filter() const;
    void setFilter(const QString &text);
    // A check of the file's problems is under way.
    bool checkingProblems() const { return checker.joinable(); }
    // The command runner, for a test that stops what runs.
    CommandRunner *commandRunner() const { return runner; }

    // Ids of the menu's own entries: far above any entry of the file.
    enum BuiltInId { SeparatorId = 100000, FindId, EditId, ProblemsId, NoEntriesId };

private:
    // The pictures of list rows in one filling of the window, each file or
    // system icon read and scaled once for all rows and lists that name it
    // at one size, when a row first shows it.
    struct RowPictures
    {
        QHash<std::pair<QByteArray, int>, std::shared_ptr<const ZListBoxPicture>> files;
        QHash<std::pair<QString, int>, std::shared_ptr<const ZListBoxPicture>> system;
    };
    void fillList(int n);
    // Fills list n if it has not been since the window was built: a list
    // is filled when its tab is first shown.
    void showList(int n);
    // The tabs and lists, or a page that says why there are none; the list
    // of tab shown (from 0) and those in keepFilled are filled.
    void buildContent(int shown = 0, const bool *keepFilled = nullptr);
    void buildOptionsMenu();
    void setupSoftKeys();
    // The number of the list on screen: the current tab's, or 1 without tabs.
    int currentListNumber() const;
    void runCommand(const LauncherSettings::Launch &launch);
    void refuseCommand(const LauncherSettings::ShellCommand &command);
    void reportCommandEnd(const LauncherSettings::ShellCommand &command, int status,
                          bool showStatus);
    void applyFilter(int n);
    void showTitle();
    void noticeProblems();
    // The check of reading number checked has found these.
    void showProblems(quint64 checked, const QStringList &lines);
    void applyProblems(const QStringList &lines);
    QString problemCount() const;
    // After an edit of list n: the file read again, row highlighted.
    void showEdit(int n, int row, const QString &done);
    void editRefused(bool changedOnDisk, const QString &reason);
    void refreshCurrentList(int n, int row);
    void nameTab(int n, const QString &words, int count);
    void announceFilter(int n);
    void showBusy(bool busy);
    // What the soft keys do, however they are pressed (F1/F2, a click, a
    // screen reader's press): while busy, the left nothing and the right
    // stops the running command; else the left opens the options menu and
    // the right quits.
    void connectKeys(bool busy);
    void showNotice(const QString &first, const QString &second);

    QByteArray programDir;
    // The reading of the file that the window shows and runs from.
    LauncherSettings::Reading reading;
    // Counts the readings, so that a check knows whether its is still the
    // window's.
    quint64 readingNumber = 0;
    std::thread checker;
    // The reading each list and the options menu were filled from.
    LauncherSettings::Reading listReadings[5];
    LauncherSettings::Reading menuReading;
    QString title;
    QStringList problemLines;
    qsizetype problemsNoticed = 0;
    QString startupReport;
    QString filters[5];
    ListTyping *typing[5] = {};
    QLabel *emptyNotes[5] = {};
    CommandRunner *runner = nullptr;
    EntryEditor *editor = nullptr;
    ZListBox *lists[5] = {};
    bool filled[5] = {};
    int hiddenRows[5] = {};
    std::shared_ptr<RowPictures> pictures;
    ZNavTabWidget *tabWidget = nullptr;
    ZSoftKey *softKey = nullptr;
    ZOptionsMenu *optionsMenu = nullptr;

    SettingsWatcher *watcher = nullptr;
    InputGate *inputGate = nullptr;
    // The file gives something to show; else the page says why not.
    bool settingsUsable = true;
    // What standard error was last told about the file, so that a reload
    // repeats nothing (-1: nothing yet).
    int reportedState = -1;
    // Lists whose cut to the row bound has been reported: once per start.
    bool cutReported[5] = {};
    bool running = false;
    bool reloadPending = false;
    bool problemsPending = false;
    QString textsBeforeBusy[2];
};

#endif
