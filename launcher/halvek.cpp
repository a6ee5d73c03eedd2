#include "halvek.h"

#include "bytepath.h"
#include "commandrunner.h"
#include "commandstatus.h"
#include "entryeditor.h"
#include "inputgate.h"
#include "launchersettings.h"
#include "listactivation.h"
#include "listsource.h"
#include "listtyping.h"
#include "localeencoding.h"
#include "outputdialog.h"
#include "programdir.h"
#include "res_icon_reader.h"
#include "rowfilter.h"
#include "settingscheck.h"
#include "settingswatcher.h"
#include "tabnames.h"
#include "zannouncement.h"
#include "zapplication.h"
#include "zconfig.h"
#include "zlabel.h"
#include "zlistbox.h"
#include "zlistboxitem.h"
#include "znavtabwidget.h"
#include "znoticedlg.h"
#include "zoptionsmenu.h"
#include "zsinglecapturedlg.h"
#include "zsingleselectdlg.h"
#include "zsoftkey.h"

#include <QBuffer>
#include <QFile>
#include <QHash>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QTimer>
#include <QVBoxLayout>

#include <cstring>
#include <sys/wait.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

using namespace LauncherSettings;

// The system icons that list rows name with "!"; made before main runs.
RES_ICON_Reader iconReader;

namespace {

// The start-up frees many small blocks (the decoded lines it is done
// with); the C library sorts them only at the next large allocation, which
// would be the first filter key's. Sorting them now, while the user reads
// the window, also gives what is free back to the system.
void releaseFreedMemory()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

QByteArray executablePath;

// An icon file, or no icon. A path ending in "/" comes from an empty value
// and names the settings directory itself: never an image, so it is not
// opened (a list of thousands of rows without icons would try each one).
// Read as an image, not a pixmap by name: Qt would keep a copy of every
// picture read by name, and the rows keep their pictures scaled.
QImage loadImage(const QByteArray &path)
{
    if (path.isEmpty() || path.endsWith('/'))
        return QImage();
    QFile file;
    if (!BytePath::openForReading(path, file))
        return QImage();
    // The name's suffix says the format, as it does for a reader given the
    // name: a descriptor alone would make the reader try every format.
    const qsizetype dot = path.lastIndexOf('.');
    const QByteArray suffix =
            dot > path.lastIndexOf('/') ? path.mid(dot + 1).toLower() : QByteArray();
    QImageReader reader(&file, suffix);
    return reader.read();
}

QPixmap loadPicture(const QByteArray &path)
{
    return QPixmap::fromImage(loadImage(path));
}

QString shownPath(const QByteArray &path)
{
    return LocaleEncoding::decode(path);
}

} // namespace

Halvek::Halvek(const QByteArray &dir, QWidget *parent, const char *name, Qt::WindowFlags f)
    : ZKbMainWidget(ZHeader::MAINDISPLAY_HEADER, nullptr, "ZMainWidget", 0)
{
    Q_UNUSED(name);
    Q_UNUSED(f);
    getProgramDir();
    if (!dir.isEmpty())
        programDir = dir;
    inputGate = new InputGate(this);
    runner = new CommandRunner(this);
    editor = new EntryEditor(this, programDir);
    connect(editor, &EntryEditor::edited, this, &Halvek::showEdit);
    connect(editor, &EntryEditor::refused, this, &Halvek::editRefused);
    connect(inputGate, &InputGate::stopPressed, runner, &CommandRunner::stop);
    connect(runner, &CommandRunner::backgroundEnded, this, &Halvek::backgroundEnded);
    CreateWindow(parent);
    if (auto *app = qobject_cast<ZApplication *>(qApp))
        app->showMainWidget(this);
    else
        show();
    // Once the window has been drawn, so that the notice shows over it.
    ZApplication::afterFirstPaint(this, [this] {
        if (!startupReport.isEmpty())
            showNotice(tr("Settings not copied"), startupReport);
        noticeProblems();
    });
    // The rows a filter looks through are made ready while the user reads
    // the window, so that the first key costs what a later one does.
    ZApplication::afterFirstPaint(this, [this] {
        const int n = currentListNumber();
        if (settingsUsable && tabState(n).list && tabState(n).filled)
            searchedRows(n, allTabs && tabWidget);
        releaseFreedMemory();
    });
}

Halvek::Halvek(const QString &dir, QWidget *parent, const char *name, Qt::WindowFlags f)
    : Halvek(QFile::encodeName(dir), parent, name, f)
{
}

Halvek::~Halvek()
{
    // The check's result, posted to this window, goes with it.
    checkCancelled = true;
    if (checker.joinable())
        checker.join();
}

void Halvek::closeEvent(QCloseEvent *event)
{
    if (running)
        runner->stop();
    ZKbMainWidget::closeEvent(event);
}

void Halvek::setExecutablePath(const QByteArray &path)
{
    executablePath = path;
}

QByteArray Halvek::getProgramDir()
{
    const QByteArray executable = executablePath.isNull()
            ? QFile::encodeName(QCoreApplication::arguments().value(0))
            : executablePath;
    programDir = ProgramDir::of(executable);
    return programDir;
}

