#include "halvek.h"

#include "ZAboutDlg.h"
#include "ZFileDlg.h"
#include "apptable.h"
#include "appregistry.h"
#include "configpath.h"
#include "phonechooser.h"
#include "phonefiles.h"
#include "phonefilewatcher.h"
#include "phoneroot.h"
#include "programdir.h"
#include "posixio.h"
#include "zapplication.h"
#include "zcombobox.h"
#include "zconfig.h"
#include "zelidedlabel.h"
#include "zlabel.h"
#include "zmessagedlg.h"
#include "znoticedlg.h"
#include "zoptionsmenu.h"
#include "zscrollpanel.h"
#include "zsinglecapturedlg.h"
#include "zsingleselectdlg.h"
#include "zsoftkey.h"
#include "zstyle.h"
#include "ztexts.h"
#include "zwidget.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLabel>
#include <QPixmap>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <dirent.h>
#include <utility>

namespace {

const QString defaultItemPicture =
        QStringLiteral("/ezxlocal/download/mystuff/.system/QTDownLoad/Corvane/Corvane_usr.png");

// The combo box's rows: an application's folder and icon file made text
// when its row is shown.
class AppItems : public ZComboBoxSource
{
public:
    explicit AppItems(std::shared_ptr<const AppIndex> apps) : apps(std::move(apps)) { }
    int count() const override { return int(apps->size()); }
    QString text(int row) const override { return AppRegistry::text(apps->name(row)); }
    QString pictureFile(int row) const override { return AppRegistry::text(apps->icon(row)); }

private:
    std::shared_ptr<const AppIndex> apps;
};

// Every text of the window by its key in the language file, with the
// English a language file without it shows. The first nineteen keys are
// the original ones, which every language file has: none falls back.
struct LanguageText
{
    const char *key;
    const char *english;
};
const LanguageText languageTexts[] = {
        {"EXIT", nullptr},
        {"MENUAPPS", nullptr},
        {"LANGUAJE", nullptr},
        {"APLY", nullptr},
        {"EDIT", nullptr},
        {"CHOOSE", nullptr},
        {"ABOUT", nullptr},
        {"DESCRIPTION", nullptr},
        {"EXTENSION", nullptr},
        {"OK", nullptr},
        {"ERROR", nullptr},
        {"WRITE", nullptr},
        {"NOASO", nullptr},
        {"NEWEXT", nullptr},
        {"NOEXT", nullptr},
        {"NEW", nullptr},
        {"INGDES", nullptr},
        {"NODES", nullptr},
        {"INGEXT", nullptr},
        {"MENU", "Menu"},
        {"SK_OK", "OK"},
        {"SK_CANCEL", "Cancel"},
        {"SK_SELECT", "Select"},
        {"SK_BACK", "Back"},
        {"REMOVE", "Remove"},
        {"UNDO", "Undo"},
        {"HASEXT", "Already listed"},
        {"TYPETAKEN", "This file type already exists"},
        {"ELSEWHERE", "Another file type lists this extension. Add it here too?"},
        {"UNCONFIRMED", "Not confirmed on disk yet"},
        {"REMOVEWHICH", "Choose the extension to remove"},
        {"REMOVED", "Removed"},
        {"NOREMOVE", "Nothing to remove"},
        {"UNDONE", "Last change undone"},
        {"NOUNDO", "Nothing to undo"},
        {"VIEWTYPE", "Type"},
        {"VIEWEXT", "Extensions"},
        {"VIEWNONE", "No file type yet"},
        {"VIEWCARD", "On the memory card"},
        {"VIEWPHONE", "In the phone"},
        {"NOAPPS", "No applications found. Looked for:"},
        {"UNREADABLE", "Cannot read"},
        {"WHYUNREADABLE", "A file cannot be read"},
        {"WHYBUSY", "Another corvane is saving"},
        {"WHYCHANGED", "Changed by another program"},
        {"WHYNOTYPE", "No usable file type"},
        {"WHYDENIED", "Cannot write in the folder"},
        {"WHYREADONLY", "Read-only file system"},
        {"WHYFULL", "Disk full"},
        {"WHYIO", "Input/output error"},
        {"WHYTOOLARGE", "File too large"},
        {"WHYOTHER", "Not saved"},
        {"WHYEDITFIRST", "Choose Edit first"},
        {"WHYWORD", "One word, without blanks, tabs or /"},
        {"WHYUNSEEN", "Only characters that show: no invisible or control ones"},
        {"WHYPATTERN", "None of * ? [ ] , ; \" : < > \\ |: no file would match it"},
        {"WHYLONG", "At most %1 bytes"},
        {"WHYTAKEN", "Choose another description"},
        {"WHYNOUNDO", "No saved change to take back"},
        {"WHYNOAPPLICATION", "No registry lists one"},
        {"NOAPPLICATION", "No applications"},
        {"DONENEW", "%1 for %2, new type %3"},
        {"DONEADD", "%1 for %2, type %3"},
        {"DONEREMOVE", "%1 no longer for %2, type %3"},
        {"DONEUNDO", "Both files are as before it"},
        {"DETAILLISTED", "%1 lists it"},
        {"DETAILNOTLISTED", "%1 does not list %2"},
        {"PENDINGNEW", "To apply: %1 for %2, new type %3"},
        {"PENDINGADD", "To apply: %1 for %2, type %3"},
        {"HEADER", "mime.types editor"},
        {"ABOUTLINE", "Corvane a simple mime.types editor"},
        {"ABOUTBY", "Written by the Corvane developers"},
        {"ABOUTFREE", "Free software, see the README"},
        {"ABOUTBASE", "Base GUI Halvek 0.7.4g"},
        {"ABOUTBASEBY", "by the Halvek authors"},
        {"OPENPHONE", "Open phone folder"},
        {"OTHERFOLDER", "Other folder\u2026"},
        {"PHONEFOLDER", "Phone folder"},
        {"NOPHONE", "No phone in this folder"},
        {"ROOTNOTKEPT", "Phone folder not kept for the next start"},
        {"EDITCHANGED", "The file type of the application in Edit changed meanwhile"},
        {"CHANGEDSINCE", "Another program changed the files since corvane's last change"},
        {"ROOTGONE", "The phone folder kept from the last time is not there"},
        {"VIEWNAME", "File type"},
        {"NOFOLLOW", "Changes made elsewhere show after a restart"},
        {"MAKEDEFAULT", "Make default"},
        {"DEFAULTWHICH", "Extension of the files it is to open"},
        {"DEFAULTMADE", "Opens these files now"},
        {"NODEFAULT", "Nothing to change"},
        {"DONEDEFAULT", "%1 opens with %2 now, type %3"},
        {"DETAILDEFAULT", "Only %1 lists %2"},
        {"STILLOPENS", "%1 still opens .%2 files: its type comes first"},
        {"OPENSNOW", "%1 opens .%2 files today"},
        {"CASEONLY", "%1 differs only in case from %2, already listed. Add it all the same?"},
        {"TABLEAPP", "Application"},
        {"TABLEWHERE", "Installed"},
        {"TABLEOPENED", "%1 (%2 opens them)"},
        {"EDITFOR", "For %1, type %2"},
};

void printRecoveryReport(const QString &report)
{
    if (!report.isEmpty())
        OutcomeReport::warn(report);
}

} // namespace

