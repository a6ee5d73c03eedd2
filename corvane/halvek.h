#ifndef HALVEK_H
#define HALVEK_H

#include "appindex.h"
#include "association.h"
#include "outcomereport.h"
#include "usermime.h"
#include "zkbmainwidget.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class AppTable;
class PhoneChooser;
class PhoneFileWatcher;
class QFont;
class QLabel;
class QVBoxLayout;
class ZComboBox;
class ZLabel;
class ZNoticeDlg;
class ZScrollPanel;

// The window's names kept from its first authors, in Spanish, and what each
// stands for:
//   leercr, leerpr   read the card registry (leer: read; cr: card registry),
//                    the phone registry (pr), into the list
//   checkusermime    look up the selected application's claim in UserMime
//   dialogo          Edit: ask for the description and the extension
//   aplicarcambios   Apply: write the changes (aplicar cambios)
//   lngChoose        the Language command
//   mode             0: the application claims no type, 1: it claims one
//   INGDES, INGEXT   the texts of the questions for a description, an
//                    extension (ingresar: enter)
//   NOASO            "nothing to apply" (no association); NODES, NOEXT: no
//                    description, no extension entered
//
// The association editor's one window. It lists the installed applications
// and, through its options menu, asks for a file extension (and, for an
// application that claims no type yet, a description) and writes the
// association into the application manager's files. Every command is a slot;
// each one looks the selected application up afresh, so that nothing rests
// on what an earlier command saw.
class Halvek : public ZKbMainWidget
{
    Q_OBJECT
public:
    Halvek(QWidget *parent = nullptr, const char *name = nullptr, unsigned int f = 0);
    ~Halvek() override;

    // The folder of the running executable, with its trailing "/" (see
    // ProgramDir).
    QString getProgramDir();

    // The file layer under the association files (tests put faults in it).
    void setFileLayer(PosixIo *io);

    void loadLngFile(QString name);
    void CreateWindow(QWidget *parent);
    void getLngList();

public slots:
    void about();
    void slot_fileOpenDlg();
    void slot_fileSaveDlg();
    void leercr();
    void leerpr();
    void checkusermime();
    void dialogo();
    void aplicarcambios();
    void lngChoose();
    // Takes one of the selected application's extensions off its type.
    void removeExtension();
    // Puts back the files as they stood before the last change.
    void undoLastChange();
    // Makes the selected application open files of an extension.
    void makeDefault();
    // Shows what the selected application is associated with.
    void showAssociation();
    // Works on the phone below dir from now on.
    void usePhoneRoot(const QString &dir);
    // Another program changed these of the registries and association files.
    void followFiles(const QStringList &files);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // The width from which the window shows every application in a table
    // (a computer's screen); below it, the phone's layout as it is.
    static constexpr int tableWidth = 480;
    // The height of the view under the list, on the phone.
    static constexpr int viewHeight = 120;
    void useTable(bool wide);
    // The line that says, in a wide window's dialogs, which application
    // and type they are for.
    QString dialogFor() const;
    bool hasSelection() const;
    QByteArray selectedAppId() const;
    // A notice of type 1 for 3 seconds, not shown yet; raiseNotice shows
    // one without waiting for it to close.
    ZNoticeDlg *notice(const QString &first, const QString &second);
    void raiseNotice(const QString &first, const QString &second);
    // Takes found as the selected application's claim: mode, mimeKey and
    // the log's trace.
    void noteClaim(const UserMime::Claim &found);
    // The notice of an outcome, in the user's language; a failure's full
    // reason goes to standard error too.
    void report(const OutcomeReport::Words &words);
    // What a command is about, for its words: the selected application.
    OutcomeReport::Subject subject(bool newType = false) const;
    bool confirmElsewhere(const QByteArray &otherType);
    bool confirmCaseTwin(const QByteArray &listed);
    // The application that opens files ending in extension when it is not
    // ownType's (see OutcomeReport::openerName).
    QString openerName(QByteArrayView extension, QByteArrayView ownType);
    // The text of a key in the current language, or its English default
    // (none for the first nineteen keys); empty for no key.
    QString text(const char *key) const;
    // The parts of the window that CreateWindow makes, top to bottom.
    void createHeader(QWidget *content, QVBoxLayout *layout, const QFont &font);
    void createPanel(QWidget *content, QVBoxLayout *layout);
    // The options menu and the soft keys, in the current language.
    void createSoftKeys();
    // Puts the current language's texts on the open window.
    void retranslate();
    // The registries read again into the list, the selection kept by AppID.
    void reloadApplications();
    // Adds a registry's applications to the list; what it could not read is
    // said, and kept for the view.
    void readRegistry(const AppIndex::Registry &registry);
    void watchFiles();
    void noticeChangedSince();

    QString programDir;
    ZScrollPanel *scrollPanel = nullptr;
    ZComboBox *appCombo = nullptr;
    ZLabel *appLabel = nullptr;
    // The registries' applications as their bytes (an AppID goes into the
    // claims file unchanged), card first; the combo box shows them from here.
    std::shared_ptr<AppIndex> apps = std::make_shared<AppIndex>();
    QStringList lngFiles;
    QString mimeKey;
    QString extension;
    QString description;
    quint8 mode = 0;
    bool lngListLoaded = false;
    QString lngFile;

    // The registries that exist but could not be read.
    QStringList registryErrors;
    // The language file's texts by key, those it gives (text() falls back
    // to English).
    QHash<QByteArray, QString> texts;
    QLabel *associationView = nullptr;
    AppTable *appTable = nullptr;
    QVBoxLayout *contentLayout = nullptr;
    QLabel *headerSubtitle = nullptr;
    // The setting and language files that were there but could not be read.
    QStringList unreadSettings;

    // The association directory's files, read and written through one engine,
    // over fileLayer (kept for the engine of another phone chosen later).
    PosixIo *fileLayer = PosixIo::system();
    Association association;
    // The last lookup's answer in full: unlike mimeKey it says whether the
    // claim has a header to take the type from.
    UserMime::Claim claim;

    PhoneChooser *phoneChooser = nullptr;
    PhoneFileWatcher *fileWatcher = nullptr;
    // The phone folder in the header, when it was chosen rather than given.
    QLabel *rootLine = nullptr;
    // The application the answers of the last Edit are for, and what it
    // claimed then: a change of that claim by another program is told.
    QByteArray editedAppId;
    UserMime::Claim editedClaim;
    bool editWaiting = false;
};

#endif