void Halvek::CreateWindow(QWidget * /*parent*/)
{
    softKey = new ZSoftKey(nullptr, this, this);
    buildContent();
    buildOptionsMenu();
    setupSoftKeys();
    setSoftKey(softKey);
    inputGate->setStopBar(softKey);

    if (tabWidget)
        connect(tabWidget, SIGNAL(currentChanged(QWidget *)), this,
                SLOT(slotCurrentChanged(QWidget *)));
    if (tabStates[0].list)
        tabStates[0].list->setFocus();

    watcher = new SettingsWatcher(programDir, this);
    connect(watcher, &SettingsWatcher::changed, this, &Halvek::reloadSettings);
}

void Halvek::buildContent(int shown, const bool *keepFilled)
{
    // A tab's filter, keypad search and last place outlive a rebuild.
    for (TabState &t : tabStates) {
        t.list = nullptr;
        t.typing = nullptr;
        t.emptyNote = nullptr;
        t.filled = false;
        t.found = Found();
    }
    // A later filling reads the files again, so a changed icon shows at the
    // next reload or refresh.
    pictures = std::make_shared<RowPictures>();
    tabWidget = nullptr;

    reading = takeReading(programDir);
    ++readingNumber;
    const SettingsFile file = checkSettingsFile(programDir, *reading);
    problemLines.clear();
    settingsUsable = file.state == SettingsFile::Usable;
    const QString path = shownPath(settingsPath(programDir));
    if (reportedState != int(file.state)) {
        reportedState = int(file.state);
        switch (file.state) {
        case SettingsFile::Missing:
            qWarning("launcher: no settings file at %s: %s", qPrintable(path),
                     qPrintable(file.reason));
            break;
        case SettingsFile::Unreadable:
            qWarning("launcher: cannot read the settings file %s: %s", qPrintable(path),
                     qPrintable(file.reason));
            break;
        case SettingsFile::Blank:
            qWarning("launcher: the settings file %s is empty", qPrintable(path));
            break;
        case SettingsFile::Usable:
            break;
        }
    }

    if (!settingsUsable) {
        // The defaults of an absent file are rows without text: say instead
        // what was looked for, so that the user can put it there.
        const QString why = file.state == SettingsFile::Missing
                ? tr("There is no settings file at:")
                : file.state == SettingsFile::Unreadable ? tr("The settings file cannot be read:")
                                                         : tr("The settings file is empty:");
        QString text = why + QLatin1Char('\n') + path;
        if (!file.reason.isEmpty())
            text += QLatin1Char('\n') + file.reason;
        text += QLatin1String("\n\n") + tr("The menu shows as soon as the file is there.");
        auto *page = new ZLabel(text, this);
        page->setObjectName(QStringLiteral("launcherNoSettings"));
        page->setWordWrap(true);
        page->setTextFormat(Qt::PlainText);
        page->setAlignment(Qt::AlignCenter);
        page->setMargin(12);
        title = tr("Launcher");
        setMainWidgetTitle(title);
        setContentWidget(page);
        return;
    }

    const Window window = readWindow(*reading, programDir);
    if (window.hasNavigator())
        tabWidget = new ZNavTabWidget(1, false, false, this, nullptr, 52);

    const QStringList tabWords = tabNames(window.tabIcons);
    auto addTab = [&](int n) {
        tabWidget->addTab(tabState(n).list, QIcon(loadPicture(window.tabIcons.at(n - 1))),
                          QString());
        nameTab(n, tabWords.at(n - 1), window.tabCount());
    };
    for (int n = 1; n <= window.listCount(); ++n) {
        TabState &tab = tabState(n);
        ZListBox *list = new ZListBox(QStringLiteral("%I%M"), this, 0, 40);
        tab.list = list;
        // Into its tab while it is empty: moving a list restyles it, and a
        // list with rows lays every one of them out again.
        if (n <= window.tabCount())
            addTab(n);
        // Said on the list itself when it has no row to show.
        auto *note = new QLabel(list->viewport());
        note->setAlignment(Qt::AlignCenter);
        note->setWordWrap(true);
        note->setObjectName(QStringLiteral("launcherEmptyNote"));
        note->setAttribute(Qt::WA_TransparentForMouseEvents);
        (new QVBoxLayout(list->viewport()))->addWidget(note);
        tab.emptyNote = note;
        connect(list, SIGNAL(returnPressed(ZListBoxItem *)), this, SLOT(appClicked()));
        connect(new ListActivation(list), &ListActivation::activated, this, &Halvek::appClicked);
        // Installed after the activation, so that it sees the keys first.
        tab.typing = new ListTyping(list);
        tab.typing->setText(tab.filter);
        tab.typing->setKeypad(tab.keypadMode);
        connect(tab.typing, &ListTyping::changed, this, [this, n](const QString &text) {
            tabState(n).filter = text;
            applyFilter(n);
            announceFilter(n);
        });
        connect(tab.typing, &ListTyping::finished, this, &Halvek::leaveKeypad);
        // The other tabs wait until they are shown: a start fills one list.
        if (n == qMin(shown, window.listCount() - 1) + 1 || (keepFilled && keepFilled[n - 1]))
            showList(n);
    }
    for (int n = window.listCount() + 1; n <= window.tabCount(); ++n)
        addTab(n);

    // A file without a title still names the window.
    title = window.title.isEmpty() ? tr("Launcher") : window.title;
    showTitle();
    setContentWidget(tabWidget ? static_cast<QWidget *>(tabWidget) : tabStates[0].list);
}

