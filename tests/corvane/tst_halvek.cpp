// The editor's window on the offscreen platform, on a small phone tree in a
// temporary folder: start-up, the Edit and Apply commands from selection to
// written files, their failures, and the language chooser.

#include "halvek.h"
#include "phonechooser.h"
#include "phonefiles.h"
#include "posixio.h"
#include "phoneroot.h"
#include "testfiles.h"
#include "zapplication.h"
#include "zcombobox.h"
#include "znoticedlg.h"
#include "zoptionsmenu.h"
#include "zsinglecapturedlg.h"
#include "zsingleselectdlg.h"
#include "zsoftkey.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QLineEdit>
#include <QPointer>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// argv[0] of the application object: the program directory is taken from
// it, so each test points it into its own temporary folder.
char programPath[4096] = "corvane";

// Phone::language() writes each of these with itself as the text, so an expected notice such as
// WRITE/OK names the keys used. A key that a test compares has to stand here: one missing from a
// language file shows as empty or as an English text, depending on the key.
const QStringList languageKeys{
        "EXIT",          "MENUAPPS",        "LANGUAJE",      "APLY",         "EDIT",
        "CHOOSE",        "ABOUT",           "DESCRIPTION",   "EXTENSION",    "OK",
        "ERROR",         "WRITE",           "NOASO",         "NEWEXT",       "NOEXT",
        "NEW",           "INGDES",          "NODES",         "INGEXT",       "HASEXT",
        "TYPETAKEN",     "ELSEWHERE",       "UNCONFIRMED",   "REMOVE",       "UNDO",
        "REMOVEWHICH",   "REMOVED",         "NOREMOVE",      "UNDONE",       "NOUNDO",
        "VIEWTYPE",      "VIEWEXT",         "VIEWNONE",      "VIEWCARD",     "VIEWPHONE",
        "NOAPPS",        "UNREADABLE",      "WHYUNREADABLE", "WHYBUSY",      "WHYCHANGED",
        "WHYNOTYPE",     "WHYDENIED",       "WHYREADONLY",   "WHYFULL",      "WHYIO",
        "WHYTOOLARGE",   "WHYOTHER",        "WHYEDITFIRST",  "WHYWORD",      "WHYUNSEEN",
        "WHYPATTERN",    "WHYLONG",         "WHYTAKEN",      "WHYNOUNDO",    "WHYNOAPPLICATION",
        "NOAPPLICATION", "DONENEW",         "DONEADD",       "DONEREMOVE",   "DONEUNDO",
        "DETAILLISTED",  "DETAILNOTLISTED", "PENDINGNEW",    "PENDINGADD",   "HEADER",
        "OPENPHONE",     "OTHERFOLDER",     "PHONEFOLDER",   "NOPHONE",      "ROOTNOTKEPT",
        "EDITCHANGED",   "CHANGEDSINCE",    "MAKEDEFAULT",   "DEFAULTWHICH", "DEFAULTMADE",
        "NODEFAULT",     "DONEDEFAULT",     "DETAILDEFAULT", "STILLOPENS",   "OPENSNOW",
        "CASEONLY",      "TABLEAPP",        "TABLEWHERE",    "TABLEOPENED",  "EDITFOR"};

// Tells a file that was replaced from one left alone: a new file renamed over the old name brings
// another inode even when the bytes are equal. It gives 0 when stat() fails, so two failures
// compare equal.
ino_t inodeOf(const QString &path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// Both prefixes end in a slash without a line break: the registry text goes on with the
// application's folder and its own line end.
const QByteArray cardDir = "Directory = ../../mmc/mmca1/.system/QTDownLoad/";
const QByteArray phoneDir = "Directory = ../../ezxlocal/download/mystuff/.system/QTDownLoad/";

// A phone with three applications: Alpha (1111) and Beta (2222) on the card,
// Gamma (3333) in the phone, which claims application/x-gamma.
struct Phone
{
    // The folder is deleted with the Phone at the end of a test, while the window made on it lives
    // on until the next start(). A test therefore makes its Phone before start() and looks at the
    // files before it returns.
    QTemporaryDir dir;

    QString app(const QString &name = QString()) const { return dir.path() + "/app/" + name; }
    QString root() const { return dir.path() + "/phone"; }
    QString am(const QString &name) const
    {
        return root() + "/ezxlocal/download/appwrite/am/" + name;
    }
    QString cardRegistry() const { return root() + "/mmc/mmca1/.system/java/CardRegistry"; }
    QString phoneRegistry() const { return am("UserRegistry"); }

    // Each text of a language is its own key, so that a notice reads as the
    // keys it was given.
    static QByteArray language(const QByteArray &exitText = QByteArray())
    {
        QByteArray text = "[LANGUAJE]\n";
        for (const QString &key : languageKeys) {
            // A given exitText replaces the text of EXIT alone. language("Leave") has EXIT = Leave
            // but APLY = APLY, so the right soft key shows which of several language files the
            // window has read.
            const QByteArray value =
                    key == "EXIT" && !exitText.isEmpty() ? exitText : key.toLatin1();
            text += key.toLatin1() + " = " + value + "\n";
        }
        return text;
    }

    // Fills the temporary folder and points the whole process at it: programPath and the phone
    // root are global, so the Phone made last is the one a new window sees. Set userMime and
    // mimeTypes before the call, since it writes their values out. It stops at the first file that
    // cannot be written and returns false.
    bool make()
    {
        if (!dir.isValid())
            return false;
        // strncpy() fills the rest of the range with zeros, so a short path leaves no tail of a
        // longer earlier one. The last byte is outside the range and keeps the zero of its static
        // initialisation, which ends even a path that was cut.
        std::strncpy(programPath, QFile::encodeName(app("corvane")).constData(),
                     sizeof programPath - 1);
        ezxSetPhoneRoot(root());
        return writeFile(app("config.cfg"), "[IDIOMA]\nLEER = test.lng\n")
                && writeFile(app("lng/test.lng"), language())
                && writeFile(cardRegistry(),
                             "[a]\nName = Alpha\nAppID = {1111}\n" + cardDir
                                     + "Alpha\n\n"
                                       "[b]\nName = Beta\nAppID = {2222}\n"
                                     + cardDir + "Beta\n")
                && writeFile(phoneRegistry(),
                             "[g]\nName = Gamma\nAppID = {3333}\n" + phoneDir + "Gamma\n")
                && writeFile(am("UserMime"), userMime) && writeFile(am("mime.types"), mimeTypes);
    }

    // Kept as members so that a test can compare the files with what was written at the start. A
    // test that needs other contents changes the member before make(), and the comparison follows.
    QByteArray userMime = "[application/x-gamma]\nAppList = {3333};\nAppID = {3333}\n\n";
    QByteArray mimeTypes = "text/plain txt\napplication/x-gamma gam\n";
};

// Answers, in turn, the modal dialogs that a command opens, and notes the
// object name and title of each.
class Answerer : public QObject
{
public:
    struct Answer
    {
        bool accept = true;
        QString text; // typed into a capture dialog
        QString pick; // chosen in a select dialog; empty picks nothing
    };

    // Has to exist before the command runs, because the command does not return while its dialog
    // is open. The dialog's own event loop lets the timer fire every 5 ms, and poll() answers from
    // inside it.
    explicit Answerer(QList<Answer> answers) : answers(std::move(answers))
    {
        connect(&timer, &QTimer::timeout, this, &Answerer::poll);
        timer.start(5);
    }

    QStringList seen;
    QStringList offered; // the entries of the last select dialog
    // -2 means that no select dialog was opened. It differs from -1, which a search in offered
    // gives for an entry that is not there, so a test cannot pass by comparing two misses.
    int firstChecked = -2; // its highlighted entry when it opened

private:
    void poll()
    {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog || dialog == last)
            return;
        // Remembered so that a later tick does not spend a second answer on a dialog that is still
        // closing. As a QPointer it turns null once that dialog is deleted, so a new dialog at the
        // same address is answered too.
        last = dialog;
        seen << dialog->objectName() + ':' + dialog->windowTitle();
        // With the answers used up the dialog is cancelled. A question the test did not expect
        // then shows up in seen and does not keep the test waiting in an open dialog.
        const Answer answer = answers.isEmpty() ? Answer{false, {}, {}} : answers.takeFirst();
        if (auto *capture = qobject_cast<ZSingleCaptureDlg *>(dialog))
            capture->getLineEdit()->setText(answer.text);
        if (auto *select = qobject_cast<ZSingleSelectDlg *>(dialog)) {
            offered.clear();
            firstChecked = select->getCheckedItemIndex();
            // Stays -1 when pick matches no entry, so an empty pick asks for no selection and the
            // dialog can be accepted with nothing chosen.
            int index = -1;
            for (int i = 0; i < select->listBox()->count(); ++i) {
                offered << select->listBox()->item(i)->text();
                if (offered.last() == answer.pick)
                    index = i;
            }
            select->setCheckedItemIndex(index);
        }
        // Done last, with the text and the selection in place, because accepting or rejecting ends
        // the dialog's loop and hands control back to the command.
        if (answer.accept)
            dialog->accept();
        else
            dialog->reject();
    }

    QList<Answer> answers;
    QTimer timer;
    QPointer<QDialog> last;
};

// The real file layer with one fault in it, as a failing disk, a full one
// or a read-only one would give.
class FaultIo : public PosixIo
{
public:
    // Where the fault strikes. Access, Write, OpenForReading, Lock and LastSync make one kind of
    // call fail with the errno in error. LargeFile and ChangeAtLock let the calls succeed but
    // alter what they report or find, so error stays 0 for them.
    enum Fault { None, Access, Write, OpenForReading, Lock, ChangeAtLock, LargeFile, LastSync };
    Fault fault = None;
    int error = 0;
    // Compared with a slash in front, so a path has to end in /mime.types; the working copy
    // tempmime and other files of the folder are not hit.
    QByteArray target = "mime.types"; // the file OpenForReading and LargeFile aim at