Halvek::Halvek(QWidget *parent, const char * /*name*/, unsigned int /*f*/)
    : ZKbMainWidget(ZHeader::MAINDISPLAY_HEADER, nullptr, "ZMainWidget", 0),
      association(PhoneFiles::hostAssociationDirectory())
{
    // Finishes or undoes a commit that an earlier run (or another editor)
    // left unfinished, so that the files read next are a pair that belongs
    // together.
    {
        QString report;
        association.recover(&report);
        printRecoveryReport(report);
    }

    {
        ZConfig config(corvaneConfigReadPath(getProgramDir()), false);
        if (config.status() == ZConfig::Unreadable || config.status() == ZConfig::TooLarge)
            unreadSettings << config.errorString();
        lngFile = config.readEntry(QStringLiteral("IDIOMA"), QStringLiteral("LEER"),
                                   QStringLiteral("espanol.lng"));
        loadLngFile(lngFile);
        CreateWindow(parent);
        if (auto *application = qobject_cast<ZApplication *>(qApp))
            application->showMainWidget(this);
        else
            show();
    }
    // A setting or language file that is there but cannot be read leaves
    // defaults in place; the user learns why.
    for (const QString &problem : std::as_const(unreadSettings)) {
        OutcomeReport::warn(problem);
        raiseNotice(text("UNREADABLE") + QLatin1String(": ")
                            + QFileInfo(problem.section(QLatin1Char(':'), 0, 0)).fileName(),
                    text("ERROR"));
    }
    if (!PhoneChooser::missingKeptRoot().isEmpty())
        raiseNotice(text("ROOTGONE") + QLatin1String(": ") + PhoneChooser::missingKeptRoot(),
                    text("ERROR"));
    noticeChangedSince();
    watchFiles();
}

Halvek::~Halvek() = default;

void Halvek::setFileLayer(PosixIo *io)
{
    fileLayer = io;
    association = Association(PhoneFiles::hostAssociationDirectory(), fileLayer);
}

QString Halvek::getProgramDir()
{
    programDir = QFile::decodeName(
            ProgramDir::of(QFile::encodeName(QCoreApplication::arguments().value(0))));
    return programDir;
}

void Halvek::loadLngFile(QString name)
{
    ZConfig lng(getProgramDir() + QLatin1String("lng/") + name, true);
    if (lng.status() == ZConfig::Unreadable || lng.status() == ZConfig::TooLarge)
        unreadSettings << lng.errorString();
    const QString group = QStringLiteral("LANGUAJE");
    texts.clear();
    for (const LanguageText &entry : languageTexts) {
        const QString value = lng.readEntry(group, QLatin1String(entry.key), QString());
        if (!value.isEmpty())
            texts.insert(entry.key, value);
    }
    // The framework's own words (its dialogs' and menus' soft keys) in the
    // same language; without them, the framework's own.
    ZTexts::setWord(ZTexts::Ok, texts.value("SK_OK"));
    ZTexts::setWord(ZTexts::Cancel, texts.value("SK_CANCEL"));
    ZTexts::setWord(ZTexts::Select, texts.value("SK_SELECT"));
    ZTexts::setWord(ZTexts::Back, texts.value("SK_BACK"));
}

QString Halvek::text(const char *key) const
{
    if (!key)
        return QString();
    const auto found = texts.constFind(key);
    if (found != texts.constEnd())
        return found.value();
    for (const LanguageText &entry : languageTexts) {
        if (qstrcmp(entry.key, key) == 0)
            return QString::fromUtf8(entry.english);
    }
    return QString();
}

