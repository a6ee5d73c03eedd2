#include "halvek.h"

#include "ZAboutDlg.h"
#include "ZFileDlg.h"
#include "appregistry.h"
#include "configpath.h"
#include "commit.h"
#include "mimetypes.h"
#include "phoneroot.h"
#include "posixio.h"
#include "zapplication.h"
#include "zcombobox.h"
#include "zconfig.h"
#include "zlabel.h"
#include "zmessagedlg.h"
#include "znoticedlg.h"
#include "zoptionsmenu.h"
#include "zscrollpanel.h"
#include "zsinglecapturedlg.h"
#include "zsingleselectdlg.h"
#include "zsoftkey.h"
#include "zwidget.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

#include <cstdio>
#include <dirent.h>

namespace {

// The application manager's files, as phone paths; every use maps them
// below the phone root.
const QString cardRegistry = QStringLiteral("/mmc/mmca1/.system/java/CardRegistry");
const QString phoneRegistry = QStringLiteral("/ezxlocal/download/appwrite/am/UserRegistry");
const QString associationDir = QStringLiteral("/ezxlocal/download/appwrite/am/");
const QString defaultItemPicture =
        QStringLiteral("/ezxlocal/download/mystuff/.system/QTDownLoad/Corvane/Corvane_usr.png");

QString associationFile(const char *name)
{
    return ezxPhonePath(associationDir + QLatin1String(name));
}

// Finishes or undoes a commit that an earlier run (or another editor) left
// unfinished, so that the files read next are a pair that belongs together.
void recoverAssociationFiles()
{
    QString report;
    Commit(ezxPhonePath(associationDir)).recover(&report);
    if (!report.isEmpty())
        std::fprintf(stderr, "corvane: %s\n", report.toLocal8Bit().constData());
}

// An answer is written into a line of mime.types; pasted text can carry
// line breaks, which would split that line. Such an answer counts as none.
QString oneLine(const QString &answer)
{
    return answer.contains(QLatin1Char('\n')) || answer.contains(QLatin1Char('\r')) ? QString() : answer;
}

void traceLine(const QString &text)
{
    std::fputs(text.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace

Halvek::Halvek(QWidget *parent, const char * /*name*/, unsigned int /*f*/)
    : ZKbMainWidget(ZHeader::MAINDISPLAY_HEADER, nullptr, "ZMainWidget", 0)
{
    recoverAssociationFiles();
    lngListLoaded = false;
    extension = QString();
    description = QString();
    mimeKey = QString();
    noticeDlg = nullptr;
    mode = 0;

    {
        ZConfig config(corvaneConfigReadPath(getProgramDir()), false);
        lngFile = config.readEntry(QStringLiteral("IDIOMA"), QStringLiteral("LEER"),
                                   QStringLiteral("espanol.lng"));
        loadLngFile(lngFile);
        CreateWindow(parent);
        if (auto *application = qobject_cast<ZApplication *>(qApp))
            application->showMainWidget(this);
        else
            show();
    }
}

Halvek::~Halvek() = default;

QString Halvek::programDirOf(const QString &argv0)
{
    return argv0.left(argv0.lastIndexOf(QLatin1Char('/')) + 1);
}

QString Halvek::getProgramDir()
{
    programDir = programDirOf(QCoreApplication::arguments().value(0));
    return programDir;
}

void Halvek::loadLngFile(QString name)
{
    ZConfig lng(getProgramDir() + QLatin1String("lng/") + name, true);
    const QString group = QStringLiteral("LANGUAJE");
    auto text = [&](const char *key) { return lng.readEntry(group, QLatin1String(key), QString()); };
    txtExit = text("EXIT");
    txtMenuApps = text("MENUAPPS");
    txtLanguage = text("LANGUAJE");
    txtApply = text("APLY");
    txtEdit = text("EDIT");
    txtChoose = text("CHOOSE");
    txtAbout = text("ABOUT");
    txtDescription = text("DESCRIPTION");
    txtExtension = text("EXTENSION");
    txtOk = text("OK");
    txtError = text("ERROR");
    txtWrite = text("WRITE");
    txtNoAso = text("NOASO");
    txtNewExt = text("NEWEXT");
    txtNoExt = text("NOEXT");
    txtNew = text("NEW");
    txtIngDes = text("INGDES");
    txtNoDes = text("NODES");
    txtIngExt = text("INGEXT");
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

    // The header's two lines, a larger name over a smaller subtitle, as two
    // plain-text labels: the same pixels as one rich-text label (whose
    // relative sizes +1 and -1 scale the font by 1.2 and 0.8), without a
    // text document to build and lay out.
    auto *header = new QVBoxLayout;
    header->setSpacing(0);
    layout->addLayout(header);
    auto headerLine = [&](const QString &text, qreal scale) {
        auto *line = new QLabel(text, content);
        line->setTextFormat(Qt::PlainText);
        QFont lineFont = font;
        lineFont.setPointSizeF(font.pointSizeF() * scale);
        line->setFont(lineFont);
        line->setIndent(5);
        header->addWidget(line);
    };
    headerLine(QStringLiteral("Corvane"), 1.2);
    headerLine(QStringLiteral("mime.types editor"), 0.8);

    scrollPanel = new ZScrollPanel(content, nullptr, 0, 0);
    scrollPanel->resize(240, 320);
    layout->addWidget(scrollPanel);

    appLabel = new ZLabel(txtMenuApps, this, "ZLabel", 0, 4);
    appLabel->setPreferredWidth(240);
    scrollPanel->addChild(appLabel, 10, 5);

    appCombo = new ZComboBox(this, "ZComboBox", true);

    leercr();
    leerpr();

    // An item whose icon does not load shows the default picture, never the
    // icon of the item before it. The combo box reads an icon file when an
    // item naming it is first shown, once however many applications share it.
    const QPixmap defaultPicture(ezxPhonePath(defaultItemPicture));
    for (int i = 0; i < appNames.size(); ++i) {
        appCombo->insertItem(appIcons.at(i), defaultPicture, appNames.at(i), i);
    }
    scrollPanel->addChild(appCombo, 10, 50);
    // The arrow keys choose the application from the start, as on the phone
    // where the list is the screen's only control.
    appCombo->setFocus();

    setContentWidget(content);

    auto *softKey = new ZSoftKey(nullptr, this, this);
    auto *menu = new ZOptionsMenu(QRect(), softKey, nullptr, 0, 2);
    const QString dir = getProgramDir();
    const QString indent = QStringLiteral("  ");
    QPixmap icon(dir + QLatin1String("img/about.png"));
    menu->insertItem(indent + txtAbout, nullptr, &icon, true, 0, 0);
    menu->insertSeparator(1, 1);
    icon.load(dir + QLatin1String("img/apply.png"));
    menu->insertItem(indent + txtApply, nullptr, &icon, true, 2, 2);
    icon.load(dir + QLatin1String("img/edit.png"));
    menu->insertItem(indent + txtEdit, nullptr, &icon, true, 3, 3);
    icon.load(dir + QLatin1String("img/lang.png"));
    menu->insertItem(indent + txtLanguage, nullptr, &icon, true, 4, 4);
    icon.load(dir + QLatin1String("img/exit.png"));
    menu->insertSeparator(5, 5);
    menu->insertItem(indent + txtExit, nullptr, &icon, true, 6, 6);

    menu->connectItem(6, qApp, SLOT(quit()));
    menu->connectItem(4, this, SLOT(lngChoose()));
    menu->connectItem(2, this, SLOT(aplicarcambios()));
    menu->connectItem(3, this, SLOT(dialogo()));
    menu->connectItem(0, this, SLOT(about()));

    softKey->setOptMenu(ZSoftKey::LEFT, menu);
    softKey->setText(ZSoftKey::LEFT, QStringLiteral("Menu"), 0);
    softKey->setText(ZSoftKey::RIGHT, txtExit, 0);
    softKey->setClickedSlot(ZSoftKey::RIGHT, qApp, SLOT(quit()));
    setSoftKey(softKey);
}

void Halvek::about()
{
    auto *dialog = new ZAboutDialog;
    dialog->exec();
    delete dialog;

    // Trace of the icon paths of the first ten applications.
    for (int i = 0; i < appIcons.size() && i < 10; ++i)
        traceLine(appIcons[i]);
}

// Nothing in the program opens the two file dialogs; the slots show what a
// caller would get back.
void Halvek::slot_fileOpenDlg()
{
    auto *dialog = new ZFileOpenDialog;
    if (dialog->exec() == 1) {
        auto *message = new ZMessageDlg(QStringLiteral("Title"), dialog->dirPath + QLatin1Char('\n') + dialog->fileName,
                                        ZMessageDlg::TypeOK, 0, this, "About", true, 0);
        message->exec();
        delete message;
    }
    delete dialog;
}

void Halvek::slot_fileSaveDlg()
{
    auto *dialog = new ZFileSaveDialog;
    const QString text = dialog->exec() == 1 ? dialog->dirPath + QLatin1Char('\n') + dialog->fileName
                                             : QStringLiteral("Instruction: Rejected");
    auto *message = new ZMessageDlg(QStringLiteral("Title"), text, ZMessageDlg::TypeOK, 0, this, "About", true, 0);
    message->exec();
    delete message;
    delete dialog;
}

namespace {
void appendApps(const QString &path, AppRegistry::Source source, QStringList *ids,
                QStringList *names, QStringList *icons)
{
    const QString hostPath = ezxPhonePath(path);
    // The window says nothing of a missing registry; a user who sees an
    // empty list on a computer learns here that --root is missing or wrong.
    if (!QFileInfo::exists(hostPath))
        std::fprintf(stderr, "corvane: no registry at %s\n", QFile::encodeName(hostPath).constData());
    const QList<RegisteredApp> apps = AppRegistry::readFile(hostPath, source);
    for (const RegisteredApp &app : apps) {
        ids->append(app.appId);
        names->append(app.name);
        icons->append(app.icon);
    }
}
} // namespace

void Halvek::leercr()
{
    appendApps(cardRegistry, AppRegistry::Card, &appIds, &appNames, &appIcons);
}

void Halvek::leerpr()
{
    appendApps(phoneRegistry, AppRegistry::Phone, &appIds, &appNames, &appIcons);
}

// An application listed without an AppID cannot be looked up again: a claim
// written for it would never be found, and every Apply would add another.
bool Halvek::hasSelection() const
{
    const int current = appCombo ? appCombo->currentItem() : -1;
    return current >= 0 && current < appIds.size() && !appIds.at(current).isEmpty();
}

QString Halvek::selectedAppId() const
{
    return hasSelection() ? appIds.at(appCombo->currentItem()) : QString();
}

void Halvek::checkusermime()
{
    mode = 0;
    claim = UserMime::Claim();
    // The log is a trace for whoever looks: a log that cannot be written
    // does not change the answer.
    const QByteArray log = QFile::encodeName(associationFile("log"));
    writeTraceFile(log, QByteArray());

    // Read by the same rule as the commit reads it (a regular file, read
    // whole, links not followed), so that Edit and Apply agree and a FIFO
    // put in its place cannot block the window. An unreadable file finds
    // no claim; Apply then refuses to replace it.
    QByteArray userMime;
    Commit::Fingerprint seen;
    QString unread;
    if (Commit(ezxPhonePath(associationDir)).readLive("UserMime", &userMime, &seen, &unread))
        claim = UserMime::findClaim(userMime, selectedAppId().toUtf8());
    if (claim.found)
        mode = 1;
    // A claim on the first line has no line above it to take a type from;
    // mimeKey then keeps what an earlier lookup left, and `claim` tells the
    // writers that it is not this application's type.
    if (!claim.found || claim.line == 0)
        return;
    mimeKey = QString::fromUtf8(claim.type);
    writeTraceFile(log, "descripcion" + claim.type + '\n');
}

void Halvek::editusermime()
{
    checkusermime();
    if (mode != 0)
        return;
    userCopy = PendingCopy();
    QByteArray live;
    QString error;
    if (!Commit(ezxPhonePath(associationDir)).readLive("UserMime", &live, &userCopy.base,
                                                       &error)) {
        failWrite(error);
        return;
    }
    userCopy.content = UserMime::addClaim(live, MimeTypes::typeFor(description.toUtf8()),
                                          selectedAppId().toUtf8());
    userCopy.ready = true;
}

void Halvek::editmime()
{
    checkusermime();
    mimeCopy = PendingCopy();
    if (mode == 1 && !claim.hasUsableType()) {
        // Without a header above the claim there is no type to extend:
        // mimeKey would be empty (matching every line) or another type's.
        failWrite(QStringLiteral("%1: the claim of %2 on line %3 names no usable type")
                          .arg(associationFile("UserMime"), selectedAppId())
                          .arg(claim.line + 1));
        return;
    }
    QByteArray live;
    QString error;
    if (!Commit(ezxPhonePath(associationDir)).readLive("mime.types", &live, &mimeCopy.base,
                                                       &error)) {
        failWrite(error);
        return;
    }
    if (mode == 1)
        mimeCopy.content = MimeTypes::addExtension(live, claim.type, extension.toUtf8());
    else
        mimeCopy.content = MimeTypes::addType(live, MimeTypes::typeFor(description.toUtf8()),
                                              extension.toUtf8());
    mimeCopy.ready = true;
}

void Halvek::failWrite(const QString &reason)
{
    if (writeError.isEmpty())
        writeError = reason;
}

bool Halvek::commit(bool withClaims)
{
    if (writeError.isEmpty() && (!mimeCopy.ready || (withClaims && !userCopy.ready)))
        writeError = QStringLiteral("no copy of the association files was made");
    if (writeError.isEmpty()) {
        // The pair is replaced together (see Commit). mime.types still goes
        // first: should another process change the claims file while an
        // interrupted commit waits for recovery, the pair can only be half
        // completed, and a type line without a claim is the harmless half:
        // the application still has no association, and the next Apply
        // writes the claim. A claim on a type without a line would never
        // get one, since the claim makes Apply only extend lines that exist.
        QList<Commit::Change> changes;
        changes.append({"mime.types", "tempmime", mimeCopy.base, mimeCopy.content});
        if (withClaims)
            changes.append({"UserMime", "tempuser", userCopy.base, userCopy.content});
        // Success is reported only for a commit that is complete on disk; a
        // decided but unconfirmed one is completed by the next recovery.
        QString error;
        if (Commit(ezxPhonePath(associationDir)).commit(changes, &error) != Commit::Committed)
            writeError = error;
    }
    userCopy = PendingCopy();
    mimeCopy = PendingCopy();
    return writeError.isEmpty();
}

void Halvek::limpiar()
{
    commit(true);
}

void Halvek::limpiaraso()
{
    commit(false);
}

void Halvek::raiseNotice(const QString &first, const QString &second)
{
    noticeDlg = new ZNoticeDlg(1, 3000, first, second, this, "z", true, 0);
    noticeDlg->show();
    noticeDlg = nullptr;
}

void Halvek::dialogo()
{
    // With no application listed there is nothing to ask about.
    if (!hasSelection()) {
        raiseNotice(txtNoAso, txtError);
        return;
    }
    checkusermime();
    extension = QString();
    description = QString();
    if (mode == 0) {
        ZSingleCaptureDlg askDescription(txtDescription, txtIngDes, 0, nullptr, "dlgq", true, 0, 0);
        if (askDescription.exec())
            description = askDescription.getResultText();
        // The description becomes a type name, which ends at the first blank
        // in mime.types but not in the claims file's header: a description
        // with a blank would name two different types.
        if (!description.isEmpty() && !MimeTypes::isTypeName(description.toUtf8()))
            description = QString();
        ZSingleCaptureDlg askExtension(txtExtension, txtIngExt, 0, nullptr, "dlg", true, 0, 0);
        if (askExtension.exec())
            extension = oneLine(askExtension.getResultText());
        if (!description.isEmpty() && !extension.isEmpty())
            raiseNotice(txtNew, txtOk);
        else if (description.isEmpty())
            raiseNotice(txtNoDes, txtError);
        else
            raiseNotice(txtNoExt, txtError);
    } else {
        ZSingleCaptureDlg askExtension(txtExtension, txtNewExt, 0, nullptr, "dlg", true, 0, 0);
        if (askExtension.exec())
            extension = oneLine(askExtension.getResultText());
        if (!extension.isEmpty())
            raiseNotice(txtNewExt, txtOk);
        else
            raiseNotice(txtNoExt, txtError);
    }
}

void Halvek::aplicarcambios()
{
    if (!hasSelection()) {
        raiseNotice(txtNoAso, txtError);
        return;
    }
    recoverAssociationFiles();
    checkusermime();
    writeError = QString();
    bool written;
    if (mode == 0 && !description.isEmpty() && !extension.isEmpty()) {
        editusermime();
        editmime();
        limpiar();
        written = writeError.isEmpty();
    } else if (mode == 1 && !extension.isEmpty()) {
        editmime();
        limpiaraso();
        written = writeError.isEmpty();
    } else {
        raiseNotice(txtNoAso, txtError);
        return;
    }
    if (written) {
        raiseNotice(txtWrite, txtOk);
    } else {
        std::fprintf(stderr, "corvane: Apply failed: %s\n", writeError.toLocal8Bit().constData());
        raiseNotice(txtWrite, txtError);
    }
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
    auto *dialog = new ZSingleSelectDlg(txtChoose, txtLanguage, this, "ZSingleSelectDlg", true, 0, 0);
    for (const QString &file : std::as_const(lngFiles))
        traceLine(file);
    dialog->addItemsList(lngFiles);
    // Only a language actually picked is stored: a cancel, an empty list or
    // no selected entry leave the setting as it was.
    int index = -1;
    if (dialog->exec())
        index = dialog->getCheckedItemIndex();
    if (index >= 0 && index < lngFiles.size()) {
        ZConfig config(corvaneConfigWritePath(getProgramDir()), false);
        config.writeEntry(QStringLiteral("IDIOMA"), QStringLiteral("LEER"), lngFiles.at(index));
        if (!config.flush()) {
            std::fprintf(stderr, "corvane: language not saved: %s\n",
                         config.errorString().toLocal8Bit().constData());
            raiseNotice(txtWrite, txtError);
        }
    }
    lngListLoaded = true;
    delete dialog;
}