    int open(const QByteArray &path, int flags, mode_t mode) override
    {
        // A call without O_CREAT counts as opening for reading. Making a file under the target's
        // name goes through to the real layer.
        const bool reading = (flags & O_CREAT) == 0 && path.endsWith("/" + target);
        if (fault == OpenForReading && reading)
            return fail();
        const int fd = real->open(path, flags, mode);
        // Noted for fstat(), which is given a descriptor and no path. A later open of the target
        // puts the new descriptor here.
        if (reading)
            largeFd = fd;
        return fd;
    }
    ssize_t read(int fd, void *buffer, size_t size) override
    {
        return real->read(fd, buffer, size);
    }
    ssize_t write(int fd, const void *buffer, size_t size) override
    {
        // No path is looked at: the first write through this layer fails, before a live file is
        // replaced.
        return fault == Write ? fail() : real->write(fd, buffer, size);
    }
    int fsync(int fd, SyncPoint point) override
    {
        // Fails just the sync that follows the replacing of the live files. The new contents are
        // in place by then, which is why the row for this fault expects written to be true.
        return fault == LastSync && point == LiveReplaced ? fail() : real->fsync(fd, point);
    }
    int close(int fd) override { return real->close(fd); }
    int fstat(int fd, struct stat *st) override
    {
        const int result = real->fstat(fd, st);
        // 65 * 1024 * 1024 is 68157440 bytes. The reported size grows while the file itself stays
        // a few lines long, so a refusal has to come from the size fstat() gives and not from the
        // reading.
        if (fault == LargeFile && fd == largeFd && result == 0)
            st->st_size = qint64(65) * 1024 * 1024;
        return result;
    }
    int lstat(const QByteArray &path, struct stat *st) override { return real->lstat(path, st); }
    int fchmod(int fd, mode_t mode) override { return real->fchmod(fd, mode); }
    int fchown(int fd, uid_t owner, gid_t group) override { return real->fchown(fd, owner, group); }
    int flock(int fd, int operation) override
    {
        // With EWOULDBLOCK in error this looks like a lock that another process holds.
        if (fault == Lock)
            return fail();
        if (fault == ChangeAtLock) {
            // Another program writes between the reading and the commit.
            QFile file(changed);
            if (file.open(QIODevice::Append))
                file.write("image/png png\n");
        }
        // The lock itself is then taken for real, so what stops the commit is the changed table
        // and not a failed flock().
        return real->flock(fd, operation);
    }
    int rename(const QByteArray &from, const QByteArray &to) override
    {
        return real->rename(from, to);
    }
    int unlink(const QByteArray &path) override { return real->unlink(path); }
    int rmdir(const QByteArray &path) override { return real->rmdir(path); }
    int link(const QByteArray &from, const QByteArray &to) override { return real->link(from, to); }
    int openDirectory(const QByteArray &path) override { return real->openDirectory(path); }
    int access(const QByteArray &path, int mode) override
    {
        return fault == Access ? fail() : real->access(path, mode);
    }
    uid_t effectiveUser() override { return real->effectiveUser(); }

    QString changed; // the file ChangeAtLock appends to

private:
    // Reports a fault as the system calls do: errno first, then -1. The int converts to ssize_t
    // where write() returns it.
    int fail()
    {
        errno = error;
        return -1;
    }
    PosixIo *real = PosixIo::system();
    int largeFd = -1;
};

Answerer::Answer typed(const QString &text)
{
    return {true, text, {}};
}

} // namespace

// The usual course of a test: make a Phone, start() a window on it, select() an application, run()
// a command with the answers to its dialogs, then compare the notices, their third lines and the
// bytes of the files. The order matters, because the window reads the folder, the language and the
// registries that make() has prepared.
class TestHalvek : public QObject
{
    Q_OBJECT
private slots:
    void startsInTheConfiguredLanguage_data();
    void startsInTheConfiguredLanguage();
    void listsCardThenPhoneApplications();
    void missingIconShowsDefaultPicture();
    void newAssociationEditApplyTwice();
    void existingAssociation_data();
    void existingAssociation();
    void selectionChangedBeforeApply_data();
    void selectionChangedBeforeApply();
    void editOutcomes_data();
    void editOutcomes();
    void editSaysWhyAWordCannotStand_data();
    void editSaysWhyAWordCannotStand();
    void logIsNeverWrittenThrough_data();
    void logIsNeverWrittenThrough();
    void associationView_data();
    void associationView();
    void removeAndUndo_data();
    void removeAndUndo();
    void languageChooserHighlightsTheLanguageInUse();
    void appIdThatIsNotUtf8();
    void typedAnswersAndApply_data();
    void typedAnswersAndApply();
    void applyRightAfterStart();
    void nothingToSelect_data();
    void nothingToSelect();
    void claimsFileIsAFifo();
    void claimWithoutHeader_data();
    void claimWithoutHeader();
    void failedApplyChangesNothing_data();
    void failedApplyChangesNothing();
    void phoneWithoutClaimsFile();
    void faultAfterTheCommitPoint();
    void chosenLanguageAfterRestart();
    void languageChooserLeavesSetting_data();
    void languageChooserLeavesSetting();
    void languageNotSaved();
    void unreadableLanguageNotTaken();
    void applyNotices_data();
    void applyNotices();
    void anotherPhoneKeepsTheFileLayer();
    void whoOpensItMakeDefaultAndUndoes();
    void caseOnlyIsAsked_data();
    void caseOnlyIsAsked();
    void tableAtAComputersWidth();
    void startAfterGoingBackThroughTheHistory();

private:
    Halvek *start();
    void select(int index);
    QStringList notices() const;
    QStringList details() const;
    QString view() const;
    void run(void (Halvek::*command)(), const QList<Answerer::Answer> &answers = {},
             QStringList *seen = nullptr);

    // Outlives the single test: start() deletes the previous window just before it makes the next,
    // so there is one at a time. The QPointer becomes null if the window is deleted elsewhere.
    QPointer<Halvek> window;
};

Halvek *TestHalvek::start()
{
    // Deleting null is harmless, so the first call needs no test. The old window goes before the
    // new one is built, and its child dialogs, notices and lists go with it.
    delete window;
    window = new Halvek(nullptr, nullptr, 0);
    return window;
}

void TestHalvek::select(int index)
{
    // findChild() searches by object name through all levels. Changing the index emits the combo
    // box's signal directly, so the association view has followed when this returns and view() can
    // be read at once.
    window->findChild<ZComboBox *>("ZComboBox")->setCurrentIndex(index);
}

// The notices raised since the last command, each as "first/second".
QStringList TestHalvek::notices() const
{
    QStringList out;
    // Notices stay as children of the window until they are deleted, so this gives those of the
    // last command only after run(), or a test that calls a slot itself, has cleared the earlier
    // ones. A comparison with a list of one string thus also shows that no second notice came up.
    for (const ZNoticeDlg *notice : window->findChildren<ZNoticeDlg *>())
        out << notice->firstText() + '/' + notice->secondText();
    return out;
}

// The third lines of those notices, where they have one.
QStringList TestHalvek::details() const
{
    QStringList out;
    for (const ZNoticeDlg *notice : window->findChildren<ZNoticeDlg *>()) {
        if (!notice->detailText().isEmpty())
            out << notice->detailText();
    }
    return out;
}

QString TestHalvek::view() const
{
    return window->findChild<QLabel *>("associationView")->text();
}

void TestHalvek::run(void (Halvek::*command)(), const QList<Answerer::Answer> &answers,
                     QStringList *seen)
{
    // Deleted at once and not with deleteLater(), so that findChildren() no longer sees them after
    // the command.
    qDeleteAll(window->findChildren<ZNoticeDlg *>());
    // Lives as long as the command. Its timer stops with it, so it does not answer a dialog of a
    // later command. Answers that were not needed are dropped without a word; a test that cares
    // passes seen.
    Answerer answerer(answers);
    (window->*command)();
    if (seen)
        *seen = answerer.seen;
}

void TestHalvek::startsInTheConfiguredLanguage_data()
{
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<QString>("exitText");
    QTest::newRow("configured file") << QByteArray("[IDIOMA]\nLEER = other.lng\n") << "Leave";
    QTest::newRow("no key: espanol.lng") << QByteArray("[IDIOMA]\n") << "Salir";
    QTest::newRow("key in another group: espanol.lng")
            << QByteArray("[OTHER]\nLEER = other.lng\n") << "Salir";
    // The empty QByteArray is the sign for the test to remove config.cfg, not to write an empty
    // one.
    QTest::newRow("no config.cfg: espanol.lng") << QByteArray() << "Salir";
}

void TestHalvek::startsInTheConfiguredLanguage()
{
    QFETCH(QByteArray, config);
    QFETCH(QString, exitText);
    Phone phone;
    QVERIFY(phone.make());
    QVERIFY(writeFile(phone.app("lng/other.lng"), Phone::language("Leave")));
    // With EXIT as its one key, this file shows what the menu makes of texts a language lacks.
    QVERIFY(writeFile(phone.app("lng/espanol.lng"), "[LANGUAJE]\nEXIT = Salir\n"));
    if (config.isEmpty())
        QVERIFY(QFile::remove(phone.app("config.cfg")));
    else
        QVERIFY(writeFile(phone.app("config.cfg"), config));

    start();
    ZSoftKey *keys = window->getSoftKey();
    QVERIFY(keys);
    QCOMPARE(keys->text(ZSoftKey::LEFT), QStringLiteral("Menu"));
    QCOMPARE(keys->text(ZSoftKey::RIGHT), exitText);

    // The five entries and two separators keep their ids and order; Remove
    // and Undo come after Edit with ids after Exit's. Every text is two
    // blanks and the language's text: empty where the file lacks one of
    // the first nineteen keys, English for the later ones.
    auto *menu = window->findChild<ZOptionsMenu *>();
    QVERIFY(menu);
    // Make default follows Undo, Phone folder Language, each with the next
    // id.
    QCOMPARE(menu->count(), 11);
    // Leave comes from other.lng, which has every key of the list; each other row ends with the
    // single-key espanol.lng.
    const bool full = exitText == "Leave";
    // Position and id are not the same: the fifth entry has id 7 and the last one id 6, so code
    // that goes by id does not notice an entry put in between.
    const QList<int> ids{0, 1, 2, 3, 7, 8, 10, 4, 9, 5, 6};
    const QStringList texts{full ? "  ABOUT" : "  ",
                            "",
                            full ? "  APLY" : "  ",
                            full ? "  EDIT" : "  ",
                            full ? "  REMOVE" : "  Remove",
                            full ? "  UNDO" : "  Undo",
                            full ? "  MAKEDEFAULT" : "  Make default",
                            full ? "  LANGUAJE" : "  ",
                            full ? "  PHONEFOLDER" : "  Phone folder",
                            "",
                            "  " + exitText};
    for (int i = 0; i < 11; ++i) {
        QCOMPARE(menu->idAt(i), ids[i]);
        QCOMPARE(menu->isSeparatorAt(i), i == 1 || i == 9);
        if (!menu->isSeparatorAt(i))
            QCOMPARE(menu->textAt(i), texts[i]);
    }
}