void Halvek::CreateWindow(QWidget * /*parent*/)
{
    setMainWidgetTitle(QStringLiteral("Corvane"));
    setMainWidgetTitleIcon(QPixmap(getProgramDir() + QLatin1String("img/Corvane_usr.png")));

    auto *content = new ZWidget(this, nullptr, 0, 40);
    QFont font = QApplication::font();
    font.setPointSize(10);
    content->setFont(font);

    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    contentLayout = layout;
    createHeader(content, layout, font);
    createPanel(content, layout);

    setContentWidget(content);
    createSoftKeys();
}

void Halvek::createHeader(QWidget *content, QVBoxLayout *layout, const QFont &font)
{
    // The header's two lines, a larger name over a smaller subtitle, as two
    // plain-text labels: the same pixels as one rich-text label (whose
    // relative sizes +1 and -1 scale the font by 1.2 and 0.8), without a
    // text document to build and lay out.
    auto *header = new QVBoxLayout;
    header->setSpacing(0);
    layout->addLayout(header);
    auto headerLine = [&](const QString &text, qreal scale) {
        auto *line = new QLabel(text, content);
        headerSubtitle = line; // the last one made: the subtitle
        line->setTextFormat(Qt::PlainText);
        QFont lineFont = font;
        lineFont.setPointSizeF(font.pointSizeF() * scale);
        line->setFont(lineFont);
        line->setIndent(5);
        header->addWidget(line);
    };
    headerLine(QStringLiteral("Corvane"), 1.2);
    headerLine(text("HEADER"), 0.8);
    // Hidden unless the phone was chosen in the window or kept from a
    // choice: a root given with --root is the user's own knowledge.
    rootLine = new ZElidedLabel(content);
    rootLine->setObjectName(QStringLiteral("phoneRootLine"));
    {
        QFont lineFont = font;
        lineFont.setPointSizeF(font.pointSizeF() * 0.8);
        rootLine->setFont(lineFont);
    }
    // The header's indent; an elided label draws in its contents.
    rootLine->setContentsMargins(5, 0, 0, 0);
    rootLine->setText(ezxPhoneRoot());
    rootLine->setVisible(PhoneChooser::source() == PhoneChooser::Kept);
    header->addWidget(rootLine);
}

// The label, the list of applications and the view of the selected one's
// association, in a scroll panel under the header.
void Halvek::createPanel(QWidget *content, QVBoxLayout *layout)
{
    scrollPanel = new ZScrollPanel(content, nullptr, 0, 0);
    scrollPanel->resize(240, 320);
    layout->addWidget(scrollPanel);

    // The panel's children are made in it rather than in the window and
    // moved there: a move styles a widget, and the combo box's list, again.
    QWidget *inPanel = scrollPanel->childParent();
    appLabel = new ZLabel(text("MENUAPPS"), inPanel, "ZLabel", 0, 4);
    appLabel->setPreferredWidth(240);
    scrollPanel->addChild(appLabel, 10, 5);

    appCombo = new ZComboBox(inPanel, "ZComboBox", true);
    // Heard as its label and the application it holds, which the label
    // follows into another language.
    appLabel->setBuddy(appCombo);

    leercr();
    leerpr();

    // An item whose icon does not load shows the default picture, never the
    // icon of the item before it. The combo box reads an icon file when an
    // item naming it is first shown, once however many applications share it.
    appCombo->setItemSource(std::make_shared<AppItems>(apps),
                            QPixmap(ezxPhonePath(defaultItemPicture)));
    scrollPanel->addChild(appCombo, 10, 50);

    // What the selected application is associated with, read again after
    // every change; with no application listed, where they were looked for.
    // A ZLabel with a name is read as a labelled text, line by line.
    associationView = new ZLabel(QString(), inPanel);
    associationView->setObjectName(QStringLiteral("associationView"));
    associationView->setAccessibleName(text("VIEWNAME"));
    associationView->setTextFormat(Qt::PlainText);
    associationView->setWordWrap(true);
    associationView->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Tab reaches it, to be read line by line.
    associationView->setFocusPolicy(Qt::TabFocus);
    // Room for the longest view (no applications: the text and the two
    // registries' paths) without measuring the text at every change.
    associationView->setFixedSize(220, viewHeight);
    scrollPanel->addChild(associationView, 10, 85);
    connect(appCombo, &QComboBox::currentIndexChanged, this, &Halvek::showAssociation);
    connect(appCombo, &QComboBox::highlighted, this, &Halvek::showAssociation);
    // Made when the window is first wide enough for it: a phone never pays
    // for it.
    showAssociation();
    // The arrow keys choose the application from the start, as on the phone
    // where the list is the screen's only control.
    appCombo->setFocus();
}

