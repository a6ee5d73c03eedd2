#include "halvek.h"

#include "bytepath.h"
#include "commandstatus.h"
#include "inputgate.h"
#include "launchersettings.h"
#include "listactivation.h"
#include "localeencoding.h"
#include "res_icon_reader.h"
#include "settingswatcher.h"
#include "zapplication.h"
#include "zlabel.h"
#include "zlistbox.h"
#include "zlistboxitem.h"
#include "znavtabwidget.h"
#include "znoticedlg.h"
#include "zoptionsmenu.h"
#include "zsoftkey.h"

#include <QFile>
#include <QHash>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QTimer>

#include <cstdlib>
#include <sys/wait.h>

using namespace LauncherSettings;

// The system icons that list rows name with "!"; made before main runs.
RES_ICON_Reader iconReader;

namespace {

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
    const QByteArray suffix = dot > path.lastIndexOf('/') ? path.mid(dot + 1).toLower() : QByteArray();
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
    CreateWindow(parent);
    if (auto *app = qobject_cast<ZApplication *>(qApp))
        app->showMainWidget(this);
    else
        show();
}

Halvek::Halvek(const QString &dir, QWidget *parent, const char *name, Qt::WindowFlags f)
    : Halvek(QFile::encodeName(dir), parent, name, f)
{
}

Halvek::~Halvek() = default;

void Halvek::setExecutablePath(const QByteArray &path)
{
    executablePath = path;
}

QByteArray Halvek::getProgramDir()
{
    const QByteArray executable = executablePath.isNull()
            ? QFile::encodeName(QCoreApplication::arguments().value(0))
            : executablePath;
    programDir = programDirFromPath(executable);
    return programDir;
}

void Halvek::CreateWindow(QWidget * /*parent*/)
{
    softKey = new ZSoftKey(nullptr, this, this);
    buildContent();
    buildOptionsMenu();
    setupSoftKeys();
    setSoftKey(softKey);

    if (tabWidget)
        connect(tabWidget, SIGNAL(currentChanged(QWidget*)), this,
                SLOT(slotCurrentChanged(QWidget*)));
    if (lists[0])
        lists[0]->setFocus();

    watcher = new SettingsWatcher(programDir, this);
    connect(watcher, &SettingsWatcher::changed, this, &Halvek::reloadSettings);
}

void Halvek::buildContent()
{
    for (ZListBox *&list : lists)
        list = nullptr;
    tabWidget = nullptr;

    const SettingsFile file = checkSettingsFile(programDir);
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
        setMainWidgetTitle(tr("Launcher"));
        setContentWidget(page);
        return;
    }

    const Window window = readWindow(programDir);
    if (window.hasNavigator())
        tabWidget = new ZNavTabWidget(1, false, false, this, nullptr, 52);

    // The lists share what they read: a file named by rows of five lists
    // is read once. A later filling reads the files again, so a changed
    // icon shows at the next reload or refresh.
    RowPictures pictures;
    auto addTab = [&](int n) {
        tabWidget->addTab(lists[n - 1], QIcon(loadPicture(window.tabIcons.at(n - 1))), QString());
    };
    for (int n = 1; n <= window.listCount(); ++n) {
        ZListBox *list = new ZListBox(QStringLiteral("%I%M"), this, 0, 40);
        lists[n - 1] = list;
        // Into its tab while it is empty: moving a list restyles it, and a
        // list with rows lays every one of them out again.
        if (n <= window.tabCount())
            addTab(n);
        fillList(n, pictures);
        connect(list, SIGNAL(returnPressed(ZListBoxItem*)), this, SLOT(appClicked()));
        connect(new ListActivation(list), &ListActivation::activated, this, &Halvek::appClicked);
    }
    for (int n = window.listCount() + 1; n <= window.tabCount(); ++n)
        addTab(n);

    setMainWidgetTitle(window.title);
    setContentWidget(tabWidget ? static_cast<QWidget *>(tabWidget) : lists[0]);
}

void Halvek::CargarMenu(int n)
{
    RowPictures pictures;
    fillList(n, pictures);
}