void TestHalvek::listsCardThenPhoneApplications()
{
    Phone phone;
    QVERIFY(phone.make());
    start();
    auto *combo = window->findChild<ZComboBox *>("ZComboBox");
    // Two from CardRegistry and one from UserRegistry, each registry in the order of its file.
    // Tests that pick an application by number rest on this order.
    QCOMPARE(combo->count(), 3);
    QCOMPARE(combo->itemText(0), QStringLiteral("Alpha"));
    QCOMPARE(combo->itemText(1), QStringLiteral("Beta"));
    QCOMPARE(combo->itemText(2), QStringLiteral("Gamma"));
    QCOMPARE(combo->currentItem(), 0);
}

void TestHalvek::missingIconShowsDefaultPicture()
{
    Phone phone;
    QVERIFY(phone.make());
    auto picture = [&](const QString &phonePath, QColor color) {
        QImage image(16, 16, QImage::Format_RGB32);
        image.fill(color);
        const QString path = phone.root() + phonePath;
        QDir().mkpath(QFileInfo(path).absolutePath());
        return image.save(path, "PNG");
    };
    QVERIFY(picture("/ezxlocal/download/mystuff/.system/QTDownLoad/Corvane/Corvane_usr.png",
                    Qt::blue));
    QVERIFY(picture("/icons/alpha.png", Qt::red));
    // Replaces the card's registry before start() reads it. Alpha has an icon that exists, Beta
    // names a file that does not, and the third has no BigIcon line; the latter two are to show
    // the default picture. Gamma from the phone's registry makes it four.
    QVERIFY(writeFile(phone.cardRegistry(),
                      "AppID = {1111}\nBigIcon = /icons/alpha.png\n" + cardDir
                              + "Alpha\n"
                                "AppID = {2222}\nBigIcon = /icons/missing.png\n"
                              + cardDir
                              + "Beta\n"
                                "AppID = {4444}\n"
                              + cardDir + "NoIcon\n"));
    start();
    auto *combo = window->findChild<ZComboBox *>("ZComboBox");
    QCOMPARE(combo->count(), 4);
    auto colour = [&](int i) {
        return QColor(combo->itemIcon(i).pixmap(16, 16).toImage().pixel(8, 8));
    };
    QCOMPARE(colour(0), QColor(Qt::red));
    QCOMPARE(colour(1), QColor(Qt::blue)); // not Alpha's red
    QCOMPARE(colour(2), QColor(Qt::blue));
}

void TestHalvek::newAssociationEditApplyTwice()
{
    Phone phone;
    QVERIFY(phone.make());
    start();
    select(1); // Beta, no association yet

    QStringList seen;
    run(&Halvek::dialogo, {typed("abc"), typed("xyz")}, &seen);
    // Beta has no type, so Edit asks twice, description first. The answers are taken in this
    // order: abc becomes the type application/x-abc and xyz its extension.
    QCOMPARE(seen, (QStringList{"dlgq:DESCRIPTION", "dlg:EXTENSION"}));
    QCOMPARE(notices(), QStringList{"NEW/OK"});
    QCOMPARE(readFile(phone.am("UserMime")), phone.userMime); // Edit writes nothing

    run(&Halvek::aplicarcambios);
    QCOMPARE(notices(), QStringList{"WRITE/OK"});
    QCOMPARE(readFile(phone.am("UserMime")),
             phone.userMime + "[application/x-abc]\nAppList = {2222};\nAppID = {2222}\n\n");
    QCOMPARE(readFile(phone.am("mime.types")), phone.mimeTypes + "application/x-abc xyz\n");
    // The commit works on copies under these two names; neither may be left behind once the live
    // files are in place.
    QVERIFY(!QFile::exists(phone.am("tempuser")));
    QVERIFY(!QFile::exists(phone.am("tempmime")));
    QCOMPARE(readFile(phone.am("log")), QByteArray());
    QCOMPARE(view(), QStringLiteral("VIEWTYPE: application/x-abc\nVIEWEXT: xyz\nVIEWCARD"));

    // The answers stay: Beta now has its type, which lists the extension
    // already, so a second Apply writes nothing and says so.
    const QByteArray claims = readFile(phone.am("UserMime"));
    const QByteArray table = readFile(phone.am("mime.types"));
    run(&Halvek::aplicarcambios);
    QCOMPARE(notices(), QStringList{"HASEXT: xyz/OK"});
    QCOMPARE(readFile(phone.am("UserMime")), claims);
    QCOMPARE(readFile(phone.am("mime.types")), table);
    QCOMPARE(readFile(phone.am("log")), QByteArray("descripcionapplication/x-abc\n"));
}

void TestHalvek::logIsNeverWrittenThrough_data()
{
    QTest::addColumn<QString>("planted");
    QTest::newRow("hard link to a file elsewhere") << "hardlink";
    QTest::newRow("symbolic link to a file elsewhere") << "symlink";
    QTest::newRow("FIFO") << "fifo";
    QTest::newRow("directory") << "directory";
}

// The lookup's trace replaces whatever stands under its name; a file that a
// link under that name points to stays as it was.
void TestHalvek::logIsNeverWrittenThrough()
{
    QFETCH(QString, planted);
    Phone phone;
    QVERIFY(phone.make());
    const QString outside = phone.dir.path() + "/outside";
    const QByteArray outsideBytes = "someone else's file\n";
    // In the same temporary folder as the phone, since a hard link cannot reach into another file
    // system.
    QVERIFY(writeFile(outside, outsideBytes));
    const QByteArray log = QFile::encodeName(phone.am("log"));
    if (planted == "hardlink")
        QVERIFY(::link(QFile::encodeName(outside).constData(), log.constData()) == 0);
    else if (planted == "symlink")
        QVERIFY(QFile::link(outside, phone.am("log")));
    else if (planted == "fifo")
        QVERIFY(::mkfifo(log.constData(), 0644) == 0);
    else
        QVERIFY(QDir().mkdir(phone.am("log")));
    start();
    select(2); // Gamma, which has a type: the log gets a line
    run(&Halvek::dialogo, {typed("g2")});
    QCOMPARE(notices(), QStringList{"NEWEXT/OK"});
    QCOMPARE(readFile(outside), outsideBytes);
    if (planted == "directory") {
        // A directory stays where it is, and Edit still ended with NEWEXT/OK above: a trace that
        // cannot be written does not stop the command.
        QVERIFY(QFileInfo(phone.am("log")).isDir());
    } else {
        // isFile() follows a symbolic link to its target, so isSymLink() has to be asked as well
        // to show that the link is gone.
        QVERIFY(QFileInfo(phone.am("log")).isFile() && !QFileInfo(phone.am("log")).isSymLink());
        QCOMPARE(readFile(phone.am("log")), QByteArray("descripcionapplication/x-gamma\n"));
    }
}

void TestHalvek::associationView_data()
{
    QTest::addColumn<int>("app");
    QTest::addColumn<bool>("claimsReadable");
    QTest::addColumn<QString>("shown");
    QTest::newRow("type and extensions, in the phone")
            << 2 << true << "VIEWTYPE: application/x-gamma\nVIEWEXT: gam\nVIEWPHONE";
    QTest::newRow("no type yet, on the card") << 1 << true << "VIEWNONE\nVIEWCARD";
    QTest::newRow("claims file unreadable") << 2 << false << "UNREADABLE: UserMime\nVIEWPHONE";
}

void TestHalvek::associationView()
{
    QFETCH(int, app);
    QFETCH(bool, claimsReadable);
    QFETCH(QString, shown);
    Phone phone;
    QVERIFY(phone.make());
    if (!claimsReadable) {
        QVERIFY(QFile::remove(phone.am("UserMime")));
        // A directory under the name cannot be read as a file, not even by root, which taking away
        // the read permission would not ensure.
        QVERIFY(QDir().mkdir(phone.am("UserMime")));
    }
    start();
    // The window starts with Alpha selected, on the card and without a type, so this is what it
    // shows before select().
    QCOMPARE(view(),
             claimsReadable ? QString("VIEWNONE\nVIEWCARD")
                            : QString("UNREADABLE: UserMime\nVIEWCARD"));
    select(app); // the view follows the selection
    QCOMPARE(view(), shown);
}

// Each step is "apply APP DESCRIPTION EXTENSION", "remove APP EXTENSION",
// "undo" or "outside" (another program adds a line to mime.types); each
// raises the notice of its row, in turn.
void TestHalvek::removeAndUndo_data()
{
    QTest::addColumn<QByteArray>("mimeTypes");
    QTest::addColumn<QStringList>("steps");
    // One entry for each step, with the same index. The outside step raises no notice and has an
    // empty string to keep the later entries in place.
    QTest::addColumn<QStringList>("noticesSeen");
    QTest::addColumn<QByteArray>("mimeAfter");
    QTest::addColumn<bool>("claimsAsBefore");
    const QByteArray types = "text/plain txt\napplication/x-gamma gam\n";
    const QByteArray outside = "image/png png\n";

    QTest::newRow("remove one of several")
            << QByteArray("text/plain txt\napplication/x-gamma gam g2\n")
            << QStringList{"remove 2 gam"} << QStringList{"REMOVED: gam/OK"}
            << QByteArray("text/plain txt\napplication/x-gamma g2\n") << true;
    QTest::newRow("remove the last one on the line: the line stays")
            << types << QStringList{"remove 2 gam"} << QStringList{"REMOVED: gam/OK"}
            << QByteArray("text/plain txt\napplication/x-gamma\n") << true;
    QTest::newRow("nothing to remove: no type")
            << types << QStringList{"remove 1 -"} << QStringList{"NOREMOVE/OK"} << types << true;
    QTest::newRow("nothing to remove: a type without extensions")
            << QByteArray("application/x-gamma\n") << QStringList{"remove 2 -"}
            << QStringList{"NOREMOVE/OK"} << QByteArray("application/x-gamma\n") << true;
    QTest::newRow("undo after apply") << types << QStringList{"apply 1 abc xyz", "undo"}
                                      << QStringList{"WRITE/OK", "UNDONE/OK"} << types << true;
    QTest::newRow("undo after remove")
            << types << QStringList{"remove 2 gam", "undo"}
            << QStringList{"REMOVED: gam/OK", "UNDONE/OK"} << types << true;
    // Undo is refused because mime.types no longer holds what Apply wrote. Both the new line and
    // the outside one stay, and so does Beta's claim, hence false in the last column.
    QTest::newRow("undo after an outside change")
            << types << QStringList{"apply 1 abc xyz", "outside", "undo"}
            << QStringList{"WRITE/OK", "", "UNDO/ERROR"}
            << types + "application/x-abc xyz\n" + outside << false;
    // An Undo is not itself put down as a change: the second one finds nothing and leaves the
    // table as it was.
    QTest::newRow("undo twice") << types << QStringList{"apply 1 abc xyz", "undo", "undo"}
                                << QStringList{"WRITE/OK", "UNDONE/OK", "NOUNDO/OK"} << types
                                << true;
    QTest::newRow("undo with nothing done")
            << types << QStringList{"undo"} << QStringList{"NOUNDO/OK"} << types << true;
}