void Halvek::createSoftKeys()
{
    // Made again with the keys in another language: the chooser of the old
    // keys goes before they do.
    delete phoneChooser;
    phoneChooser = nullptr;
    auto *softKey = new ZSoftKey(nullptr, this, this);
    auto *menu = new ZOptionsMenu(QRect(), softKey, nullptr, 0, 2);
    // Each entry names its icon's file, which the menu reads when it is
    // first opened: nothing of a closed menu is decoded at start.
    const QString img = getProgramDir() + QLatin1String("img/");
    const QString indent = QStringLiteral("  ");
    menu->insertItem(indent + text("ABOUT"), img + QLatin1String("about.png"), 0, 0);
    menu->insertSeparator(1, 1);
    menu->insertItem(indent + text("APLY"), img + QLatin1String("apply.png"), 2, 2);
    menu->insertItem(indent + text("EDIT"), img + QLatin1String("edit.png"), 3, 3);
    // Remove and Undo follow Edit, with ids after Exit's.
    menu->insertItem(indent + text("REMOVE"), img + QLatin1String("remove.png"), 7, 4);
    menu->insertItem(indent + text("UNDO"), img + QLatin1String("undo.png"), 8, 5);
    menu->insertItem(indent + text("MAKEDEFAULT"), img + QLatin1String("default.png"), 10, 6);
    menu->insertItem(indent + text("LANGUAJE"), img + QLatin1String("lang.png"), 4, 7);
    menu->insertItem(indent + text("PHONEFOLDER"), img + QLatin1String("phone.png"), 9, 8);
    menu->insertSeparator(5, 9);
    menu->insertItem(indent + text("EXIT"), img + QLatin1String("exit.png"), 6, 10);

    menu->connectItem(6, qApp, SLOT(quit()));
    menu->connectItem(4, this, SLOT(lngChoose()));
    menu->connectItem(2, this, SLOT(aplicarcambios()));
    menu->connectItem(3, this, SLOT(dialogo()));
    menu->connectItem(0, this, SLOT(about()));
    menu->connectItem(7, this, SLOT(removeExtension()));
    menu->connectItem(8, this, SLOT(undoLastChange()));
    menu->connectItem(10, this, SLOT(makeDefault()));

    softKey->setOptMenu(ZSoftKey::LEFT, menu);
    softKey->setText(ZSoftKey::LEFT, text("MENU"), 0);
    softKey->setText(ZSoftKey::RIGHT, text("EXIT"), 0);
    softKey->setClickedSlot(ZSoftKey::RIGHT, qApp, SLOT(quit()));
    setSoftKey(softKey);

    phoneChooser = new PhoneChooser(this, softKey, menu,
                                    {text("OPENPHONE"), text("OTHERFOLDER"), text("PHONEFOLDER"),
                                     text("NOPHONE"), text("ROOTNOTKEPT"), text("ERROR")});
    menu->connectItem(9, phoneChooser, SLOT(choose()));
    connect(phoneChooser, &PhoneChooser::chosen, this, &Halvek::usePhoneRoot);
    // A computer with no phone named and none found at the phone's paths.
    phoneChooser->offer(apps->isEmpty() && registryErrors.isEmpty()
                        && PhoneChooser::source() == PhoneChooser::None);
}

void Halvek::resizeEvent(QResizeEvent *event)
{
    ZKbMainWidget::resizeEvent(event);
    useTable(event->size().width() >= tableWidth);
}

void Halvek::useTable(bool wide)
{
    // The view's top, its phone height, and a margin.
    constexpr int panelHeight = 85 + viewHeight + 5;
    if (wide == (appTable && appTable->isVisible()))
        return;
    if (wide && !appTable) {
        appTable = new AppTable(scrollPanel->parentWidget());
        appTable->setWords({text("TABLEAPP"), text("TABLEWHERE"), text("VIEWTYPE"), text("VIEWEXT"),
                            text("VIEWCARD"), text("VIEWPHONE"), text("VIEWNONE"),
                            text("TABLEOPENED")});
        contentLayout->addWidget(appTable, 1);
        connect(appTable, &AppTable::chosen, appCombo, &QComboBox::setCurrentIndex);
    }
    // Wide, the panel keeps the label, the list and the view at their
    // phone heights above the table. The panel gives the window's growth
    // to its lowest child that may grow: none may then.
    for (QWidget *child :
         {static_cast<QWidget *>(appLabel), static_cast<QWidget *>(associationView)}) {
        QSizePolicy policy = child->sizePolicy();
        if (wide)
            child->setProperty("phonePolicy", int(policy.verticalPolicy()));
        policy.setVerticalPolicy(
                wide ? QSizePolicy::Fixed
                     : QSizePolicy::Policy(child->property("phonePolicy").toInt()));
        child->setSizePolicy(policy);
    }
    if (wide) {
        scrollPanel->setFixedHeight(panelHeight);
    } else {
        scrollPanel->setMinimumHeight(0);
        scrollPanel->setMaximumHeight(QWIDGETSIZE_MAX);
    }
    appTable->setVisible(wide);
    showAssociation();
}

QString Halvek::dialogFor() const
{
    if (!appTable || !appTable->isVisible() || !hasSelection())
        return QString();
    const QString type =
            claim.hasUsableType() ? OutcomeReport::shown(claim.type) : text("VIEWNONE");
    return QLatin1Char('\n')
            + OutcomeReport::filled(text("EDITFOR"),
                                    {AppRegistry::text(apps->name(appCombo->currentItem())), type});
}

void Halvek::retranslate()
{
    appLabel->setText(text("MENUAPPS"));
    if (appTable)
        appTable->setWords({text("TABLEAPP"), text("TABLEWHERE"), text("VIEWTYPE"), text("VIEWEXT"),
                            text("VIEWCARD"), text("VIEWPHONE"), text("VIEWNONE"),
                            text("TABLEOPENED")});
    associationView->setAccessibleName(text("VIEWNAME"));
    headerSubtitle->setText(text("HEADER"));
    showAssociation();
    // The menu that ran the chooser is still on the stack: the new one
    // replaces it once the event loop is back.
    QMetaObject::invokeMethod(this, &Halvek::createSoftKeys, Qt::QueuedConnection);
}