void Halvek::fillList(int n, RowPictures &known)
{
    if (n < 1 || n > MaxTabs || !lists[n - 1])
        return;
    ZListBox *list = lists[n - 1];
    list->clear();

    const List settings = readList(programDir, n);
    // Reported once: the lists are filled again at every reload.
    if (settings.isCut() && !cutReported[n - 1]) {
        cutReported[n - 1] = true;
        qWarning("launcher: %s asks for %d items; only the first %d are read",
                 qPrintable(listGroup(n)), settings.requested, MaxListItems);
    }

    const int size = settings.iconSize;
    auto picture = [size](auto &pictures, const auto &name, auto load) {
        const auto key = std::make_pair(name, size);
        const auto found = pictures.constFind(key);
        if (found != pictures.constEnd())
            return found.value();
        QPixmap shown = QPixmap::fromImage(load());
        // The limit bounds the height; the result is square whatever the
        // picture's own proportions. Scaled in the pixmap's format, which
        // gives other pixels at the edges than the file's own.
        if (size > 0 && shown.height() > size)
            shown = QPixmap::fromImage(shown.toImage().scaled(size, size, Qt::IgnoreAspectRatio,
                                                              Qt::SmoothTransformation));
        pictures.insert(key, shown);
        return shown;
    };
    for (const ListItem &item : settings.items) {
        auto *row = new ZListBoxItem(list, QStringLiteral("%I%M"));
        const QPixmap image = item.icon.kind == ListIcon::SystemIcon
                ? picture(known.system, item.icon.name,
                          [&item] { return iconReader.getIcon(item.icon.name, false).toImage(); })
                : picture(known.files, item.icon.path, [&item] { return loadImage(item.icon.path); });
        row->setPixmap(0, image);
        row->appendSubItem(1, item.firstLine, true, nullptr);
        row->appendSubItem(1, item.secondLine, true, nullptr);
        list->insertItem(row, -1, true);
    }
}

int Halvek::currentListNumber() const
{
    return tabWidget ? tabWidget->currentPageIndex() + 1 : 1;
}

void Halvek::buildOptionsMenu()
{
    const Menu menu = settingsUsable ? readMenu(programDir, currentListNumber()) : Menu();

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
}

void Halvek::setupSoftKeys()
{
    SoftKeys keys;
    if (settingsUsable) {
        keys = readSoftKeys(programDir);
    } else {
        // Without settings the window still needs a way out.
        keys.right = tr("Exit");
    }
    softKey->setOptMenu(ZSoftKey::LEFT, settingsUsable ? optionsMenu : nullptr);
    softKey->setText(ZSoftKey::LEFT, keys.left, ZSoftKey::PRIORITY_NORMAL);
    softKey->setTextForOptMenuHide(keys.left);
    softKey->setTextForOptMenuShow(keys.leftOpen, keys.rightOpen);
    softKey->setText(ZSoftKey::RIGHT, keys.right, ZSoftKey::PRIORITY_NORMAL);
    softKey->setClickedSlot(ZSoftKey::RIGHT, qApp, SLOT(quit()));
}

void Halvek::slotCurrentChanged(QWidget * /*page*/)
{
    buildOptionsMenu();
    softKey->setOptMenu(ZSoftKey::LEFT, optionsMenu);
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
    for (int i = 0; i < MaxTabs; ++i)
        rows[i] = lists[i] ? lists[i]->currentItem() : 0;

    buildContent();
    if (tabWidget) {
        tabWidget->setCurrentPage(qMin(tab, tabWidget->count() - 1));
        connect(tabWidget, SIGNAL(currentChanged(QWidget*)), this,
                SLOT(slotCurrentChanged(QWidget*)));
    }
    // A row past the end of a list that has become shorter gives its last
    // row, as after a refresh.
    for (int i = 0; i < MaxTabs; ++i) {
        if (lists[i] && rows[i] >= 0)
            lists[i]->setCurrentItem(qMin(rows[i], lists[i]->count() - 1), true);
    }
    buildOptionsMenu();
    setupSoftKeys();
    if (settingsUsable)
        lists[currentListNumber() - 1]->setFocus();
    watcher->watchFile();
}

void Halvek::appClicked()
{
    if (running || !settingsUsable)
        return;
    const int n = currentListNumber();
    const int row = lists[n - 1]->currentItem();
    if (row < 0)
        return;
    const Launch launch = readListLaunch(programDir, n, row);
    runCommand(launch.command, launch.showStatus);
    if (launch.refresh)
        refreshCurrentList(n, row);
}