void TestHalvek::removeAndUndo()
{
    QFETCH(QByteArray, mimeTypes);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, noticesSeen);
    QFETCH(QByteArray, mimeAfter);
    QFETCH(bool, claimsAsBefore);
    Phone phone;
    phone.mimeTypes = mimeTypes;
    QVERIFY(phone.make());
    start();
    for (int i = 0; i < steps.size(); ++i) {
        const QStringList words = steps.at(i).split(' ');
        if (words.first() == "outside") {
            QFile file(phone.am("mime.types"));
            QVERIFY(file.open(QIODevice::Append));
            file.write("image/png png\n");
            continue;
        }
        if (words.first() == "apply") {
            select(words.at(1).toInt());
            // Two commands, but run() clears the notices before each, so the check below sees
            // Apply's alone.
            run(&Halvek::dialogo, {typed(words.at(2)), typed(words.at(3))});
            run(&Halvek::aplicarcambios);
        } else if (words.first() == "remove") {
            select(words.at(1).toInt());
            run(&Halvek::removeExtension, {Answerer::Answer{true, {}, words.at(2)}});
        } else {
            run(&Halvek::undoLastChange);
        }
        QCOMPARE(notices(), QStringList{noticesSeen.at(i)});
        if (noticesSeen.at(i) == "UNDO/ERROR")
            QCOMPARE(details(), QStringList{"WHYCHANGED"});
    }
    QCOMPARE(readFile(phone.am("mime.types")), mimeAfter);
    if (claimsAsBefore)
        QCOMPARE(readFile(phone.am("UserMime")), phone.userMime);
    // The view was read again after the last change.
    const QString shown = view();
    // Reads the files again. An unchanged text means the view had been refreshed by the command
    // itself and was not showing an older state.
    window->showAssociation();
    QCOMPARE(view(), shown);
}

void TestHalvek::languageChooserHighlightsTheLanguageInUse()
{
    Phone phone;
    QVERIFY(phone.make());
    QVERIFY(writeFile(phone.app("lng/other.lng"), "[LANGUAJE]\nNAME = Other\nEXIT = Leave\n"));
    start();
    Answerer answerer({Answerer::Answer{false, {}, {}}});
    window->lngChoose();
    // Listed by the name a file gives itself, else by the file's name.
    QCOMPARE(answerer.offered.size(), 2);
    QVERIFY(answerer.offered.contains("Other"));
    // test.lng has no NAME key and is listed by its file name. The index is looked up, not written
    // as a number, so the order of the list does not matter.
    QCOMPARE(answerer.firstChecked, int(answerer.offered.indexOf("test.lng")));
}

// An AppID goes from the registry into the claims file as the same bytes,
// so that the application manager finds the application it names.
void TestHalvek::appIdThatIsNotUtf8()
{
    Phone phone;
    QVERIFY(phone.make());
    // 0xE9 before a dash, 0xFF and 0xFE do not form valid UTF-8. Passed through a QString as UTF-8
    // they would come back as replacement characters, and the claim would name another id.
    const QByteArray appId = "caf\xe9-\xff\xfe";
    QVERIFY(writeFile(phone.cardRegistry(), "AppID = {" + appId + "}\n" + cardDir + "Caf\xe9\n"));
    start();
    select(0);
    run(&Halvek::dialogo, {typed("abc"), typed("xyz")});
    run(&Halvek::aplicarcambios);
    QCOMPARE(notices(), QStringList{"WRITE/OK"});
    QCOMPARE(readFile(phone.am("UserMime")),
             phone.userMime + "[application/x-abc]\nAppList = {" + appId + "};\nAppID = {" + appId
                     + "}\n\n");
    // And it is found again: a second Apply has nothing to add.
    run(&Halvek::aplicarcambios);
    QCOMPARE(notices(), QStringList{"HASEXT: xyz/OK"});
}

void TestHalvek::typedAnswersAndApply_data()
{
    QTest::addColumn<int>("app");
    QTest::addColumn<QStringList>("texts"); // Edit's answers, in turn
    QTest::addColumn<QString>("confirm"); // Apply's question: "ok", "cancel" or none
    QTest::addColumn<QString>("editNotice");
    QTest::addColumn<QStringList>("applyNotices");
    QTest::addColumn<QByteArray>("mimeAfter"); // empty: unchanged
    const QByteArray types = "text/plain txt\napplication/x-gamma gam\n";
    // Where Edit refused the text, Apply finds no answers and says the same as for a window where
    // Edit was not used.
    const QStringList nothing{"NOASO/ERROR"};

    QTest::newRow("leading dot dropped")
            << 1 << QStringList{"abc", ".xyz"} << ""
            << "NEW/OK" << QStringList{"WRITE/OK"} << types + "application/x-abc xyz\n";
    QTest::newRow("extension with blanks counts as none")
            << 1 << QStringList{"abc", "t x t"} << ""
            << "NOEXT/ERROR" << nothing << QByteArray();
    QTest::newRow("extension with a tab counts as none")
            << 2 << QStringList{"a\tb"} << ""
            << "NOEXT/ERROR" << nothing << QByteArray();
    QTest::newRow("extension with a slash counts as none")
            << 2 << QStringList{"a/b"} << ""
            << "NOEXT/ERROR" << nothing << QByteArray();
    QTest::newRow("a lone dot counts as none") << 2 << QStringList{"."} << ""
                                               << "NOEXT/ERROR" << nothing << QByteArray();
    QTest::newRow("control character counts as none") << 2 << QStringList{"x\x01"} << ""
                                                      << "NOEXT/ERROR" << nothing << QByteArray();
    QTest::newRow("description with a slash counts as none")
            << 1 << QStringList{"a/b", "xyz"} << ""
            << "NODES/ERROR" << nothing << QByteArray();
    QTest::newRow("description with a blank counts as none")
            << 1 << QStringList{"my files", "xyz"} << ""
            << "NODES/ERROR" << nothing << QByteArray();
    QTest::newRow("extension the type lists already")
            << 2 << QStringList{"gam"} << ""
            << "NEWEXT/OK" << QStringList{"HASEXT: gam/OK"} << QByteArray();
    // gamma makes application/x-gamma, the type Gamma claims already. Edit accepts the word, and
    // Apply is where the clash is found.
    QTest::newRow("new type whose name is taken")
            << 1 << QStringList{"gamma", "xyz"} << ""
            << "NEW/OK" << QStringList{"TYPETAKEN: application/x-gamma/ERROR"} << QByteArray();
    QTest::newRow("listed under another type, OK adds it")
            << 2 << QStringList{"txt"} << "ok"
            << "NEWEXT/OK" << QStringList{"WRITE/OK"}
            << QByteArray("text/plain txt\napplication/x-gamma gam txt\n");
    // The empty list means no notice whatever: cancelling the question is the user's choice and
    // not an error.
    QTest::newRow("listed under another type, Cancel writes nothing")
            << 2 << QStringList{"txt"} << "cancel"
            << "NEWEXT/OK" << QStringList() << QByteArray();
}

void TestHalvek::typedAnswersAndApply()
{
    QFETCH(int, app);
    QFETCH(QStringList, texts);
    QFETCH(QString, confirm);
    QFETCH(QString, editNotice);
    QFETCH(QStringList, applyNotices);
    QFETCH(QByteArray, mimeAfter);
    Phone phone;
    QVERIFY(phone.make());
    start();
    select(app);
    QList<Answerer::Answer> answers;
    for (const QString &text : texts)
        answers << typed(text);
    run(&Halvek::dialogo, answers);
    QCOMPARE(notices(), QStringList{editNotice});

    QStringList seen;
    // Left empty when no question is expected. One that came all the same would be cancelled by
    // the Answerer and would fail the comparison of seen.
    QList<Answerer::Answer> question;
    if (!confirm.isEmpty())
        question << Answerer::Answer{confirm == "ok", {}, {}};
    run(&Halvek::aplicarcambios, question, &seen);
    QCOMPARE(seen, confirm.isEmpty() ? QStringList() : QStringList{"elsewhere:APLY"});
    QCOMPARE(notices(), applyNotices);
    // An empty column means unchanged, so the comparison is with the table make() wrote; then the
    // claims file has to be unchanged as well.
    QCOMPARE(readFile(phone.am("mime.types")), mimeAfter.isEmpty() ? phone.mimeTypes : mimeAfter);
    if (mimeAfter.isEmpty())
        QCOMPARE(readFile(phone.am("UserMime")), phone.userMime);
}

void TestHalvek::existingAssociation_data()
{
    QTest::addColumn<QByteArray>("mimeTypes");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("type line gains the extension")
            << QByteArray("text/plain txt\napplication/x-gamma gam\n")
            << QByteArray("text/plain txt\napplication/x-gamma gam g2\n");
    // application/x-gammaray begins with application/x-gamma. A search that stops at the shorter
    // text would put g2 on the first line, so the whole first word has to match.
    QTest::newRow("longer type with the same beginning is left alone")
            << QByteArray("application/x-gammaray gr\napplication/x-gamma gam\n")
            << QByteArray("application/x-gammaray gr\napplication/x-gamma gam g2\n");
    QTest::newRow("type without a line gets one")
            << QByteArray("text/plain txt\napplication/x-gammaray gr\n")
            << QByteArray("text/plain txt\napplication/x-gammaray gr\napplication/x-gamma g2\n");
}

void TestHalvek::existingAssociation()
{
    QFETCH(QByteArray, mimeTypes);
    QFETCH(QByteArray, expected);
    Phone phone;
    phone.mimeTypes = mimeTypes;
    QVERIFY(phone.make());
    // Taken before the window starts, to be compared after Apply: adding an extension to an
    // existing type concerns mime.types alone.
    const ino_t claimsInode = inodeOf(phone.am("UserMime"));
    start();
    select(2); // Gamma

    QStringList seen;
    run(&Halvek::dialogo, {typed("g2")}, &seen);
    QCOMPARE(seen, QStringList{"dlg:EXTENSION"}); // no description asked
    QCOMPARE(notices(), QStringList{"NEWEXT/OK"});

    run(&Halvek::aplicarcambios);
    QCOMPARE(notices(), QStringList{"WRITE/OK"});
    QCOMPARE(readFile(phone.am("mime.types")), expected);
    QCOMPARE(readFile(phone.am("UserMime")), phone.userMime);
    QCOMPARE(inodeOf(phone.am("UserMime")), claimsInode); // not even rewritten
    QVERIFY(!QFile::exists(phone.am("tempmime")));
}