void Halvek::about()
{
    auto *dialog = new ZAboutDialog({text("ABOUT"), text("ABOUTLINE"), text("ABOUTBY"),
                                     text("ABOUTFREE"), text("ABOUTBASE"), text("ABOUTBASEBY")});
    dialog->exec();
    delete dialog;
}

// Nothing in the program opens the two file dialogs; the slots show what a
// caller would get back.
void Halvek::slot_fileOpenDlg()
{
    auto *dialog = new ZFileOpenDialog;
    if (dialog->exec() == 1) {
        auto *message = new ZMessageDlg(QStringLiteral("Title"),
                                        dialog->dirPath + QLatin1Char('\n') + dialog->fileName,
                                        ZMessageDlg::TypeOK, 0, this, "About", true, 0);
        message->exec();
        delete message;
    }
    delete dialog;
}

void Halvek::slot_fileSaveDlg()
{
    auto *dialog = new ZFileSaveDialog;
    const QString text = dialog->exec() == 1
            ? dialog->dirPath + QLatin1Char('\n') + dialog->fileName
            : QStringLiteral("Instruction: Rejected");
    auto *message = new ZMessageDlg(QStringLiteral("Title"), text, ZMessageDlg::TypeOK, 0, this,
                                    "About", true, 0);
    message->exec();
    delete message;
    delete dialog;
}

void Halvek::leercr()
{
    readRegistry(AppIndex::phoneRegistries().at(0));
}

void Halvek::leerpr()
{
    readRegistry(AppIndex::phoneRegistries().at(1));
}

void Halvek::readRegistry(const AppIndex::Registry &registry)
{
    QString error;
    switch (apps->addRegistry(registry, &error)) {
    case AppIndex::Read:
        break;
    case AppIndex::Missing:
        // The window names a missing registry only when it lists nothing;
        // here a user who sees an empty list on a computer learns that
        // --root is missing or wrong.
        OutcomeReport::warn(
                QStringLiteral("no registry at %1").arg(ezxPhonePath(registry.phonePath)));
        break;
    case AppIndex::Unreadable:
        OutcomeReport::warn(error);
        registryErrors.append(ezxPhonePath(registry.phonePath));
        break;
    }
}

// An application listed without an AppID cannot be looked up again: a claim
// written for it would never be found, and every Apply would add another.
bool Halvek::hasSelection() const
{
    const int current = appCombo ? appCombo->currentItem() : -1;
    return current >= 0 && current < apps->size() && !apps->appId(current).isEmpty();
}

QByteArray Halvek::selectedAppId() const
{
    return hasSelection() ? apps->appId(appCombo->currentItem()).toByteArray() : QByteArray();
}

void Halvek::checkusermime()
{
    // The claims file as it is now, by the commit's rule (a regular file,
    // read whole, links not followed, so that a FIFO put in its place cannot
    // block the window); an unreadable file finds no claim, and Apply then
    // refuses on its own reading.
    noteClaim(association.lookup(selectedAppId()));
}

void Halvek::noteClaim(const UserMime::Claim &found)
{
    mode = found.found ? 1 : 0;
    claim = found;
    // The log is a trace for whoever looks: a log that cannot be written
    // does not change the answer.
    const QByteArray log = QFile::encodeName(PhoneFiles::hostAssociationFile("log"));
    // A claim on the first line has no line above it to take a type from;
    // mimeKey then keeps what an earlier lookup left, and `claim` tells
    // Apply that it is not this application's type.
    if (!claim.found || claim.line == 0) {
        writeTraceFile(log, QByteArray());
        return;
    }
    mimeKey = QString::fromUtf8(claim.type);
    writeTraceFile(log, "descripcion" + claim.type + '\n');
}

ZNoticeDlg *Halvek::notice(const QString &first, const QString &second)
{
    auto *made = new ZNoticeDlg(1, 3000, first, second, this, "z", true, 0);
    // The second text is the outcome, which a screen reader says first.
    made->setOutcomeText(1);
    return made;
}

void Halvek::raiseNotice(const QString &first, const QString &second)
{
    notice(first, second)->show();
}

void Halvek::report(const OutcomeReport::Words &said)
{
    for (const QString &note : said.notes)
        OutcomeReport::warn(note);
    if ((said.failed || said.status == OutcomeReport::Unconfirmed) && !said.line.isEmpty())
        OutcomeReport::warn(said.line);
    QString first = text(said.first);
    if (!said.firstValue.isEmpty())
        first += QLatin1String(": ") + said.firstValue;
    ZNoticeDlg *shown = notice(first, said.failed ? text("ERROR") : text("OK"));
    shown->setDetail(OutcomeReport::filled(text(said.detail), said.detailValues));
    shown->show();
}

OutcomeReport::Subject Halvek::subject(bool newType) const
{
    OutcomeReport::Subject about;
    if (hasSelection())
        about.app = AppRegistry::text(apps->name(appCombo->currentItem()));
    about.appId = selectedAppId();
    about.extension = TypedWord::fileBytes(extension);
    about.newType = newType;
    about.directory = PhoneFiles::hostAssociationDirectory();
    return about;
}