void Halvek::MenuClick()
{
    if (running || !settingsUsable)
        return;
    const int n = currentListNumber();
    const Launch launch = readMenuLaunch(programDir, n, optionsMenu->getActiveItemId());
    runCommand(launch.command, launch.showStatus);
    if (launch.refresh)
        refreshCurrentList(n, lists[n - 1]->currentItem());
}

// Every command of the launcher runs here, and the launcher waits for it: a
// command meant to run beside the launcher puts itself in the background.
// The window cannot redraw while the shell runs, so pending work (the
// closing menu, a new highlight) and the busy sign are drawn first; input
// that arrives meanwhile is dropped, not replayed.
void Halvek::runCommand(const QString &value, bool showStatus)
{
    const ShellCommand command = shellCommand(programDir, value);
    if (command.refusal != ShellCommand::None) {
        const bool nul = command.refusal == ShellCommand::HoldsNul;
        const QString encoding = QString::fromLatin1(LocaleEncoding::codeset());
        qWarning("launcher: refused a command %s, nothing was run: %s",
                 nul ? "holding a NUL byte"
                     : qPrintable(QStringLiteral("that %1 cannot hold").arg(encoding)),
                 qPrintable(command.text));
        showNotice(nul ? tr("Refused: the command holds a NUL byte. Nothing was run.")
                       : tr("Refused: the command has characters that %1 cannot hold. "
                            "Nothing was run.").arg(encoding),
                   command.name);
        return;
    }

    running = true;
    inputGate->close();
    showBusy(true);
    QCoreApplication::processEvents();
    const int status = std::system(command.line.constData());
    inputGate->drainAndOpen();
    showBusy(false);
    running = false;

    const QString report = commandStatusReport(command.text, status);
    if (!report.isEmpty())
        qWarning("%s", qPrintable(report));
    const CommandEnd end = commandEnd(status);
    if (commandDidNotRun(end) || (showStatus && end != CommandEnd::Success)) {
        QString first;
        switch (end) {
        case CommandEnd::NoShell:
            first = tr("The shell could not be started");
            break;
        case CommandEnd::NotFound:
            first = tr("Command not found");
            break;
        case CommandEnd::CannotRun:
            first = command.namesDirectory ? tr("This entry has no command")
                                           : tr("Command cannot be run");
            break;
        case CommandEnd::Killed:
            first = tr("Command stopped by signal %1").arg(WTERMSIG(status));
            break;
        default:
            first = tr("Command ended with status %1").arg(WEXITSTATUS(status));
            break;
        }
        showNotice(first, command.name.isEmpty() ? command.text : command.name);
    }
    if (reloadPending) {
        reloadPending = false;
        // After the slot that ran the command has returned: the reload
        // replaces the list whose key or click started it.
        QTimer::singleShot(0, this, &Halvek::reloadSettings);
    }
}

void Halvek::refreshCurrentList(int n, int row)
{
    CargarMenu(n);
    ZListBox *list = lists[n - 1];
    // A list that has become shorter keeps its highlight on its last row.
    list->setCurrentItem(qMin(row, list->count() - 1), true);
}

// The soft-key bar says that the launcher is busy, and the pointer waits;
// painted before the command starts, as nothing is drawn until it ends.
void Halvek::showBusy(bool busy)
{
    if (busy) {
        for (int key : {ZSoftKey::LEFT, ZSoftKey::RIGHT})
            textsBeforeBusy[key] = softKey->text(key);
        softKey->setText(ZSoftKey::LEFT, tr("Running…"));
        softKey->setText(ZSoftKey::RIGHT, QString());
        QApplication::setOverrideCursor(Qt::WaitCursor);
        softKey->repaint();
    } else {
        for (int key : {ZSoftKey::LEFT, ZSoftKey::RIGHT})
            softKey->setText(key, textsBeforeBusy[key]);
        QApplication::restoreOverrideCursor();
    }
}

void Halvek::showNotice(const QString &first, const QString &second)
{
    auto *notice = new ZNoticeDlg(1, 3000, first, second, this, "z", true, 0);
    notice->show();
}