void TestHalvek::selectionChangedBeforeApply_data()
{
    QTest::addColumn<int>("editFor");
    QTest::addColumn<QList<Answerer::Answer>>("answers");
    QTest::addColumn<int>("applyFor");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<QByteArray>("mimeAfter");
    // The view's last line after Edit, and after the list moved.
    QTest::addColumn<QString>("waitingAtEdit");
    QTest::addColumn<QString>("waitingAtApply");

    // Edit collected abc and xyz for Alpha, which has no type. With Gamma selected at Apply the
    // description abc is not used, and xyz joins the line of Gamma's own type.
    QTest::newRow("new type's answers applied to an application with a type")
            << 0 << QList<Answerer::Answer>{typed("abc"), typed("xyz")} << 2 << "WRITE/OK"
            << QByteArray("text/plain txt\napplication/x-gamma gam xyz\n")
            << "PENDINGNEW xyz Alpha application/x-abc"
            << "PENDINGADD xyz Gamma application/x-gamma";
    // Edit for Gamma asked for the extension alone. Alpha would need a new type, so nothing waits
    // for it: the view ends with VIEWCARD and Apply refuses.
    QTest::newRow("extension alone for an application without a type")
            << 2 << QList<Answerer::Answer>{typed("xyz")} << 0 << "NOASO/ERROR"
            << QByteArray("text/plain txt\napplication/x-gamma gam\n")
            << "PENDINGADD xyz Gamma application/x-gamma"
            << "VIEWCARD";
}

void TestHalvek::selectionChangedBeforeApply()
{
    QFETCH(int, editFor);
    QFETCH(QList<Answerer::Answer>, answers);
    QFETCH(int, applyFor);
    QFETCH(QString, notice);
    QFETCH(QByteArray, mimeAfter);
    QFETCH(QString, waitingAtEdit);
    QFETCH(QString, waitingAtApply);
    Phone phone;
    QVERIFY(phone.make());
    start();
    select(editFor);
    run(&Halvek::dialogo, answers);
    // Nothing is written yet: the notice and the view say what waits.
    QCOMPARE(details(), QStringList{waitingAtEdit});
    QCOMPARE(view().split('\n').last(), waitingAtEdit);
    select(applyFor);
    QCOMPARE(view().split('\n').last(), waitingAtApply);
    run(&Halvek::aplicarcambios);
    QCOMPARE(notices(), QStringList{notice});
    // Decided by the application selected at Apply: Gamma's line gains the
    // extension; Alpha would need a description, which was never asked.
    QCOMPARE(readFile(phone.am("UserMime")), phone.userMime);
    QCOMPARE(readFile(phone.am("mime.types")), mimeAfter);
}

void TestHalvek::editOutcomes_data()
{
    QTest::addColumn<int>("app");
    QTest::addColumn<QList<Answerer::Answer>>("answers");
    QTest::addColumn<QString>("editNotice");
    QTest::addColumn<QString>("applyNotice");

    const Answerer::Answer cancel{false, {}, {}};
    // The extension is asked for even when the description was cancelled, hence two answers. With
    // both missing the notice speaks of the description, the first one asked.
    QTest::newRow("both questions cancelled")
            << 0 << QList<Answerer::Answer>{cancel, cancel} << "NODES/ERROR"
            << "NOASO/ERROR";
    QTest::newRow("description without extension")
            << 0 << QList<Answerer::Answer>{typed("abc"), cancel} << "NOEXT/ERROR"
            << "NOASO/ERROR";
    QTest::newRow("extension without description")
            << 0 << QList<Answerer::Answer>{cancel, typed("xyz")} << "NODES/ERROR"
            << "NOASO/ERROR";
    QTest::newRow("description with a blank counts as none")
            << 0 << QList<Answerer::Answer>{typed("my files"), typed("xyz")} << "NODES/ERROR"
            << "NOASO/ERROR";
    QTest::newRow("description with a tab counts as none")
            << 0 << QList<Answerer::Answer>{typed("my\tfiles"), typed("xyz")} << "NODES/ERROR"
            << "NOASO/ERROR";
    QTest::newRow("existing type, extension cancelled")
            << 2 << QList<Answerer::Answer>{cancel} << "NOEXT/ERROR"
            << "NOASO/ERROR";
    QTest::newRow("accepted empty extension")
            << 2 << QList<Answerer::Answer>{typed("")} << "NOEXT/ERROR"
            << "NOASO/ERROR";
    // A pasted line break would split the type's line in mime.types.
    QTest::newRow("extension with a line break counts as none")
            << 0 << QList<Answerer::Answer>{typed("abc"), typed("x\ny")} << "NOEXT/ERROR"
            << "NOASO/ERROR";
    QTest::newRow("existing type, extension with a line break")
            << 2 << QList<Answerer::Answer>{typed("x\r\ny")} << "NOEXT/ERROR"
            << "NOASO/ERROR";
}

// Why typed text cannot stand is said on the notice's third line, for the
// answer that is missing (the character table itself is TypedWord's test).
void TestHalvek::editSaysWhyAWordCannotStand_data()
{
    QTest::addColumn<int>("app");
    QTest::addColumn<QList<Answerer::Answer>>("answers");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<QString>("why");
    QTest::newRow("a pattern") << 2 << QList<Answerer::Answer>{typed("*.md")} << "NOEXT/ERROR"
                               << "WHYPATTERN";
    QTest::newRow("a list") << 2 << QList<Answerer::Answer>{typed("md,markdown")} << "NOEXT/ERROR"
                            << "WHYPATTERN";
    // U+202E is not visible itself but turns the direction of the text after it, so the word would
    // not look like what is stored. The escape takes just four hex digits, which leaves the e
    // after it as a letter.
    QTest::newRow("a right-to-left override")
            << 2 << QList<Answerer::Answer>{typed(QStringLiteral("gpj\u202eexe"))} << "NOEXT/ERROR"
            << "WHYUNSEEN";
    // 255 characters are one over the limit, and the limit itself is filled into the text: WHYLONG
    // 254.
    QTest::newRow("an extension too long")
            << 2 << QList<Answerer::Answer>{typed(QString(255, 'x'))} << "NOEXT/ERROR"
            << "WHYLONG 254";
    // U+3000 is a blank as wide as an ideograph; the reason is the one for unseen characters,
    // while an ordinary blank gives WHYWORD.
    QTest::newRow("a description with an ideographic space")
            << 0 << QList<Answerer::Answer>{typed(QStringLiteral("my\u3000files")), typed("xyz")}
            << "NODES/ERROR"
            << "WHYUNSEEN";
    // 126 is one over a description's limit of 125, lower than that of an extension. The fine
    // extension does not change which answer is complained of.
    QTest::newRow("a description too long, the extension fine")
            << 0 << QList<Answerer::Answer>{typed(QString(126, 'd')), typed("xyz")} << "NODES/ERROR"
            << "WHYLONG 125";
    QTest::newRow("a description with a blank")
            << 0 << QList<Answerer::Answer>{typed("my files"), typed("xyz")} << "NODES/ERROR"
            << "WHYWORD";
}

void TestHalvek::editSaysWhyAWordCannotStand()
{
    QFETCH(int, app);
    QFETCH(QList<Answerer::Answer>, answers);
    QFETCH(QString, notice);
    QFETCH(QString, why);
    Phone phone;
    QVERIFY(phone.make());
    start();
    select(app);
    run(&Halvek::dialogo, answers);
    QCOMPARE(notices(), QStringList{notice});
    QCOMPARE(details(), QStringList{why});
}

void TestHalvek::editOutcomes()
{
    QFETCH(int, app);
    QFETCH(QList<Answerer::Answer>, answers);
    QFETCH(QString, editNotice);
    QFETCH(QString, applyNotice);
    Phone phone;
    QVERIFY(phone.make());
    start();
    select(app);
    // A complete Edit first: the next Edit must start from empty answers.
    run(&Halvek::dialogo,
        app == 0 ? QList<Answerer::Answer>{typed("old"), typed("old")}
                 : QList<Answerer::Answer>{typed("old")});
    // Were the word old from the first Edit kept, a cancelled question would fall back on it and
    // the Apply below would write it.
    run(&Halvek::dialogo, answers);
    QCOMPARE(notices(), QStringList{editNotice});
    run(&Halvek::aplicarcambios);
    QCOMPARE(notices(), QStringList{applyNotice});
    QCOMPARE(readFile(phone.am("UserMime")), phone.userMime);
    QCOMPARE(readFile(phone.am("mime.types")), phone.mimeTypes);
}

void TestHalvek::applyRightAfterStart()
{
    Phone phone;
    QVERIFY(phone.make());
    start();
    // No Edit before it: the answers are empty from the start, so Apply refuses and no working
    // copy is left.
    run(&Halvek::aplicarcambios);
    QCOMPARE(notices(), QStringList{"NOASO/ERROR"});
    QCOMPARE(readFile(phone.am("UserMime")), phone.userMime);
    QCOMPARE(readFile(phone.am("mime.types")), phone.mimeTypes);
    QVERIFY(!QFile::exists(phone.am("tempuser")));
    QVERIFY(!QFile::exists(phone.am("tempmime")));
}

// Nothing to ask about and nothing to apply: no application listed, or one
// listed without an AppID, whose claim could never be found again (every
// Apply would add one more).
void TestHalvek::nothingToSelect_data()
{
    QTest::addColumn<QByteArray>("phoneRegistry");
    QTest::addColumn<int>("listed");
    QTest::newRow("no application listed") << QByteArray("[nothing]\nName = x\n") << 0;
    // Listed, since the entry has a Directory, but no command can work on it without an id to
    // write into a claim.
    QTest::newRow("an application without an AppID") << QByteArray(
            "[noid]\nDirectory = ../../ezxlocal/download/mystuff/.system/QTDownLoad/NoId\n")
                                                     << 1;
}