void Halvek::dialogo()
{
    // With no application listed there is nothing to ask about.
    if (!hasSelection()) {
        report(OutcomeReport::noApplication());
        return;
    }
    checkusermime();
    extension = QString();
    description = QString();
    editedAppId = selectedAppId();
    editedClaim = claim;
    // Answers that cannot stand in the files (see TypedWord) count as none,
    // so the notices below say what is missing, and why.
    TypedWord::Fault descriptionFault = TypedWord::NoWord;
    TypedWord::Fault extensionFault = TypedWord::NoWord;
    // A wide window's dialogs say whom they are for: the list may be far
    // from them.
    const QString forWhom = dialogFor();
    if (mode == 0) {
        ZSingleCaptureDlg askDescription(text("DESCRIPTION"), text("INGDES") + forWhom, 0, nullptr,
                                         "dlgq", true, 0, 0);
        if (askDescription.exec())
            descriptionFault = TypedWord::judge(askDescription.getResultText(),
                                                TypedWord::Description, &description);
    }
    ZSingleCaptureDlg askExtension(text("EXTENSION"),
                                   (mode == 0 ? text("INGEXT") : text("NEWEXT")) + forWhom, 0,
                                   nullptr, "dlg", true, 0, 0);
    if (askExtension.exec())
        extensionFault =
                TypedWord::judge(askExtension.getResultText(), TypedWord::Extension, &extension);
    const QByteArray type = Association::typeOf(claim, TypedWord::fileBytes(description));
    const bool descriptionMissing = mode == 0 && description.isEmpty();
    const OutcomeReport::Words said =
            OutcomeReport::edited(subject(mode == 0), type, descriptionMissing, extension.isEmpty(),
                                  descriptionMissing ? descriptionFault : extensionFault);
    // Only answers Apply can write wait for it.
    editWaiting = said.status == OutcomeReport::Done;
    report(said);
    showAssociation();
}

bool Halvek::confirmElsewhere(const QByteArray &otherType)
{
    QString asked = text("ELSEWHERE") + QLatin1String("\n\n") + QString::fromUtf8(otherType)
            + QLatin1String(": ") + extension;
    const QString opener = openerName(TypedWord::fileBytes(extension), QByteArray());
    if (!opener.isEmpty())
        asked += QLatin1Char('\n') + OutcomeReport::filled(text("OPENSNOW"), {opener, extension});
    ZMessageDlg question(text("APLY"), asked, ZMessageDlg::TypeConfirm, 0, this, "elsewhere", true,
                         0);
    return question.exec() != 0;
}

bool Halvek::confirmCaseTwin(const QByteArray &listed)
{
    ZMessageDlg question(
            text("APLY"),
            OutcomeReport::filled(text("CASEONLY"), {extension, OutcomeReport::shown(listed)}),
            ZMessageDlg::TypeConfirm, 0, this, "caseonly", true, 0);
    return question.exec() != 0;
}

QString Halvek::openerName(QByteArrayView extension, QByteArrayView ownType)
{
    return OutcomeReport::openerName(association.openerOf(extension), ownType, *apps);
}

void Halvek::aplicarcambios()
{
    if (!hasSelection()) {
        report(OutcomeReport::noApplication());
        return;
    }
    // One reading decides: the files that say whether the application has a
    // type are the files the copies are made from.
    QString error;
    QString report;
    const bool readable = association.read(&error, &report);
    printRecoveryReport(report);
    if (!readable) {
        Association::Result unread;
        unread.reason = error;
        unread.cause = Commit::Unreadable;
        unread.error = association.lastReadError();
        this->report(OutcomeReport::of(OutcomeReport::Apply, unread, subject()));
        return;
    }
    const Association::Addition plan = association.planAddition(
            selectedAppId(), TypedWord::fileBytes(description), TypedWord::fileBytes(extension));
    noteClaim(plan.claim);
    // Between plan and commit the user is asked what only the user can
    // decide: an extension another type lists, or one that differs only in
    // case from a listed one, most likely a slip (the phone may tell them
    // apart).
    const bool confirmed = plan.committable()
            || (plan.verdict.outcome == Association::ListedElsewhere
                && confirmElsewhere(plan.verdict.type));
    if (!confirmed
        || (!plan.verdict.caseTwin.isEmpty() && !confirmCaseTwin(plan.verdict.caseTwin))) {
        association.discard();
        if (!plan.committable(true))
            this->report(
                    OutcomeReport::of(OutcomeReport::Apply, plan.verdict, subject(plan.newType())));
        return;
    }
    editWaiting = false;
    const Association::Result applied = association.commitAddition(plan);
    OutcomeReport::Subject about = subject(plan.newType());
    if (applied.outcome == Association::Written)
        about.opener = openerName(TypedWord::fileBytes(extension), applied.type);
    this->report(OutcomeReport::of(OutcomeReport::Apply, applied, about));
    showAssociation();
}

void Halvek::makeDefault()
{
    if (!hasSelection()) {
        report(OutcomeReport::noApplication());
        return;
    }
    claim = association.lookup(selectedAppId());
    ZSingleCaptureDlg ask(text("MAKEDEFAULT"), text("DEFAULTWHICH") + dialogFor(), 0, nullptr,
                          "default", true, 0, 0);
    if (!ask.exec())
        return;
    OutcomeReport::Subject about = subject();
    QString typed;
    const TypedWord::Fault fault =
            TypedWord::judge(ask.getResultText(), TypedWord::Extension, &typed);
    about.extension = TypedWord::fileBytes(typed);
    if (about.extension.isEmpty()) {
        report(OutcomeReport::edited(about, QByteArray(), false, true, fault));
        return;
    }
    const Association::Result result = association.makeDefault(selectedAppId(), about.extension);
    report(OutcomeReport::of(OutcomeReport::MakeDefault, result, about));
    showAssociation();
}

