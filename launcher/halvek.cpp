#include "halvek.h"

#include "commandstatus.h"
#include "launchersettings.h"
#include "res_icon_reader.h"
#include "zapplication.h"
#include "zlistbox.h"
#include "zlistboxitem.h"
#include "znavtabwidget.h"
#include "zoptionsmenu.h"
#include "zsoftkey.h"

#include <QFile>
#include <QHash>
#include <QIcon>
#include <QImage>
#include <QPixmap>

#include <cstdlib>

using namespace LauncherSettings;

// The system icons that list rows name with "!"; made before main runs.
RES_ICON_Reader iconReader;

namespace {

// An icon file, or no icon. A path ending in "/" comes from an empty value
// and names the settings directory itself: never an image, so it is not
// opened (a list of thousands of rows without icons would try each one).
QPixmap loadPicture(const QString &path)
{
    if (path.endsWith(QLatin1Char('/')))
        return QPixmap();
    return QPixmap(path);
}

} // namespace

Halvek::Halvek(const QString &dir, QWidget *parent, const char *name, Qt::WindowFlags f)
    : ZKbMainWidget(ZHeader::MAINDISPLAY_HEADER, nullptr, "ZMainWidget", 0)
{
    Q_UNUSED(name);
    Q_UNUSED(f);
    getProgramDir();
    if (!dir.isEmpty())
        programDir = dir;
    CreateWindow(parent);
    if (auto *app = qobject_cast<ZApplication *>(qApp))
        app->showMainWidget(this);
    else
        show();
}

Halvek::~Halvek() = default;

QString Halvek::getProgramDir()
{
    programDir = programDirFromPath(QCoreApplication::arguments().value(0));
    return programDir;
}

void Halvek::CreateWindow(QWidget * /*parent*/)
{
    const Window window = readWindow(programDir);
    if (!window.settingsProblem.isEmpty())
        qWarning("launcher: %s; the defaults are used", qPrintable(window.settingsProblem));
    if (window.hasNavigator())
        tabWidget = new ZNavTabWidget(1, false, false, this, nullptr, 52);

    for (int n = 1; n <= window.listCount(); ++n) {
        ZListBox *list = new ZListBox(QStringLiteral("%I%M"), this, 0, 40);
        list->setFixedWidth(240);
        lists[n - 1] = list;
        CargarMenu(n);
        connect(list, SIGNAL(returnPressed(ZListBoxItem*)), this, SLOT(appClicked()));
    }
    for (int n = 1; n <= window.tabCount(); ++n)
        tabWidget->addTab(lists[n - 1], QIcon(loadPicture(window.tabIcons.at(n - 1))),
                          QString());

    setMainWidgetTitle(window.title);
    setContentWidget(tabWidget ? static_cast<QWidget *>(tabWidget) : lists[0]);

    softKey = new ZSoftKey(nullptr, this, this);
    buildOptionsMenu();
    setupSoftKeys();
    setSoftKey(softKey);

    if (tabWidget)
        connect(tabWidget, SIGNAL(currentChanged(QWidget*)), this,
                SLOT(slotCurrentChanged(QWidget*)));
    lists[0]->setFocus();
}

void Halvek::CargarMenu(int n)
{
    if (n < 1 || n > MaxTabs || !lists[n - 1])
        return;
    ZListBox *list = lists[n - 1];
    list->clear();

    const List settings = readList(programDir, n);
    if (settings.isCut())
        qWarning("launcher: %s asks for %d items; only the first %d are read",
                 qPrintable(listGroup(n)), settings.requested, MaxListItems);

    const int size = settings.iconSize;
    // Rows that name the same icon share one picture, read and scaled once
    // per filling: a later filling reads the files again, so a changed icon
    // shows at the next refresh.
    QHash<QString, QPixmap> systemIcons;
    QHash<QString, QPixmap> fileIcons;
    for (const ListItem &item : settings.items) {
        auto *row = new ZListBoxItem(list, QStringLiteral("%I%M"));
        const bool system = item.icon.kind == ListIcon::SystemIcon;
        QHash<QString, QPixmap> &known = system ? systemIcons : fileIcons;
        auto picture = known.constFind(item.icon.name);
        if (picture == known.constEnd()) {
            QPixmap image = system ? iconReader.getIcon(item.icon.name, false)
                                   : loadPicture(item.icon.name);
            // The limit bounds the height; the result is square whatever the
            // picture's own proportions.
            if (size > 0 && image.height() > size)
                image = QPixmap::fromImage(image.toImage().scaled(size, size, Qt::IgnoreAspectRatio,
                                                                  Qt::SmoothTransformation));
            picture = known.insert(item.icon.name, image);
        }
        row->setPixmap(0, picture.value());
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
    const Menu menu = readMenu(programDir, currentListNumber());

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
    const SoftKeys keys = readSoftKeys(programDir);
    softKey->setOptMenu(ZSoftKey::LEFT, optionsMenu);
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

void Halvek::appClicked()
{
    const int n = currentListNumber();
    const int row = lists[n - 1]->currentItem();
    if (row < 0)
        return;
    const Launch launch = readListLaunch(programDir, n, row);
    runCommand(launch.command);
    if (launch.refresh)
        refreshCurrentList(n, row);
}

void Halvek::MenuClick()
{
    const int n = currentListNumber();
    const Launch launch = readMenuLaunch(programDir, n, optionsMenu->getActiveItemId());
    runCommand(launch.command);
    if (launch.refresh)
        refreshCurrentList(n, lists[n - 1]->currentItem());
}

// Every command of the launcher runs here. The window cannot redraw while
// the shell runs, so pending work (the closing menu, a new highlight) is
// done first. The line goes to the shell in the system's file-name
// encoding, and the launcher waits for it: a command meant to run beside
// the launcher puts itself in the background.
void Halvek::runCommand(const QString &value)
{
    const QString line = commandLine(programDir, value);
    QCoreApplication::processEvents();
    const int status = std::system(QFile::encodeName(line).constData());
    const QString report = commandStatusReport(line, status);
    if (!report.isEmpty())
        qWarning("%s", qPrintable(report));
}

void Halvek::refreshCurrentList(int n, int row)
{
    CargarMenu(n);
    ZListBox *list = lists[n - 1];
    // A list that has become shorter keeps its highlight on its last row.
    list->setCurrentItem(qMin(row, list->count() - 1), true);
}