void TestHalvek::nothingToSelect()
{
    QFETCH(QByteArray, phoneRegistry);
    QFETCH(int, listed);
    Phone phone;
    QVERIFY(phone.make());
    QVERIFY(QFile::remove(phone.cardRegistry()));
    QVERIFY(writeFile(phone.phoneRegistry(), phoneRegistry));
    start();
    QCOMPARE(window->findChild<ZComboBox *>("ZComboBox")->count(), listed);
    if (listed == 0)
        QCOMPARE(view(), "NOAPPS\n" + phone.cardRegistry() + '\n' + phone.phoneRegistry());

    QStringList seen;
    run(&Halvek::dialogo, {typed("abc"), typed("xyz")}, &seen);
    QVERIFY(seen.isEmpty());
    // Nothing to work on is no error.
    QCOMPARE(notices(), QStringList{"NOAPPLICATION/OK"});
    QCOMPARE(details(), QStringList{"WHYNOAPPLICATION"});
    run(&Halvek::aplicarcambios);
    QCOMPARE(notices(), QStringList{"NOAPPLICATION/OK"});
    run(&Halvek::removeExtension);
    QCOMPARE(notices(), QStringList{"NOAPPLICATION/OK"});
    QCOMPARE(readFile(phone.am("UserMime")), phone.userMime);
    QCOMPARE(readFile(phone.am("mime.types")), phone.mimeTypes);
    QVERIFY(!QFile::exists(phone.am("log")));
}

// Something that is not a regular file in the claims file's place must not
// block the window (a FIFO would, read by a plain open) nor be replaced.
void TestHalvek::claimsFileIsAFifo()
{
    Phone phone;
    QVERIFY(phone.make());
    QVERIFY(QFile::remove(phone.am("UserMime")));
    QCOMPARE(::mkfifo(QFile::encodeName(phone.am("UserMime")).constData(), 0644), 0);
    start();
    select(0);
    run(&Halvek::dialogo, {typed("abc"), typed("xyz")});
    // Edit writes no association and takes the answers as for a new type; the claims file matters
    // again at Apply, which refuses.
    QCOMPARE(notices(), QStringList{"NEW/OK"});
    run(&Halvek::aplicarcambios);
    QCOMPARE(notices(), QStringList{"WRITE/ERROR"});
    QVERIFY(QFileInfo(phone.am("UserMime")).exists() && !QFileInfo(phone.am("UserMime")).isFile());
    QCOMPARE(readFile(phone.am("mime.types")), phone.mimeTypes);
}

void TestHalvek::claimWithoutHeader_data()
{
    QTest::addColumn<QByteArray>("userMime");
    // The claim on line 1 leaves an empty type; the one on line 0 leaves the
    // type that Gamma's lookup found just before.
    QTest::newRow("claim on the second line")
            << QByteArray("AppList = {1111};\nAppID = {1111}\n\n[application/x-gamma]\n"
                          "AppList = {3333};\nAppID = {3333}\n");
    QTest::newRow("claim on the first line")
            << QByteArray("AppID = {1111}\n\n[application/x-gamma]\nAppList = {3333};\n"
                          "AppID = {3333}\n");
    QTest::newRow("claim under a line that is no header")
            << QByteArray("junk\nAppList = {1111};\nAppID = {1111}\n\n[application/x-gamma]\n"
                          "AppList = {3333};\nAppID = {3333}\n");
}

void TestHalvek::claimWithoutHeader()
{
    QFETCH(QByteArray, userMime);
    Phone phone;
    phone.userMime = userMime;
    // Starts with an empty line: an empty type taken at its word would match there and put the
    // extension on it.
    phone.mimeTypes = "\ntext/plain txt\napplication/x-gamma gam\n";
    QVERIFY(phone.make());
    start();
    select(2);
    run(&Halvek::dialogo, {typed("g")}); // Gamma's type is now the last one found
    // Alpha is found in the claims file, so Edit treats it as having a type and asks for the
    // extension alone; but no header stands above its claim to name the type.
    select(0);
    run(&Halvek::dialogo, {typed("xyz")});
    // Said at Edit already: no type to add the extension to.
    QCOMPARE(notices(), QStringList{"NEWEXT/ERROR"});
    QCOMPARE(details(), QStringList{"WHYNOTYPE"});
    QVERIFY(!view().contains("PENDING"));
    run(&Halvek::aplicarcambios);
    QCOMPARE(notices(), QStringList{"WRITE/ERROR"});
    QCOMPARE(details(), QStringList{"WHYNOTYPE"});
    QCOMPARE(readFile(phone.am("mime.types")), phone.mimeTypes);
    QCOMPARE(readFile(phone.am("UserMime")), phone.userMime);
    QVERIFY(!QFile::exists(phone.am("tempmime")));
}

void TestHalvek::failedApplyChangesNothing_data()
{
    QTest::addColumn<int>("app");
    QTest::addColumn<QString>("blocked");
    // True where the name belongs to a file the phone has from the start; the test removes it
    // before the directory can be made there.
    QTest::addColumn<bool>("blockedIsLive");

    // A directory under a file's name cannot be read, or written over.
    QTest::newRow("claims file unreadable") << 0 << "UserMime" << true;
    QTest::newRow("types table unreadable, new type") << 0 << "mime.types" << true;
    QTest::newRow("types table unreadable, existing type") << 2 << "mime.types" << true;
    QTest::newRow("claims copy cannot be made") << 0 << "tempuser" << false;
    QTest::newRow("types copy cannot be made") << 0 << "tempmime" << false;
    QTest::newRow("types copy cannot be made, existing type") << 2 << "tempmime" << false;
}

void TestHalvek::failedApplyChangesNothing()
{
    QFETCH(int, app);
    QFETCH(QString, blocked);
    QFETCH(bool, blockedIsLive);
    Phone phone;
    QVERIFY(phone.make());
    start();
    select(app);
    // Edit comes before the obstacle, so it reads intact files and the failure falls into Apply.
    run(&Halvek::dialogo,
        app == 0 ? QList<Answerer::Answer>{typed("abc"), typed("xyz")}
                 : QList<Answerer::Answer>{typed("xyz")});
    if (blockedIsLive)
        QVERIFY(QFile::remove(phone.am(blocked)));
    // The folder inside makes the directory non-empty: neither rmdir() nor a rename over it can
    // clear it away, so it is still there for the check below.
    QVERIFY(QDir().mkpath(phone.am(blocked) + "/inside"));

    run(&Halvek::aplicarcambios);
    QCOMPARE(notices(), QStringList{"WRITE/ERROR"});
    if (blocked != "UserMime")
        QCOMPARE(readFile(phone.am("UserMime")), phone.userMime);
    if (blocked != "mime.types")
        QCOMPARE(readFile(phone.am("mime.types")), phone.mimeTypes);
    QVERIFY(QFileInfo(phone.am(blocked)).isDir());
    // When tempmime is the obstacle, a tempuser copy may have been made already and has to be gone
    // again.
    for (const char *temp : {"tempuser", "tempmime"}) {
        if (temp != blocked)
            QVERIFY2(!QFile::exists(phone.am(temp)), temp);
    }
}

void TestHalvek::phoneWithoutClaimsFile()
{
    Phone phone;
    QVERIFY(phone.make());
    // Missing is not the same as unreadable: an absent file counts as empty and is made by Apply,
    // while a directory under the name makes Apply fail in failedApplyChangesNothing().
    QVERIFY(QFile::remove(phone.am("UserMime")));
    QVERIFY(QFile::remove(phone.am("mime.types")));
    start();
    select(0);
    run(&Halvek::dialogo, {typed("abc"), typed("xyz")});
    run(&Halvek::aplicarcambios);
    QCOMPARE(notices(), QStringList{"WRITE/OK"});
    QCOMPARE(readFile(phone.am("UserMime")),
             QByteArray("[application/x-abc]\nAppList = {1111};\nAppID = {1111}\n\n"));
    QCOMPARE(readFile(phone.am("mime.types")), QByteArray("application/x-abc xyz\n"));
}

// Run under strace by its own tests (see the test list), each failing one
// call after the commit point, named by CORVANE_FAULT_AFTER_COMMIT:
// "rename", the types table's rename (the first of the process: the journal
// is written under its own name), or "sync", the directory's sync after the
// live files were replaced (the fifth fsync: the two copies, the journal and
// the directory's at the commit point come first).
void TestHalvek::faultAfterTheCommitPoint()
{
    const QByteArray fault = qgetenv("CORVANE_FAULT_AFTER_COMMIT");
    // Without the variable no call fails, and the expectation for the sync case would not hold.
    // The failing call is counted within the process, so this test has to run by itself.
    if (fault.isEmpty())
        QSKIP("needs a call after the commit point to fail (see the test list)");
    Phone phone;
    QVERIFY(phone.make());
    start();
    select(1);
    run(&Halvek::dialogo, {typed("abc"), typed("xyz")});
    run(&Halvek::aplicarcambios);
    // A failed rename is completed at once from the journal; a failed sync
    // leaves the change in place, not known to be on disk: said so, not
    // called an error.
    QCOMPARE(notices(), QStringList{fault == "rename" ? "WRITE/OK" : "UNCONFIRMED/OK"});
    // Both files are new, never only one of them.
    QCOMPARE(readFile(phone.am("mime.types")), phone.mimeTypes + "application/x-abc xyz\n");
    QCOMPARE(readFile(phone.am("UserMime")),
             phone.userMime + "[application/x-abc]\nAppList = {2222};\nAppID = {2222}\n\n");
    // A user who tries again gets the extension once.
    run(&Halvek::aplicarcambios);
    QCOMPARE(notices(), QStringList{"HASEXT: xyz/OK"});
    QCOMPARE(readFile(phone.am("mime.types")), phone.mimeTypes + "application/x-abc xyz\n");
    for (const char *left : {"tempuser", "tempmime", ".corvane.journal"})
        QVERIFY2(!QFile::exists(phone.am(left)), left);
}