void Halvek::showAssociation()
{
    if (!associationView)
        return;
    QStringList lines;
    if (apps->isEmpty()) {
        lines << text("NOAPPS") << ezxPhonePath(PhoneFiles::cardRegistry())
              << ezxPhonePath(PhoneFiles::phoneRegistry());
    } else if (hasSelection()) {
        const int current = appCombo->currentItem();
        const Association::View view = association.view(apps->appId(current));
        if (!view.readable) {
            lines << text("UNREADABLE") + QLatin1String(": ") + view.unreadableFile;
        } else if (!view.claim.hasUsableType()) {
            lines << text("VIEWNONE");
        } else {
            lines << text("VIEWTYPE") + QLatin1String(": ") + QString::fromUtf8(view.claim.type);
            QStringList listed;
            for (const QByteArray &extension : view.extensions)
                listed << QString::fromUtf8(extension);
            lines << text("VIEWEXT") + QLatin1String(": ")
                            + (listed.isEmpty() ? QStringLiteral("-")
                                                : listed.join(QLatin1Char(' ')));
        }
        lines << (apps->source(current) == AppRegistry::Card ? text("VIEWCARD")
                                                             : text("VIEWPHONE"));
        // What Apply would write for the application selected now: Apply
        // decides on the selection it finds, so the line follows the list.
        const bool newType = view.readable && !view.claim.found;
        const QByteArray typedDescription = TypedWord::fileBytes(description);
        const QByteArray typedExtension = TypedWord::fileBytes(extension);
        const bool fits = Association::answersFit(view.claim, typedDescription, typedExtension)
                && (newType || view.claim.hasUsableType())
                && !view.extensions.contains(typedExtension);
        if (fits) {
            const OutcomeReport::Words pending = OutcomeReport::pending(
                    subject(newType), Association::typeOf(view.claim, typedDescription));
            lines << OutcomeReport::filled(text(pending.detail), pending.detailValues);
        }
    }
    for (const QString &registry : std::as_const(registryErrors))
        lines << text("UNREADABLE") + QLatin1String(": ") + registry;
    associationView->setText(lines.join(QLatin1Char('\n')));
    if (appTable && appTable->isVisible()) {
        QString error;
        if (association.peek(&error))
            appTable->fill(*apps, association.claimsBytes(), association.typesBytes());
        association.discard();
        appTable->follow(appCombo->currentItem());
    }
}

void Halvek::removeExtension()
{
    if (!hasSelection()) {
        report(OutcomeReport::noApplication());
        return;
    }
    const QByteArray appId = selectedAppId();
    const Association::View view = association.view(appId);
    if (!view.readable) {
        Association::Result unread;
        unread.reason = view.reason;
        unread.cause = Commit::Unreadable;
        unread.error = association.lastReadError();
        report(OutcomeReport::of(OutcomeReport::Remove, unread, subject()));
        return;
    }
    if (view.extensions.isEmpty()) {
        Association::Result none;
        none.outcome = Association::NoType;
        report(OutcomeReport::of(OutcomeReport::Remove, none, subject()));
        return;
    }
    QStringList choices;
    for (const QByteArray &extension : view.extensions) {
        if (!choices.contains(QString::fromUtf8(extension)))
            choices << QString::fromUtf8(extension);
    }
    claim = view.claim;
    ZSingleSelectDlg dialog(text("REMOVE"), text("REMOVEWHICH") + dialogFor(), this, "remove", true,
                            0, 0);
    dialog.addItemsList(choices);
    dialog.setCheckedItemIndex(0);
    const int index = dialog.exec() ? dialog.getCheckedItemIndex() : -1;
    if (index < 0 || index >= choices.size())
        return;
    Association::Result result = association.remove(appId, choices.at(index).toUtf8());
    if (result.type.isEmpty())
        result.type = view.claim.type;
    OutcomeReport::Subject about = subject();
    about.extension = choices.at(index).toUtf8();
    // Another program may have taken it off meanwhile: NotListed or NoType.
    report(OutcomeReport::of(OutcomeReport::Remove, result, about));
    showAssociation();
}

void Halvek::undoLastChange()
{
    const Association::Result result = association.undo();
    OutcomeReport::Words said = OutcomeReport::of(OutcomeReport::Undo, result, subject());
    // Nothing to undo is no failure, but its reason (a record that could
    // not be read, say) is still worth a line.
    if (result.outcome == Association::NothingToUndo && !result.reason.isEmpty())
        OutcomeReport::warn(result.reason);
    report(said);
    showAssociation();
}

void Halvek::getLngList()
{
    DIR *dir = ::opendir(QFile::encodeName(getProgramDir() + QLatin1String("lng")).constData());
    if (!dir)
        return;
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name.contains(".lng"))
            lngFiles.append(QString::fromUtf8(name));
    }
    ::closedir(dir);
}

