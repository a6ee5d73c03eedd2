#ifndef HALVEK_H
#define HALVEK_H

#include "zkbmainwidget.h"

#include "launchersettings.h"
#include "listsource.h"
#include "rowfilter.h"

#include <QByteArray>
#include <QHash>
#include <QPixmap>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <thread>

class CommandOutput;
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
    // What the last command wrote on standard output and error.
    void lastOutputClicked();
    // The filter searches every tab, or the current one again.
    void allTabsClicked();
    // The keypad search: one key back, or out of it with none left.
    void keypadBack();
    void leaveKeypad();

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
    enum BuiltInId {
        SeparatorId = 100000,
        FindId,
        EditId,
        ProblemsId,
        NoEntriesId,
        LastOutputId,
        AllTabsId
    };
    // The current tab searches by the keypad's keys (Find).
    bool searchesByKeys() const { return tabState(currentListNumber()).keypadMode; }

protected:
    // Closing the window ends the command that runs: the launcher ends with
    // its window, and what it started with it.
    void closeEvent(QCloseEvent *event) override;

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
    ListSource::Pictures rowPictures(int size) const;
    // The list and row that row of list n shows: itself, or a found row.
    ListSource::Place placeAt(int n, int row) const;
    // The place of list n's highlight; while a filter shows no row, the
    // place it had last, so that clearing the filter goes back there.
    ListSource::Place highlightedPlace(int n);
    void highlightPlace(int n, const ListSource::Place &place, int fallback);
    QString tabLabel(int m) const;
    void showKeypadKeys();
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
    // The first text of a notice of how a command ended, in words.
    QString commandEndText(int status) const;
    void startInBackground(const LauncherSettings::ShellCommand &command);
    void backgroundEnded(qint64 pid, int status,
                         const std::shared_ptr<const CommandOutput> &output);
    void applyFilter(int n);
    // The rows list n's filter looks through, made ready for the window's
    // reading if they are not yet.
    struct Searched;
    Searched &searchedRows(int n, bool everyTab);
    bool showsRows(int n, const Searched &among, const QList<qsizetype> &rows) const;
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
    // the right quits (takes a key back in a keypad search).
    void connectKeys(bool busy);
    void showNotice(const QString &first, const QString &second, const QString &detail = QString());

    QByteArray programDir;
    // The reading of the file that the window shows and runs from.
    LauncherSettings::Reading reading;
    // Counts the readings, so that a check knows whether its is still the
    // window's.
    quint64 readingNumber = 0;
    std::thread checker;
    // Set when the window goes: the check stops at its next cancel point,
    // so that Exit does not wait for a check of a large file.
    std::atomic<bool> checkCancelled{false};
    QString title;
    QStringList problemLines;
    qsizetype problemsNoticed = 0;
    QString startupReport;
    // The reading the options menu was filled from.
    LauncherSettings::Reading menuReading;
    CommandRunner *runner = nullptr;
    // The commands started in the background that have not ended, by pid.
    QHash<qint64, LauncherSettings::ShellCommand> background;
    EntryEditor *editor = nullptr;
    // What a list shows while it has a filter: the rows found, best first,
    // from the reading they were found in.
    struct Found
    {
        bool active = false;
        LauncherSettings::Reading reading;
        QList<ListSource::Place> places;
        // Which of the searched rows places are, and from which tabs.
        QList<qsizetype> rows;
        bool everyTab = false;
    };
    // The rows a list's filter looks through: every row it may show, made
    // ready once for each reading (and choice of tabs), not on each key.
    struct Searched
    {
        LauncherSettings::Reading reading;
        bool everyTab = false;
        QList<ListSource::Place> places;
        RowFilter::Search search;
    };
    // What the window keeps of each tab and its list.
    struct TabState
    {
        ZListBox *list = nullptr;
        ListTyping *typing = nullptr;
        QLabel *emptyNote = nullptr; // shown when the list has no row
        // Filled since the window was built, from this reading.
        bool filled = false;
        LauncherSettings::Reading reading;
        QString filter; // as typed
        bool keypadMode = false; // searches by the keypad's keys (Find)
        Found found;
        ListSource::Place lastHighlighted;
        Searched searched;
        // The cut to the row bound has been reported: once per start.
        bool cutReported = false;
    };
    TabState tabStates[LauncherSettings::MaxTabs];
    // Tab n, from 1.
    TabState &tabState(int n) { return tabStates[n - 1]; }
    const TabState &tabState(int n) const { return tabStates[n - 1]; }
    bool allTabs = false;
    QString rightKeyText;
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
    bool running = false;
    bool reloadPending = false;
    bool problemsPending = false;
    QString textsBeforeBusy[2];
};

#endif