void TestHalvek::chosenLanguageAfterRestart()
{
    Phone phone;
    QVERIFY(phone.make());
    // The comment, the blank line and the second group show whether the file is edited or written
    // anew from known settings: the expected text differs in the value of LEER alone.
    const QByteArray config = "# chosen by hand\n[IDIOMA]\nLEER = test.lng\n\n[OTHER]\nKEY = v\n";
    QVERIFY(writeFile(phone.app("config.cfg"), config));
    QVERIFY(writeFile(phone.app("lng/other.lng"), Phone::language("Leave")));
    // Not offered, having no .lng in its name, while old.lng.bak is: the name has to contain .lng,
    // not to end in it.
    QVERIFY(writeFile(phone.app("lng/readme.txt"), "not a language\n"));
    QVERIFY(writeFile(phone.app("lng/old.lng.bak"), Phone::language("Old")));
    start();

    {
        qDeleteAll(window->findChildren<ZNoticeDlg *>());
        Answerer answerer({Answerer::Answer{true, {}, "other.lng"}});
        window->lngChoose();
        QCOMPARE(answerer.seen, QStringList{"ZSingleSelectDlg:CHOOSE"});
        QStringList offered = answerer.offered;
        offered.sort();
        QCOMPARE(offered, (QStringList{"old.lng.bak", "other.lng", "test.lng"}));
        QCOMPARE(notices(), QStringList{});
    }
    QCOMPARE(readFile(phone.app("config.cfg")),
             QByteArray(config).replace("test.lng", "other.lng"));
    // The running window takes the language at once, menu included.
    QTRY_COMPARE(window->getSoftKey()->text(ZSoftKey::RIGHT), QStringLiteral("Leave"));
    ZOptionsMenu *menu = window->getSoftKey()->optMenu(ZSoftKey::LEFT);
    QCOMPARE(menu->textAt(menu->count() - 1), QStringLiteral("  Leave"));
    // The phone chooser of the old keys went with them.
    QCOMPARE(window->findChildren<PhoneChooser *>().size(), 1);

    // A second use lists the files of the first, even with one more there.
    QVERIFY(writeFile(phone.app("lng/new.lng"), Phone::language("New")));
    // Cancelled, so the setting stays at other.lng for the restart below. Three entries, not four:
    // the list was read on the first use.
    Answerer again({Answerer::Answer{false, {}, {}}});
    window->lngChoose();
    QCOMPARE(again.offered.size(), 3);

    // A new window reads config.cfg again, which shows that the choice was saved and not just
    // taken by the running one.
    start();
    QCOMPARE(window->getSoftKey()->text(ZSoftKey::RIGHT), QStringLiteral("Leave"));
}

void TestHalvek::languageChooserLeavesSetting_data()
{
    QTest::addColumn<bool>("withFiles");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QString>("pick");
    // other.lng is highlighted and then the dialog is rejected, so the highlighted entry alone
    // must not change the setting.
    QTest::newRow("cancelled") << true << false << "other.lng";
    QTest::newRow("accepted with nothing selected") << true << true << "";
    QTest::newRow("empty list") << false << true << "";
}

void TestHalvek::languageChooserLeavesSetting()
{
    QFETCH(bool, withFiles);
    QFETCH(bool, accept);
    QFETCH(QString, pick);
    Phone phone;
    QVERIFY(phone.make());
    const QByteArray config = "[IDIOMA]\nLEER = test.lng\n";
    QVERIFY(writeFile(phone.app("lng/other.lng"), Phone::language("Leave")));
    start();
    // Removed after start(), which still needed the language. The chooser reads the folder on its
    // first use, so it now finds no file.
    if (!withFiles)
        QVERIFY(QDir(phone.app("lng")).removeRecursively());
    const QDateTime before = QFileInfo(phone.app("config.cfg")).lastModified();
    // Contents alone would not show a file rewritten with the same bytes: writing in place moves
    // the time, and a replacement by rename changes the inode.
    const ino_t inode = inodeOf(phone.app("config.cfg"));

    Answerer answerer({Answerer::Answer{accept, {}, pick}});
    window->lngChoose();
    QCOMPARE(answerer.seen.size(), 1);
    QCOMPARE(answerer.offered.isEmpty(), !withFiles);
    QCOMPARE(readFile(phone.app("config.cfg")), config);
    QCOMPARE(inodeOf(phone.app("config.cfg")), inode);
    QCOMPARE(QFileInfo(phone.app("config.cfg")).lastModified(), before);
}

void TestHalvek::languageNotSaved()
{
    Phone phone;
    QVERIFY(phone.make());
    QVERIFY(writeFile(phone.app("lng/other.lng"), Phone::language("Leave")));
    start();
    // A directory in the place of config.cfg cannot be replaced.
    QVERIFY(QFile::remove(phone.app("config.cfg")));
    // Made after start(), when the setting has been read. With a folder inside, the directory
    // cannot be renamed over.
    QVERIFY(QDir().mkpath(phone.app("config.cfg/inside")));
    qDeleteAll(window->findChildren<ZNoticeDlg *>());
    Answerer answerer({Answerer::Answer{true, {}, "other.lng"}});
    window->lngChoose();
    QCOMPARE(notices(), QStringList{"LANGUAJE/ERROR"});
    QCOMPARE(details(), QStringList{"WHYOTHER"});
    QVERIFY(QFileInfo(phone.app("config.cfg")).isDir());
}

void TestHalvek::unreadableLanguageNotTaken()
{
    Phone phone;
    QVERIFY(phone.make());
    // A directory named like a language file cannot be read.
    QVERIFY(QDir().mkpath(phone.app("lng/broken.lng/inside")));
    start();
    const QByteArray config = readFile(phone.app("config.cfg"));
    qDeleteAll(window->findChildren<ZNoticeDlg *>());
    Answerer answerer({Answerer::Answer{true, {}, "broken.lng"}});
    window->lngChoose();
    QCOMPARE(notices(), QStringList{"LANGUAJE: broken.lng/ERROR"});
    QCOMPARE(details(), QStringList{"WHYUNREADABLE"});
    QCOMPARE(readFile(phone.app("config.cfg")), config);
    // A language change can arrive through the event loop, so pending events run first; otherwise
    // the check below could pass just because the change had not come yet.
    QCoreApplication::processEvents();
    QCOMPARE(window->getSoftKey()->text(ZSoftKey::RIGHT), QStringLiteral("EXIT"));
}

// Each outcome of Apply in the shipped languages: the three texts of its
// notice, the cause injected through the file layer.
void TestHalvek::applyNotices_data()
{
    QTest::addColumn<QString>("language");
    // A FaultIo::Fault passed as int, so that the enum needs no metatype declaration;
    // applyNotices() casts it back.
    QTest::addColumn<int>("fault");
    QTest::addColumn<int>("error");
    QTest::addColumn<QByteArray>("userMime");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("third");
    QTest::addColumn<bool>("written");

    const QByteArray claims = "[application/x-gamma]\nAppList = {3333};\nAppID = {3333}\n\n";
    // No header above the claim, so the lookup finds Gamma but no type for it.
    const QByteArray junk = "junk\nAppList = {3333};\nAppID = {3333}\n\n";
    // One case gives two rows, one for each language, so 11 cases make 22 rows. The texts are
    // UTF-8 in the source and go through fromUtf8(), which the accented Spanish ones need.
    struct Case
    {
        const char *name;
        FaultIo::Fault fault;
        int error;
        bool junkHeader;
        const char *english[3];
        const char *spanish[3];
        // Whether xyz is in mime.types afterwards. It is true for "not confirmed" as well, as that
        // failure comes after the files were replaced.
        bool written;
    };
    const Case cases[] = {
            {"written",
             FaultIo::None,
             0,
             false,
             {"Saving the association", "OK", "xyz for Gamma, type application/x-gamma"},
             {"Guardando la asociación", "Correcto", "xyz para Gamma, tipo application/x-gamma"},
             true},
            {"folder not writable",
             FaultIo::Access,
             EACCES,
             false,
             {"Saving the association", "Error", "Cannot write in the folder"},
             {"Guardando la asociación", "Error", "No se puede escribir en la carpeta"},
             false},
            {"read-only file system",
             FaultIo::Access,
             EROFS,
             false,
             {"Saving the association", "Error", "Read-only file system"},
             {"Guardando la asociación", "Error", "Sistema de archivos de solo lectura"},
             false},
            {"disk full",
             FaultIo::Write,
             ENOSPC,
             false,
             {"Saving the association", "Error", "Disk full"},
             {"Guardando la asociación", "Error", "Disco lleno"},
             false},
            {"input/output error",
             FaultIo::Write,
             EIO,
             false,
             {"Saving the association", "Error", "Input/output error"},
             {"Guardando la asociación", "Error", "Error de entrada/salida"},
             false},
            {"file cannot be read",
             FaultIo::OpenForReading,
             EACCES,
             false,
             {"Saving the association", "Error", "A file cannot be read"},
             {"Guardando la asociación", "Error", "No se puede leer un archivo"},
             false},
            {"file too large",
             FaultIo::LargeFile,
             0,
             false,
             {"Saving the association", "Error", "File too large"},
             {"Guardando la asociación", "Error", "Archivo demasiado grande"},
             false},
            {"another corvane is saving",
             FaultIo::Lock,
             EWOULDBLOCK,
             false,
             {"Saving the association", "Error", "Another corvane is saving"},
             {"Guardando la asociación", "Error", "Otro corvane está guardando"},
             false},
            {"changed by another program",
             FaultIo::ChangeAtLock,
             0,
             false,
             {"Saving the association", "Error", "Changed by another program"},
             {"Guardando la asociación", "Error", "Otro programa lo cambió"},
             false},
            {"no usable type",
             FaultIo::None,
             0,
             true,
             {"Saving the association", "Error", "No usable file type"},
             {"Guardando la asociación", "Error", "Sin tipo de archivo utilizable"},
             false},
            {"not confirmed",
             FaultIo::LastSync,
             EIO,
             false,
             {"Not confirmed on disk yet", "OK", "Input/output error"},
             {"Aún sin confirmar en el disco", "Correcto", "Error de entrada/salida"},
             true},
    };
    for (const Case &c : cases) {
        for (const bool spanish : {false, true}) {
            const char *const *texts = spanish ? c.spanish : c.english;
            QTest::newRow(qPrintable(QStringLiteral("%1 (%2)").arg(c.name, spanish ? "es" : "en")))
                    << (spanish ? "espanol.lng" : "english.lng") << int(c.fault) << c.error
                    << (c.junkHeader ? junk : claims) << QString::fromUtf8(texts[0])
                    << QString::fromUtf8(texts[1]) << QString::fromUtf8(texts[2]) << c.written;
        }
    }
}