// The tabs show icons only. A screen reader says a tab's name, and its
// place with it as its list takes the focus (Left, Right), so that the
// user knows which of them is shown.
void Halvek::nameTab(int n, const QString &words, int count)
{
    const QString place = tr("Tab %1 of %2").arg(n).arg(count);
    tabWidget->setTabAccessibleName(n - 1, words.isEmpty() ? place : words);
    if (ZListBox *list = tabState(n).list)
        list->setAccessibleName(words.isEmpty() ? place : words + QLatin1String(", ") + place);
}

// The list in the file's present state. A file changed since the window
// read it is read whole: the rest of the window follows once the slot that
// ran a command has returned (it may be the list's own key). Until then
// each list and the menu run what they show, from the reading that filled
// them.
void Halvek::CargarMenu(int n)
{
    const Reading fresh = takeReading(programDir);
    if (bytesOf(*fresh) != bytesOf(*reading)) {
        reading = fresh;
        ++readingNumber;
        QTimer::singleShot(0, this, &Halvek::reloadSettings);
    }
    // Read again: a refresh shows an icon file that has changed.
    pictures = std::make_shared<RowPictures>();
    fillList(n);
    applyFilter(n);
}

void Halvek::showList(int n)
{
    if (n < 1 || n > MaxTabs || !tabState(n).list || tabState(n).filled)
        return;
    fillList(n);
    applyFilter(n);
}

void Halvek::fillList(int n)
{
    if (n < 1 || n > MaxTabs || !tabState(n).list)
        return;
    TabState &tab = tabState(n);
    ZListBox *list = tab.list;
    list->clear();
    tab.filled = true;
    tab.found = Found();

    // What the rows show is what they run: the list keeps its reading, and
    // reads a row from it when the row is first shown.
    tab.reading = reading;
    const List settings = readListHead(*reading, n);
    // Reported once: the lists are filled again at every reload.
    if (settings.isCut() && !tab.cutReported) {
        tab.cutReported = true;
        qWarning("launcher: %s asks for %d items; only the first %d are read",
                 qPrintable(listGroup(n)), settings.requested, MaxListItems);
    }

    list->setItemSource(std::make_shared<const ListSource>(
            reading, programDir, n, settings.rowCount(), rowPictures(settings.iconSize)));
}