void Halvek::lngChoose()
{
    if (!lngListLoaded)
        getLngList();
    auto *dialog = new ZSingleSelectDlg(text("CHOOSE"), text("LANGUAJE"), this, "ZSingleSelectDlg",
                                        true, 0, 0);
    // Each language by the name its file gives itself, else by the file's
    // name; the one in use is highlighted, so that OK at once keeps it.
    QStringList names;
    for (const QString &file : std::as_const(lngFiles)) {
        ZConfig lng(getProgramDir() + QLatin1String("lng/") + file, true);
        const QString name =
                lng.readEntry(QStringLiteral("LANGUAJE"), QStringLiteral("NAME"), QString());
        names << (name.isEmpty() ? file : name);
    }
    dialog->addItemsList(names);
    dialog->setCheckedItemIndex(lngFiles.indexOf(lngFile));
    // Only a language actually picked is stored: a cancel, an empty list or
    // no selected entry leave the setting as it was.
    int index = -1;
    if (dialog->exec())
        index = dialog->getCheckedItemIndex();
    // A language file that cannot be read would blank every text: it is
    // not taken, and the setting stays.
    if (index >= 0 && index < lngFiles.size()) {
        ZConfig chosen(getProgramDir() + QLatin1String("lng/") + lngFiles.at(index), true);
        if (chosen.status() == ZConfig::Unreadable || chosen.status() == ZConfig::TooLarge) {
            OutcomeReport::Words unread;
            unread.first = "LANGUAJE";
            unread.firstValue = lngFiles.at(index);
            unread.failed = true;
            unread.detail = chosen.status() == ZConfig::TooLarge ? "WHYTOOLARGE" : "WHYUNREADABLE";
            unread.line = chosen.errorString();
            report(unread);
            index = -1;
        }
    }
    if (index >= 0 && index < lngFiles.size()) {
        ZConfig config(corvaneConfigWritePath(getProgramDir()), false);
        config.writeEntry(QStringLiteral("IDIOMA"), QStringLiteral("LEER"), lngFiles.at(index));
        if (config.flush()) {
            // The open window takes the language at once; the setting keeps
            // it for the next start.
            lngFile = lngFiles.at(index);
            loadLngFile(lngFile);
            retranslate();
        } else {
            OutcomeReport::Words unsaved;
            unsaved.first = "LANGUAJE";
            unsaved.failed = true;
            unsaved.detail = "WHYOTHER";
            unsaved.line = QStringLiteral("language not saved: %1").arg(config.errorString());
            report(unsaved);
        }
    }
    lngListLoaded = true;
    delete dialog;
}

void Halvek::reloadApplications()
{
    const QByteArray selected = selectedAppId();
    // A new index: the combo box drops the old one with its source.
    apps = std::make_shared<AppIndex>();
    registryErrors.clear();
    leercr();
    leerpr();
    {
        // The view is read once, for the selection kept, not for each step.
        const QSignalBlocker quiet(appCombo);
        appCombo->clear();
        appCombo->setItemSource(std::make_shared<AppItems>(apps),
                                QPixmap(ezxPhonePath(defaultItemPicture)));
        for (qsizetype i = 0; !selected.isEmpty() && i < apps->size(); ++i) {
            if (apps->appId(i) == selected) {
                appCombo->setCurrentIndex(int(i));
                break;
            }
        }
    }
    showAssociation();
}

void Halvek::watchFiles()
{
    if (!fileWatcher) {
        fileWatcher = new PhoneFileWatcher(this);
        connect(fileWatcher, &PhoneFileWatcher::changed, this, &Halvek::followFiles);
        // Everything else works on; the user is told what is missed.
        connect(fileWatcher, &PhoneFileWatcher::cannotFollow, this,
                [this] { raiseNotice(text("NOFOLLOW"), text("ERROR")); });
    }
    fileWatcher->watch({PhoneFiles::hostAssociationFile("UserMime"),
                        PhoneFiles::hostAssociationFile("mime.types"),
                        ezxPhonePath(PhoneFiles::phoneRegistry()),
                        ezxPhonePath(PhoneFiles::cardRegistry())});
}

void Halvek::noticeChangedSince()
{
    QString file;
    if (!association.changedSinceLastChange(&file))
        return;
    OutcomeReport::warn(
            QStringLiteral("%1 changed by another program since the last change").arg(file));
    raiseNotice(text("CHANGEDSINCE"), text("OK"));
}

void Halvek::usePhoneRoot(const QString &dir)
{
    ezxSetPhoneRoot(dir);
    // The new phone's files through the same file layer as the old one's.
    association = Association(PhoneFiles::hostAssociationDirectory(), fileLayer);
    QString report;
    association.recover(&report);
    printRecoveryReport(report);
    editWaiting = false;
    reloadApplications();
    rootLine->setText(ezxPhoneRoot());
    rootLine->show();
    phoneChooser->offer(false);
    noticeChangedSince();
    watchFiles();
}

void Halvek::followFiles(const QStringList &files)
{
    // The list is made again only for a registry: a long list is not
    // rebuilt for every change of the pair, corvane's own commits included.
    if (files.contains(ezxPhonePath(PhoneFiles::phoneRegistry()))
        || files.contains(ezxPhonePath(PhoneFiles::cardRegistry())))
        reloadApplications();
    else
        showAssociation();
    if (!editWaiting)
        return;
    const UserMime::Claim now = association.lookup(editedAppId);
    if (now.found != editedClaim.found || now.type != editedClaim.type) {
        editWaiting = false;
        raiseNotice(text("EDITCHANGED"), text("ERROR"));
    }
}