void TestHalvek::applyNotices()
{
    QFETCH(QString, language);
    QFETCH(int, fault);
    QFETCH(int, error);
    QFETCH(QByteArray, userMime);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, third);
    QFETCH(bool, written);
    Phone phone;
    phone.userMime = userMime;
    QVERIFY(phone.make());
    // CORVANE_LNG_DIR is a string literal given at compile time and joined with the slash by the
    // compiler. The shipped file itself is used, so a text changed there has to be changed in the
    // table above too.
    QVERIFY(QFile::copy(QStringLiteral(CORVANE_LNG_DIR "/") + language,
                        phone.app("lng/") + language));
    QVERIFY(writeFile(phone.app("config.cfg"), "[IDIOMA]\nLEER = " + language.toUtf8() + "\n"));
    start();
    // Local to this function, while the window lives on after it. The layer therefore has to be
    // taken out of the window again before io goes.
    FaultIo io;
    io.fault = FaultIo::Fault(fault);
    io.error = error;
    io.changed = phone.am("mime.types");
    select(2);
    // Edit still runs on the real layer, so the fault meets Apply and not the lookup before it.
    run(&Halvek::dialogo, {typed("xyz")});
    window->setFileLayer(&io);
    run(&Halvek::aplicarcambios);
    // Put back before the comparisons, because a failed one returns at once and would leave the
    // window with a pointer to a dead object.
    window->setFileLayer(PosixIo::system());
    QCOMPARE(notices(), QStringList{first + '/' + second});
    QCOMPARE(details(), QStringList{third});
    // With the blank in front, xyz counts as a word of a table line. The line ChangeAtLock appends
    // does not contain it.
    QCOMPARE(readFile(phone.am("mime.types")).contains(" xyz"), written);
}

// A phone chosen in the window is worked on through the file layer the
// window was given, not past it.
void TestHalvek::anotherPhoneKeepsTheFileLayer()
{
    Phone first;
    QVERIFY(first.make());
    Phone other;
    QVERIFY(other.make());
    // other.make() pointed the process at the second phone, so the root goes back to the first;
    // the window starts there and changes phones through usePhoneRoot(). The program's own folder
    // stays that of other.
    ezxSetPhoneRoot(first.root());
    start();
    FaultIo io;
    io.fault = FaultIo::Write;
    io.error = ENOSPC;
    window->setFileLayer(&io);
    // Comes after setFileLayer(): work on the new phone has to keep the layer already set. Past
    // it, the write would succeed and the notice would be WRITE/OK.
    window->usePhoneRoot(other.root());
    select(2);
    run(&Halvek::dialogo, {typed("xyz")});
    run(&Halvek::aplicarcambios);
    window->setFileLayer(PosixIo::system());
    QCOMPARE(notices(), QStringList{"WRITE/ERROR"});
    QCOMPARE(readFile(other.am("mime.types")), other.mimeTypes);
}

int main(int argc, char **argv)
{
    // Set before the application object is made, as Qt picks its platform then. A platform given
    // from outside is kept, for example to watch the windows.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The command line goes to QTest::qExec() alone; the application gets just its name. A Qt
    // application object keeps a reference to argc and the argv array, so both have to live as
    // long as app.
    int appArgc = 1;
    // The buffer itself and not a copy, so that what make() writes into programPath is seen
    // through argv[0].
    char *appArgv[] = {programPath, nullptr};
    ZApplication app(appArgc, appArgv, 1);
    TestHalvek test;
    return QTest::qExec(&test, argc, argv);
}

// Who opens the files: a change that leaves another type's line first
// says so; Make default moves the extension; every change is stepped back
// through by Undo, one at a time, and then there is nothing to undo.
void TestHalvek::whoOpensItMakeDefaultAndUndoes()
{
    Phone phone;
    // Alpha claims text/plain, whose line lists txt first.
    phone.userMime += "[text/plain]\nAppList = {1111};\nAppID = {1111}\n\n";
    QVERIFY(phone.make());
    const QByteArray before = phone.mimeTypes;
    start();
    select(2); // Gamma
    run(&Halvek::dialogo, {typed("txt")});
    QStringList seen;
    run(&Halvek::aplicarcambios, {Answerer::Answer{true, {}, {}}}, &seen);
    QCOMPARE(seen, QStringList{"elsewhere:APLY"});
    QCOMPARE(notices(), QStringList{"WRITE/OK"});
    // Gamma's line now has txt too, but the text/plain line above it comes first, so Alpha still
    // opens such files and the notice says so.
    QCOMPARE(details(), QStringList{"STILLOPENS Alpha txt"});
    const QByteArray added = "text/plain txt\napplication/x-gamma gam txt\n";
    QCOMPARE(readFile(phone.am("mime.types")), added);

    run(&Halvek::makeDefault, {typed(".txt")}, &seen);
    QCOMPARE(seen.last(), QStringLiteral("default:MAKEDEFAULT"));
    QCOMPARE(notices(), QStringList{"DEFAULTMADE: txt/OK"});
    // txt is taken from the text/plain line, which stays without extensions, and Gamma's line
    // needs no change.
    const QByteArray moved = "text/plain\napplication/x-gamma gam txt\n";
    QCOMPARE(readFile(phone.am("mime.types")), moved);
    // Once it is the only one, there is nothing to change: no error.
    run(&Halvek::makeDefault, {typed("txt")});
    // The two calls that end with NODEFAULT write nothing and leave no step for Undo: the three
    // changes that count are adding txt, making it the default and adding g2.
    QCOMPARE(notices(), QStringList{"NODEFAULT/OK"});
    // An application with no type has nothing to move the files to.
    select(1);
    run(&Halvek::makeDefault, {typed("txt")});
    QCOMPARE(notices(), QStringList{"NODEFAULT/ERROR"});
    select(2);
    run(&Halvek::dialogo, {typed("g2")});
    run(&Halvek::aplicarcambios);
    QCOMPARE(notices(), QStringList{"WRITE/OK"});
    QCOMPARE(details(), QStringList{"DONEADD g2 Gamma application/x-gamma"});

    // Newest first: undoing g2 gives moved, undoing the default gives added, undoing txt gives the
    // table from the start.
    for (const QByteArray &expected : {moved, added, before}) {
        run(&Halvek::undoLastChange);
        QCOMPARE(notices(), QStringList{"UNDONE/OK"});
        QCOMPARE(readFile(phone.am("mime.types")), expected);
    }
    run(&Halvek::undoLastChange);
    QCOMPARE(notices(), QStringList{"NOUNDO/OK"});
    QCOMPARE(readFile(phone.am("mime.types")), before);
}

// Going back further than the last change leaves that change's undo record
// behind: the next start does not take the files for changed by another
// program, and Undo steps on back.
void TestHalvek::startAfterGoingBackThroughTheHistory()
{
    Phone phone;
    QVERIFY(phone.make());
    {
        // Works on the files with no window, as an earlier run of the program would have. The
        // directory comes from the phone root that make() set, and the object is gone before
        // start().
        Association association(PhoneFiles::hostAssociationDirectory());
        // The description is empty because 3333 has a type; each call adds one extension and one
        // step of history.
        QCOMPARE(association.add("3333", "", "g1").outcome, Association::Written);
        QCOMPARE(association.add("3333", "", "g2").outcome, Association::Written);
        QCOMPARE(association.add("3333", "", "g3").outcome, Association::Written);
        // Takes back g3 and g2 in one go, which leaves g1 in the table. The single Undo further
        // down then gives the original table.
        QCOMPARE(association.undoTo(2).outcome, Association::Written);
    }
    start();
    QCOMPARE(notices(), QStringList());
    run(&Halvek::undoLastChange);
    QCOMPARE(notices(), QStringList{"UNDONE/OK"});
    QCOMPARE(readFile(phone.am("mime.types")), phone.mimeTypes);
}

void TestHalvek::caseOnlyIsAsked_data()
{
    QTest::addColumn<bool>("accept");
    QTest::newRow("OK adds it") << true;
    QTest::newRow("Cancel writes nothing") << false;
}

void TestHalvek::caseOnlyIsAsked()
{
    QFETCH(bool, accept);
    Phone phone;
    QVERIFY(phone.make());
    start();
    select(2);
    // gam is on Gamma's own line. GAM differs in case alone, which is neither listed already nor
    // listed elsewhere, so a question of its own is asked.
    run(&Halvek::dialogo, {typed("GAM")});
    QStringList seen;
    run(&Halvek::aplicarcambios, {Answerer::Answer{accept, {}, {}}}, &seen);
    QCOMPARE(seen, QStringList{"caseonly:APLY"});
    QCOMPARE(notices(), accept ? QStringList{"WRITE/OK"} : QStringList());
    QCOMPARE(readFile(phone.am("mime.types")),
             accept ? QByteArray("text/plain txt\napplication/x-gamma gam GAM\n")
                    : phone.mimeTypes);
}

// At a computer's width every application is in a table, the combo box
// still the selection; the dialogs say whom they are for. At the phone's
// width there is no table.
void TestHalvek::tableAtAComputersWidth()
{
    Phone phone;
    // txt is on both lines, and Alpha claims the first one. Gamma's row therefore has to show gam
    // as its own and txt as opened by Alpha.
    phone.mimeTypes = "text/plain txt\napplication/x-gamma gam txt\n";
    phone.userMime += "[text/plain]\nAppList = {1111};\nAppID = {1111}\n\n";
    QVERIFY(phone.make());
    start();
    window->resize(240, 320);
    // Not hidden but not there: the table is made when the window is first wide enough. Once made,
    // it is kept and merely hidden at the end of the test.
    QVERIFY(!window->findChild<QTableWidget *>("appTable"));
    window->resize(1024, 768);
    auto *table = window->findChild<QTableWidget *>("appTable");
    // isVisibleTo() asks whether the table would show if the window did, so the answer does not
    // depend on the window being shown.
    QVERIFY(table && table->isVisibleTo(window));
    QCOMPARE(table->rowCount(), 3);
    QCOMPARE(table->item(0, 2)->text(), QStringLiteral("text/plain"));
    QCOMPARE(table->item(0, 3)->text(), QStringLiteral("txt"));
    QCOMPARE(table->item(1, 2)->text(), QStringLiteral("VIEWNONE"));
    QCOMPARE(table->item(2, 0)->text(), QStringLiteral("Gamma"));
    QCOMPARE(table->item(2, 3)->text(), QStringLiteral("gam, TABLEOPENED txt Alpha"));
    // A row chosen in the table is chosen in the combo box, and back.
    table->setCurrentCell(2, 0);
    QCOMPARE(window->findChild<ZComboBox *>("ZComboBox")->currentIndex(), 2);
    select(1);
    QCOMPARE(table->currentRow(), 1);
    select(2);
    QStringList seen;
    run(&Halvek::dialogo, {typed("g2")}, &seen);
    QCOMPARE(seen, QStringList{"dlg:EXTENSION"});
    run(&Halvek::aplicarcambios);
    // g2 comes after txt, as on the line in mime.types, and without a new window: Apply has filled
    // the table again.
    QCOMPARE(table->item(2, 3)->text(), QStringLiteral("gam, TABLEOPENED txt Alpha, g2"));
    window->resize(240, 320);
    QVERIFY(!table->isVisibleTo(window));
}

#include "tst_halvek.moc"