// The pictures of list rows at one size, each read when a row first shows
// it and shared by the rows of this filling that name it.
ListSource::Pictures Halvek::rowPictures(int size) const
{
    auto picture = [size](auto &known, const auto &name, auto load) {
        auto found = known.constFind(std::make_pair(name, size));
        if (found == known.constEnd()) {
            found = known.insert(
                    std::make_pair(name, size),
                    std::make_shared<const ZListBoxPicture>([size, load] {
                        QPixmap shown = QPixmap::fromImage(load());
                        // The limit bounds the height; the result is square
                        // whatever the picture's own proportions. Scaled in
                        // the pixmap's format, which gives other pixels at
                        // the edges than the file's own.
                        if (size > 0 && shown.height() > size)
                            shown = QPixmap::fromImage(shown.toImage().scaled(
                                    size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
                        return shown;
                    }));
        }
        return found.value();
    };
    // The pictures of this filling, kept by the rows not yet shown.
    const std::shared_ptr<RowPictures> known = pictures;
    auto pictureOf = [known, picture](const ListIcon &icon) {
        if (icon.kind == ListIcon::SystemIcon) {
            const QString name = icon.name;
            return picture(known->system, name,
                           [name] { return iconReader.getIcon(name, false).toImage(); });
        }
        const QByteArray path = icon.path;
        return picture(known->files, path, [path] { return loadImage(path); });
    };
    return pictureOf;
}

int Halvek::currentListNumber() const
{
    return tabWidget ? tabWidget->currentPageIndex() + 1 : 1;
}

void Halvek::buildOptionsMenu()
{
    menuReading = reading;
    const Menu menu = settingsUsable ? readMenu(*reading, programDir, currentListNumber()) : Menu();

    // Only the newest menu is ever shown; the one it replaces may still be
    // on the call stack (a tab change while its entry runs), so it goes later.
    if (optionsMenu)
        optionsMenu->deleteLater();
    optionsMenu = new ZOptionsMenu(QRect(), softKey, nullptr, 0, 54);
    optionsMenu->setItemSpacing(10);

    for (int id = 0; id < menu.entries.size(); ++id) {
        const MenuEntry &entry = menu.entries.at(id);
        if (entry.separator) {
            optionsMenu->insertSeparator(id, id);
            continue;
        }
        const QPixmap icon = loadPicture(entry.iconPath);
        optionsMenu->insertItem(entry.text, nullptr, &icon, true, id, id);
        optionsMenu->connectItem(id, this, SLOT(MenuClick()));
    }
    if (!settingsUsable)
        return;
    // An empty group still opens a menu that says so, not an empty sliver.
    if (menu.entries.isEmpty())
        optionsMenu->insertItem(tr("No entries"), nullptr, nullptr, true, NoEntriesId, -1);
    optionsMenu->insertSeparator(SeparatorId, -1);
    optionsMenu->insertItem(tr("Find"), nullptr, nullptr, true, FindId, -1);
    optionsMenu->connectItem(FindId, this, SLOT(findClicked()));
    optionsMenu->insertItem(tr("Edit entries"), nullptr, nullptr, true, EditId, -1);
    optionsMenu->connectItem(EditId, this, SLOT(editClicked()));
    optionsMenu->insertItem(tr("Last output"), nullptr, nullptr, true, LastOutputId, -1);
    optionsMenu->connectItem(LastOutputId, this, SLOT(lastOutputClicked()));
    if (tabWidget && tabWidget->count() > 1) {
        optionsMenu->insertItem(allTabs ? tr("This tab only") : tr("All tabs"), nullptr, nullptr,
                                true, AllTabsId, -1);
        optionsMenu->connectItem(AllTabsId, this, SLOT(allTabsClicked()));
    }
    if (!problemLines.isEmpty()) {
        optionsMenu->insertItem(tr("Problems"), nullptr, nullptr, true, ProblemsId, -1);
        optionsMenu->connectItem(ProblemsId, this, SLOT(problemsClicked()));
    }
}

void Halvek::setupSoftKeys()
{
    SoftKeys keys;
    if (settingsUsable)
        keys = readSoftKeys(*reading);
    // Whatever the file says or leaves out, the keys say what they do: the
    // right one always quits.
    if (keys.right.isEmpty())
        keys.right = tr("Exit");
    if (settingsUsable) {
        if (keys.left.isEmpty())
            keys.left = tr("Options");
        if (keys.leftOpen.isEmpty())
            keys.leftOpen = tr("Select");
        if (keys.rightOpen.isEmpty())
            keys.rightOpen = tr("Back");
    }
    softKey->setText(ZSoftKey::LEFT, keys.left, ZSoftKey::PRIORITY_NORMAL);
    softKey->setTextForOptMenuHide(keys.left);
    softKey->setTextForOptMenuShow(keys.leftOpen, keys.rightOpen);
    softKey->setText(ZSoftKey::RIGHT, keys.right, ZSoftKey::PRIORITY_NORMAL);
    rightKeyText = keys.right;
    connectKeys(running);
}

void Halvek::connectKeys(bool busy)
{
    // While a command runs, F2 and clicks reach the input gate, not the
    // keys; a press that comes as a call (a screen reader's) takes the same
    // road: Stop goes to the runner, and "Running…" opens no menu.
    if (busy) {
        softKey->setOptMenu(ZSoftKey::LEFT, nullptr);
        softKey->setClickedSlot(ZSoftKey::RIGHT, inputGate, SIGNAL(stopPressed()));
    } else {
        softKey->setOptMenu(ZSoftKey::LEFT, settingsUsable ? optionsMenu : nullptr);
        showKeypadKeys();
    }
}

void Halvek::slotCurrentChanged(QWidget * /*page*/)
{
    showList(currentListNumber());
    buildOptionsMenu();
    connectKeys(running);
    showTitle();
}

void Halvek::reloadSettings()
{
    if (running) {
        reloadPending = true;
        return;
    }
    if (optionsMenu && optionsMenu->isOpen())
        optionsMenu->closeMenu();
    const int tab = tabWidget ? tabWidget->currentPageIndex() : 0;
    int rows[MaxTabs];
    ListSource::Place places[MaxTabs];
    // The lists shown since the window was built are filled again at once;
    // the others still wait for their tab.
    bool wasFilled[MaxTabs];
    for (int i = 0; i < MaxTabs; ++i) {
        rows[i] = tabStates[i].list ? tabStates[i].list->currentItem() : 0;
        places[i] = placeAt(i + 1, rows[i]);
        wasFilled[i] = tabStates[i].filled;
    }

    buildContent(tab, wasFilled);
    if (tabWidget) {
        tabWidget->setCurrentPage(qMin(tab, tabWidget->count() - 1));
        connect(tabWidget, SIGNAL(currentChanged(QWidget *)), this,
                SLOT(slotCurrentChanged(QWidget *)));
    }
    // A row past the end of a list that has become shorter gives its last
    // row, as after a refresh.
    for (int i = 0; i < MaxTabs; ++i) {
        if (tabStates[i].list && rows[i] >= 0)
            highlightPlace(i + 1, places[i], rows[i]);
    }
    buildOptionsMenu();
    setupSoftKeys();
    showTitle();
    if (settingsUsable)
        tabState(currentListNumber()).list->setFocus();
    watcher->watchFile();
    noticeProblems();
}

void Halvek::appClicked()
{
    if (running || !settingsUsable)
        return;
    const int n = currentListNumber();
    TabState &tab = tabState(n);
    const int row = tab.list->currentItem();
    // A row the filter hides is not the one the user sees highlighted.
    if (row < 0 || tab.list->isRowHidden(row))
        return;
    // A filter shows the rows it finds, by rank, maybe of other tabs: the
    // row shown runs the command of the list and row it stands for.
    const ListSource::Place place = placeAt(n, row);
    const Reading &from = tab.found.active ? tab.found.reading : tab.reading;
    const Launch launch = readListLaunch(*from, place.n, place.row);
    runCommand(launch);
    if (launch.refresh)
        refreshCurrentList(n, row);
}

void Halvek::MenuClick()
{
    if (running || !settingsUsable)
        return;
    const int n = currentListNumber();
    const Launch launch = readMenuLaunch(*menuReading, n, optionsMenu->getActiveItemId());
    runCommand(launch);
    if (launch.refresh)
        refreshCurrentList(n, tabState(n).list->currentItem());
}

// Every command of the launcher runs here, and the launcher waits for it: a
// command meant to run beside the launcher puts itself in the background.
// While it runs the window redraws, and the right soft key (F2, or a click
// on it) stops it; all other input that arrives meanwhile is dropped, not
// replayed, so that one activation is one run.
void Halvek::runCommand(const Launch &launch)
{
    const ShellCommand command = shellCommand(programDir, launch.command, launch.commandIsText);
    if (command.refusal != ShellCommand::None) {
        refuseCommand(command);
        return;
    }
    if (launch.background) {
        startInBackground(command);
        return;
    }

    running = true;
    inputGate->close();
    showBusy(true);
    const int status = runner->run(command.line);
    inputGate->drainAndOpen();
    showBusy(false);
    running = false;
    reportCommandEnd(command, status, launch.showStatus);

    if (problemsPending) {
        problemsPending = false;
        QTimer::singleShot(0, this, &Halvek::noticeProblems);
    }
    if (reloadPending) {
        reloadPending = false;
        // After the slot that ran the command has returned: the reload
        // replaces the list whose key or click started it.
        QTimer::singleShot(0, this, &Halvek::reloadSettings);
    }
}

// A command that would not run as written: nothing runs, and the user is
// told why.
void Halvek::refuseCommand(const ShellCommand &command)
{
    const QString encoding = QString::fromLatin1(LocaleEncoding::codeset());
    QString why;
    QString notice;
    switch (command.refusal) {
    case ShellCommand::NoCommand:
        qWarning("launcher: the entry has no command, nothing was run");
        showNotice(tr("This entry has no command"), tr("Give it one with Edit entries, Command"));
        return;
    case ShellCommand::HoldsNul:
        why = QStringLiteral("holding a NUL byte");
        notice = tr("Refused: the command holds a NUL byte. Nothing was run.");
        break;
    case ShellCommand::NotValidText:
        why = QStringLiteral("whose bytes in settings.cfg are not valid UTF-8");
        notice = tr("Refused: the command holds bytes that are not valid UTF-8 text. "
                    "Nothing was run.");
        break;
    default:
        why = QStringLiteral("that %1 cannot hold").arg(encoding);
        notice = tr("Refused: the command has characters that %1 cannot hold. "
                    "Nothing was run.")
                         .arg(encoding);
        break;
    }
    qWarning("launcher: refused a command %s, nothing was run: %s", qPrintable(why),
             qPrintable(command.text));
    showNotice(notice, command.name);
}

// How the command ended, on standard error and, when it never ran or the
// settings ask for every failure, in the window, with the last line it
// wrote on standard error: the shell's own words say what was missing.
void Halvek::reportCommandEnd(const ShellCommand &command, int status, bool showStatus)
{
    const QString shown = command.name.isEmpty() ? command.text : command.name;
    if (runner->wasStopped()) {
        qWarning("launcher: stopped: %s", qPrintable(command.text));
        showNotice(tr("Stopped"), shown);
        return;
    }
    const QString report = commandStatusReport(command.text, status);
    if (!report.isEmpty())
        qWarning("%s", qPrintable(report));
    const CommandEnd end = commandEnd(status);
    if (!commandDidNotRun(end) && !(showStatus && end != CommandEnd::Success))
        return;
    const std::shared_ptr<const CommandOutput> output = runner->lastOutput();
    showNotice(commandEndText(status), shown, output ? output->lastErrorLine() : QString());
}

QString Halvek::commandEndText(int status) const
{
    switch (commandEnd(status)) {
    case CommandEnd::Success:
        return QString();
    case CommandEnd::NoShell:
        return tr("The shell could not be started");
    case CommandEnd::NotFound:
        return tr("Command not found");
    case CommandEnd::CannotRun:
        return tr("Command cannot be run");
    case CommandEnd::Killed: {
        const char *name = ::sigabbrev_np(WTERMSIG(status));
        return name ? tr("Command killed by signal %1 (SIG%2)")
                              .arg(WTERMSIG(status))
                              .arg(QLatin1String(name))
                    : tr("Command killed by signal %1").arg(WTERMSIG(status));
    }
    case CommandEnd::Failed:
        break;
    }
    return tr("Command ended with status %1").arg(WEXITSTATUS(status));
}

// A command that leaves the launcher: started in a session of its own and
// not waited for. Only a failure to start it is told (the shell could not
// run it, or found nothing to run); what it does later is its own.
void Halvek::startInBackground(const ShellCommand &command)
{
    const QString shown = command.name.isEmpty() ? command.text : command.name;
    const qint64 pid = runner->start(command.line);
    if (pid < 0) {
        qWarning("%s", qPrintable(commandStatusReport(command.text, -1)));
        showNotice(commandEndText(-1), shown);
        return;
    }
    background.insert(pid, command);
}

void Halvek::backgroundEnded(qint64 pid, int status,
                             const std::shared_ptr<const CommandOutput> &output)
{
    const ShellCommand command = background.take(pid);
    if (!commandDidNotRun(commandEnd(status)))
        return;
    qWarning("%s", qPrintable(commandStatusReport(command.text, status)));
    showNotice(commandEndText(status), command.name.isEmpty() ? command.text : command.name,
               output->lastErrorLine());
}

void Halvek::refreshCurrentList(int n, int row)
{
    const ListSource::Place place = placeAt(n, row);
    CargarMenu(n);
    highlightPlace(n, place, row);
}

ListSource::Place Halvek::placeAt(int n, int row) const
{
    const Found &f = tabState(n).found;
    if (f.active)
        return row >= 0 && row < f.places.size() ? f.places.at(row)
                                                 : ListSource::Place{n, -1, QString()};
    return ListSource::Place{n, row, QString()};
}

ListSource::Place Halvek::highlightedPlace(int n)
{
    TabState &tab = tabState(n);
    const ListSource::Place at = placeAt(n, tab.list->currentItem());
    if (at.row >= 0)
        tab.lastHighlighted = at;
    return at.row >= 0 ? at : tab.lastHighlighted;
}

// Highlights in list n the row that shows place, or, when none does, the
// row at fallback (the last one of a list that has become shorter).
void Halvek::highlightPlace(int n, const ListSource::Place &place, int fallback)
{
    TabState &tab = tabState(n);
    ZListBox *list = tab.list;
    if (!list)
        return;
    int row = -1;
    if (!tab.found.active) {
        row = place.n == n ? place.row : -1;
    } else {
        const QList<ListSource::Place> &places = tab.found.places;
        for (int i = 0; i < places.size() && row < 0; ++i) {
            if (places.at(i).n == place.n && places.at(i).row == place.row)
                row = i;
        }
    }
    if (row < 0 || row >= list->count())
        row = tab.found.active ? 0 : qMin(fallback, list->count() - 1);
    list->setCurrentItem(row, true);
}

// The soft-key bar says that the launcher is busy, and the pointer waits;
// painted before the command starts, as nothing is drawn until it ends.
void Halvek::showBusy(bool busy)
{
    if (busy) {
        for (int key : {ZSoftKey::LEFT, ZSoftKey::RIGHT})
            textsBeforeBusy[key] = softKey->text(key);
        softKey->setText(ZSoftKey::LEFT, tr("Running…"));
        softKey->setText(ZSoftKey::RIGHT, tr("Stop"));
        connectKeys(true);
        softKey->announce();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        softKey->repaint();
    } else {
        for (int key : {ZSoftKey::LEFT, ZSoftKey::RIGHT})
            softKey->setText(key, textsBeforeBusy[key]);
        connectKeys(false);
        QApplication::restoreOverrideCursor();
    }
}

void Halvek::showNotice(const QString &first, const QString &second, const QString &detail)
{
    auto *notice = new ZNoticeDlg(1, 3000, first, second, this, "z", true, 0);
    if (!detail.isEmpty())
        notice->setDetail(detail);
    // The first text says what happened, the second to what.
    notice->setOutcomeText(0);
    notice->show();
}

void Halvek::lastOutputClicked()
{
    OutputDialog dialog(runner->lastOutput(), this);
    dialog.exec();
}

QString Halvek::filter() const
{
    return tabState(currentListNumber()).filter;
}

void Halvek::setFilter(const QString &text)
{
    const int n = currentListNumber();
    TabState &tab = tabState(n);
    tab.filter = text;
    if (tab.typing)
        tab.typing->setText(text);
    applyFilter(n);
    announceFilter(n);
}

// The title says what was typed, and the list what it leaves; a screen
// reader hears neither change, so the window tells it.
void Halvek::announceFilter(int n)
{
    ZListBox *list = tabState(n).list;
    if (!list)
        return;
    const QLabel *note = tabState(n).emptyNote;
    // A filter shows what it finds in place of the rows, hiding none: an
    // empty list is one that shows nothing (a count of the rows shown would
    // ask every row whether it is hidden, on every key).
    if (list->count() == 0 && note)
        ZAnnouncement::announce(this, note->text());
    else
        ZAnnouncement::announce(this, windowTitle());
}

// List n shows the rows its filter finds, best first (RowFilter), from
// its own tab or from every tab; without a filter, its own rows. The
// highlight stays on the row it was on where that row is still shown.
void Halvek::applyFilter(int n)
{
    TabState &tab = tabState(n);
    ZListBox *list = tab.list;
    if (!list || !tab.filled)
        return;
    const QString &wanted = tab.filter;
    const ListSource::Place was = highlightedPlace(n);
    if (wanted.isEmpty() && !tab.keypadMode) {
        if (tab.found.active) {
            fillList(n);
            highlightPlace(n, was, 0);
        }
    } else {
        const RowFilter::Query query(wanted, tab.keypadMode);
        Searched &among = searchedRows(n, allTabs && tabWidget);
        const QList<qsizetype> rows = among.search.find(query);
        // A key that leaves the rows as they are (most letters typed on a
        // long list): the list keeps its rows, and the layout of them.
        const bool same = showsRows(n, among, rows);
        if (!same || !tab.found.active) {
            Found shown;
            shown.active = true;
            shown.reading = reading;
            shown.rows = rows;
            shown.everyTab = among.everyTab;
            shown.places.reserve(rows.size());
            for (qsizetype i : rows)
                shown.places.append(among.places.at(i));
            if (!same) {
                const int iconSize = readListHead(*reading, n).iconSize;
                list->setItemSource(std::make_shared<const ListSource>(
                        reading, programDir, shown.places, rowPictures(iconSize)));
            }
            tab.found = shown;
            // What a query finds shows its best row highlighted, and Return
            // runs that row, as menus that filter while one types do.
            if (!same && list->count() > 0)
                list->setCurrentItem(0, true);
        }
    }
    if (QLabel *note = tab.emptyNote) {
        const bool nothing = list->count() == 0;
        note->setText(tab.found.active ? tr("Nothing matches \u201c%1\u201d").arg(wanted)
                                       : tr("No entries"));
        if (tab.keypadMode && wanted.isEmpty())
            note->setText(tr("Type with the keys 2 to 9, 0 for a space"));
        note->setVisible(nothing);
    }
    if (n == currentListNumber())
        showTitle();
}

// Whether list n shows rows (of among), in that order, from the window's
// reading.
bool Halvek::showsRows(int n, const Searched &among, const QList<qsizetype> &rows) const
{
    const TabState &tab = tabState(n);
    const Found &f = tab.found;
    if (f.active)
        return f.reading == reading && f.everyTab == among.everyTab && f.rows == rows;
    // Unfiltered, the list shows its own rows in their order.
    if (tab.reading != reading || among.everyTab || rows.size() != tab.list->count())
        return false;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (rows.at(i) != i)
            return false;
    }
    return true;
}

Halvek::Searched &Halvek::searchedRows(int n, bool everyTab)
{
    Searched &among = tabState(n).searched;
    if (among.reading == reading && among.everyTab == everyTab)
        return among;
    QList<RowFilter::Row> rows;
    QList<ListSource::Place> places;
    // The lists of the reading, not those made so far: a reload fills a
    // list before it has made the ones after it.
    const int listCount = everyTab ? readWindow(*reading, programDir).listCount() : n;
    for (int m = 1; m <= listCount; ++m) {
        if (m != n && !everyTab)
            continue;
        const List lines = readListLines(*reading, m);
        const QString label = everyTab ? tabLabel(m) : QString();
        // Kept as long as the reading: no room left over from growing.
        places.reserve(places.size() + lines.items.size());
        rows.reserve(rows.size() + lines.items.size());
        for (int r = 0; r < lines.items.size(); ++r) {
            rows.append({lines.items.at(r).firstLine, lines.items.at(r).secondLine});
            places.append({m, r, label});
        }
    }
    among = Searched{reading, everyTab, std::move(places), RowFilter::Search(rows)};
    return among;
}

QString Halvek::tabLabel(int m) const
{
    // The tab's name as a screen reader says it, never its menu's group
    // name, which is the file's identifier.
    const QStringList words = tabNames(readWindow(*reading, programDir).tabIcons);
    const QString name = m <= words.size() ? words.at(m - 1) : QString();
    return name.isEmpty() ? tr("Tab %1").arg(m) : name;
}

// The title bar shows the current tab's filter while there is one.
void Halvek::showTitle()
{
    const QString typed = settingsUsable ? filter() : QString();
    if (settingsUsable && tabState(currentListNumber()).keypadMode)
        setMainWidgetTitle(tr("Keys: %1").arg(typed));
    else
        setMainWidgetTitle(typed.isEmpty() ? title : tr("Find: %1").arg(typed));
}

QString Halvek::problemCount() const
{
    return problemLines.size() == 1 ? tr("settings.cfg: 1 problem")
                                    : tr("settings.cfg: %1 problems").arg(problemLines.size());
}

// The check looks at every row's icon and program and reads the whole
// file: it runs once the window has been drawn, beside it, on a copy of
// the reading's bytes (the reading's own index grows as the window looks
// groups up), so that a long file neither holds the start nor the keys.
void Halvek::noticeProblems()
{
    if (!settingsUsable) {
        applyProblems(QStringList());
        return;
    }
    // One check at a time; one that ends on an older reading starts the
    // check of the newest.
    if (checker.joinable())
        return;
    const QByteArray bytes = bytesOf(*reading);
    const QByteArray dir = programDir;
    const quint64 checked = readingNumber;
    checker = std::thread([this, bytes, dir, checked] {
        QStringList lines;
        // What the check cannot do is said in its place: the window goes on.
        try {
            QBuffer buffer;
            buffer.setData(bytes);
            const ZConfig copy(&buffer);
            lines = SettingsCheck::format(SettingsCheck::check(copy, dir, &checkCancelled));
        } catch (const std::bad_alloc &) {
            lines = QStringList{SettingsCheck::format(SettingsCheck::tooLargeToCheck())};
        }
        if (checkCancelled)
            return;
        QMetaObject::invokeMethod(
                this, [this, checked, lines] { showProblems(checked, lines); },
                Qt::QueuedConnection);
    });
}

void Halvek::showProblems(quint64 checked, const QStringList &lines)
{
    if (checker.joinable())
        checker.join();
    if (checked != readingNumber)
        noticeProblems();
    else
        applyProblems(lines);
}

void Halvek::applyProblems(const QStringList &lines)
{
    // The window is drawn while a command runs; the menu whose entry runs
    // it must not be replaced under it.
    if (running) {
        problemsPending = true;
        return;
    }
    problemLines = lines;
    if (!problemLines.isEmpty() && !(optionsMenu && optionsMenu->isOpen())) {
        buildOptionsMenu();
        softKey->setOptMenu(ZSoftKey::LEFT, optionsMenu);
    }
    // Once for each number of problems: a reload that only moves them to
    // other lines says nothing again.
    if (problemLines.size() == problemsNoticed)
        return;
    problemsNoticed = problemLines.size();
    if (!problemLines.isEmpty())
        showNotice(problemCount(), tr("Options menu, Problems"));
}

// For a keypad without letters: the keys 2 to 9 stand for their letters,
// as on a phone, 0 for a space; the right soft key takes one back.
void Halvek::findClicked()
{
    const int n = currentListNumber();
    TabState &tab = tabState(n);
    if (!settingsUsable || !tab.typing)
        return;
    tab.keypadMode = true;
    tab.typing->setKeypad(true);
    tab.filter.clear();
    tab.typing->setText(QString());
    applyFilter(n);
    showKeypadKeys();
    tab.list->setFocus();
}

void Halvek::keypadBack()
{
    const int n = currentListNumber();
    TabState &tab = tabState(n);
    if (tab.filter.isEmpty()) {
        leaveKeypad();
        return;
    }
    tab.filter.chop(1);
    tab.typing->setText(tab.filter);
    applyFilter(n);
}

void Halvek::leaveKeypad()
{
    const int n = currentListNumber();
    TabState &tab = tabState(n);
    tab.keypadMode = false;
    tab.filter.clear();
    if (tab.typing) {
        tab.typing->setKeypad(false);
        tab.typing->setText(QString());
    }
    applyFilter(n);
    showKeypadKeys();
}

// While the current tab searches by keys the right soft key takes a key
// back (and, with none left, ends the search); otherwise it quits.
void Halvek::showKeypadKeys()
{
    const bool keypad = settingsUsable && tabState(currentListNumber()).keypadMode;
    if (keypad) {
        softKey->setText(ZSoftKey::RIGHT, tr("Back"), ZSoftKey::PRIORITY_NORMAL);
        softKey->setClickedSlot(ZSoftKey::RIGHT, this, SLOT(keypadBack()));
    } else {
        softKey->setText(ZSoftKey::RIGHT, rightKeyText, ZSoftKey::PRIORITY_NORMAL);
        softKey->setClickedSlot(ZSoftKey::RIGHT, qApp, SLOT(quit()));
    }
}

void Halvek::allTabsClicked()
{
    allTabs = !allTabs;
    const int n = currentListNumber();
    // The rows of every tab are made ready now, not on the next key.
    if (settingsUsable && tabState(n).list && tabState(n).filled)
        searchedRows(n, allTabs && tabWidget);
    applyFilter(n);
    buildOptionsMenu();
    softKey->setOptMenu(ZSoftKey::LEFT, optionsMenu);
}

void Halvek::problemsClicked()
{
    ZSingleSelectDlg dialog(tr("Problems"), problemCount(), this);
    dialog.addItemsList(problemLines);
    // A list to read, not to choose from: whole lines, wrapped to the
    // screen's width, and no boxes to tick.
    QListWidget *list = dialog.listBox();
    list->setWordWrap(true);
    list->setTextElideMode(Qt::ElideNone);
    list->setUniformItemSizes(false);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    dialog.setReadOnly(true);
    dialog.exec();
}

void Halvek::editClicked()
{
    if (!settingsUsable || running)
        return;
    const int n = currentListNumber();
    ZListBox *list = tabState(n).list;
    const int row = list->currentItem();
    // A found row is edited where it stands in the file.
    const ListSource::Place place = placeAt(n, row);
    editor->edit(reading, row >= 0 ? place.n : n, row >= 0 ? place.row : -1);
}

// The file as the edit left it is read at once, through the same path as
// a change made by another program, and the edited row is highlighted.
void Halvek::showEdit(int n, int row, const QString &done)
{
    reloadSettings();
    const int current = currentListNumber();
    TabState &shown = tabState(current);
    const ListSource::Place edited{n, row, QString()};
    if (shown.found.active && row >= 0) {
        // The row just edited is shown, if need be without the filter.
        highlightPlace(current, edited, -1);
        if (placeAt(current, shown.list->currentItem()).row != row) {
            shown.filter.clear();
            if (shown.typing)
                shown.typing->setText(QString());
            shown.keypadMode = false;
            if (shown.typing)
                shown.typing->setKeypad(false);
            applyFilter(current);
            showKeypadKeys();
        }
    }
    if (ZListBox *list = tabState(n).list;
        list && row >= 0 && row < list->count() && !tabState(n).found.active)
        list->setCurrentItem(row, true);
    showNotice(done, QString());
}

void Halvek::editRefused(bool changedOnDisk, const QString &reason)
{
    qWarning("launcher: edit not saved: %s", qPrintable(reason));
    showNotice(changedOnDisk ? tr("settings.cfg has changed since it was read: nothing was changed")
                             : tr("Not saved"),
               reason);
    if (changedOnDisk)
        reloadSettings();
}
