// The editor's window on a computer, on the offscreen platform: the phone
// chooser over a fake tree of mount folders, the kept phone folder (in the
// window and on the command line), the following of files that another
// program changes, and the window made larger than a phone's screen.

#include "association.h"
#include "configpath.h"
#include "folderdialog.h"
#include "halvek.h"
#include "phonechooser.h"
#include "phonefilewatcher.h"
#include "phoneroot.h"
#include "testfiles.h"
#include "testlocale.h"
#include "testprocess.h"
#include "zapplication.h"
#include "zcombobox.h"
#include "ZFileBrowser.h"
#include "znoticedlg.h"
#include "zoptionsmenu.h"
#include "zsinglecapturedlg.h"
#include "zsingleselectdlg.h"
#include "zsoftkey.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstring>
#include <functional>
#include <sys/stat.h>

namespace {

// main() passes this buffer to the application as argv[0], and init() rewrites it in place before
// each test row, so the program's path moves into the current temporary folder while the pointer
// stays the same. It has static storage, so the bytes not written to start as zeros.
char programPath[4096] = "corvane";

// init() writes each key into the test language file as its own translation, for example "EXIT =
// EXIT", so the tests compare texts with key names. A text that a test expects in a notice, label
// or soft key needs its key here.
const char *const textKeys[] = {
        "EXIT",         "OK",          "ERROR",       "MENU",    "NEW",         "NEWEXT",
        "UNDO",         "UNDONE",      "VIEWTYPE",    "VIEWEXT", "VIEWNONE",    "WHYCHANGED",
        "OPENPHONE",    "OTHERFOLDER", "PHONEFOLDER", "NOPHONE", "ROOTNOTKEPT", "EDITCHANGED",
        "CHANGEDSINCE", "ROOTGONE",    "NOFOLLOW"};

// A registry entry; the name is the application's folder, which the
// phone's and the card's registries give with their own markers.
QByteArray phoneApp(const QByteArray &name, const QByteArray &id)
{
    // The blank line at the end lets entries be joined with + into one registry, as the Alpha and
    // Gamma entries of phoneB are.
    return "[" + name + "]\nAppID = {" + id
            + "}\nDirectory = ../../ezxlocal/download/mystuff/.system/QTDownLoad/" + name + "\n\n";
}

QByteArray cardApp(const QByteArray &name, const QByteArray &id)
{
    // It differs from phoneApp() only in the Directory line, which leads to the memory card's
    // mmc/mmca1 instead of the phone's own ezxlocal.
    return "[" + name + "]\nAppID = {" + id + "}\nDirectory = ../../mmc/mmca1/.system/QTDownLoad/"
            + name + "\n\n";
}

// The ID 3333 has to agree with the claim that makePhone() writes into UserMime; with another ID,
// Gamma would be listed without its type and extension.
const QByteArray gammaRegistry = phoneApp("Gamma", "3333");

// Writes a phone below root: the registries given (empty: none) and the
// association pair, in which Gamma claims application/x-gamma.
bool makePhone(const QString &root, const QByteArray &phoneApps,
               const QByteArray &cardApps = QByteArray())
{
    // The && chain stops at the first step that fails, so false means a tree that may be half
    // made. UserMime names 3333 whichever registries are given, so a tree holding only Alpha has a
    // claim by an application that no registry lists.
    const QString am = root + "/ezxlocal/download/appwrite/am/";
    return QDir().mkpath(am) && (phoneApps.isEmpty() || writeFile(am + "UserRegistry", phoneApps))
            && (cardApps.isEmpty()
                || writeFile(root + "/mmc/mmca1/.system/java/CardRegistry", cardApps))
            && writeFile(am + "UserMime",
                         "[application/x-gamma]\nAppList = {3333};\nAppID = {3333}\n\n")
            && writeFile(am + "mime.types", "text/plain txt\napplication/x-gamma gam\n");
}

// Puts new bytes in the place of a file as another program would: a new
// file renamed over it.
bool replaceFile(const QString &path, const QByteArray &bytes)
{
    // The temporary file lies in the same folder, so the rename stays within one file system and
    // the path goes from old bytes to new in one step. It also puts a new inode under the name, so
    // a watch on the old file alone would not see later writes.
    const QString temp = path + ".other";
    return writeFile(temp, bytes)
            && ::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData())
            == 0;
}

// Acts, in turn, on each modal window that a command opens.
class Driver : public QObject
{
public:
    using Step = std::function<void(QWidget *)>;
    // A Driver has to exist before the command it serves is called: a modal dialog blocks the
    // caller, and the timer set up here then fires inside the dialog's own event loop.
    explicit Driver(QList<Step> steps) : steps(std::move(steps))
    {
        connect(&timer, &QTimer::timeout, this, &Driver::poll);
        timer.start(5);
    }
    QStringList offered; // the entries of the last select dialog

private:
    void poll()
    {
        QWidget *modal = QApplication::activeModalWidget();
        // One dialog gets one step, however often the timer fires while it is open, and a dialog
        // that is active but not yet visible is left for a later tick.
        if (!modal || modal == last || !modal->isVisible())
            return;
        // This is set before the step runs because a step may run the event loop itself, as the
        // one in noRefreshUnderADialog() does with qWait(); poll() is then entered again for the
        // same dialog and must return early.
        last = modal;
        // Other kinds of dialog leave the list as it was, so the chooser's entries can still be
        // read after a folder browser has followed it.
        if (auto *select = qobject_cast<ZSingleSelectDlg *>(modal)) {
            offered.clear();
            for (int i = 0; i < select->listBox()->count(); ++i)
                offered << select->listBox()->item(i)->text();
        }
        if (steps.isEmpty()) {
            // A dialog with no step left is rejected, so that an unexpected one does not hold the
            // test in its event loop. The call goes by name because modal is a plain QWidget
            // pointer, which has no reject().
            QMetaObject::invokeMethod(modal, "reject");
            return;
        }
        // The step leaves the list before it is called, so a poll() that runs inside it finds the
        // next step at the front.
        steps.takeFirst()(modal);
    }

    QList<Step> steps;
    QTimer timer;
    // A QPointer turns null when the dialog is destroyed, so a later dialog that gets the same
    // address is not taken for one already handled.
    QPointer<QWidget> last;
};

// Entries are matched by their whole text. If none matches, the checked item stays as the dialog
// set it and the dialog is accepted with that.
Driver::Step pick(const QString &entry)
{
    return [entry](QWidget *modal) {
        auto *select = qobject_cast<ZSingleSelectDlg *>(modal);
        QVERIFY(select);
        for (int i = 0; i < select->listBox()->count(); ++i) {
            if (select->listBox()->item(i)->text() == entry)
                select->setCheckedItemIndex(i);
        }
        select->accept();
    };
}

// This step answers the second dialog of a choice, after pick("OTHERFOLDER"). It sets the
// browser's folder directly and then accepts, so no clicks through the tree are needed.
Driver::Step browseTo(const QString &folder)
{
    return [folder](QWidget *modal) {
        auto *dialog = qobject_cast<FolderDialog *>(modal);
        QVERIFY(dialog);
        dialog->findChild<FileBrowser *>()->setDir(folder);
        QMetaObject::invokeMethod(dialog, "accept");
    };
}

Driver::Step cancel()
{
    return [](QWidget *modal) { QMetaObject::invokeMethod(modal, "reject"); };
}

// Each captured text needs a step of its own: an edit of an application without a type takes two
// answers, one of an application with a type takes one.
Driver::Step typeAnswer(const QString &text)
{
    return [text](QWidget *modal) {
        auto *capture = qobject_cast<ZSingleCaptureDlg *>(modal);
        QVERIFY(capture);
        capture->getLineEdit()->setText(text);
        capture->accept();
    };
}

} // namespace

// Each test row gets its own folder tree from init(), and start() builds the window on it. What a
// test needs in place at start, such as a kept folder or a given root, has to be set before
// start() is called.
class TestPhoneWindow : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void chooserListsThePhonesFound_data();
    void chooserListsThePhonesFound();
    void otherFolder_data();
    void otherFolder();
    void choiceThatCannotBeKept();
    void keptFolderAtStart_data();
    void keptFolderAtStart();
    void commandLineUsesTheKeptFolder_data();
    void commandLineUsesTheKeptFolder();
    void followsFilesChangedByAnotherProgram_data();
    void followsFilesChangedByAnotherProgram();
    void noRefreshUnderADialog();
    void cannotFollowTheFiles();
    void waitingEditToldOfAChange_data();
    void waitingEditToldOfAChange();
    void startToldOfAChangeSinceTheLastOne_data();
    void startToldOfAChangeSinceTheLastOne();
    void fillsALargerWindow();
    void sameTypedTextSameBytes_data();
    void sameTypedTextSameBytes();

private:
    QString path(const QString &name) const { return dir->path() + '/' + name; }
    // The root is a full path, as path() returns it, not a name relative to the test's folder. An
    // empty name gives the folder itself with its closing slash, the form in which the Association
    // test passes it.
    QString am(const QString &root, const char *name) const
    {
        return root + "/ezxlocal/download/appwrite/am/" + name;
    }
    void start(bool rootGiven = false);
    QStringList notices() const;
    ZComboBox *combo() const { return window->findChild<ZComboBox *>("ZComboBox"); }
    QStringList items() const
    {
        QStringList listed;
        for (int i = 0; i < combo()->count(); ++i)
            listed << combo()->itemText(i);
        return listed;
    }
    QLabel *rootLine() const { return window->findChild<QLabel *>("phoneRootLine"); }
    QString view() const { return window->findChild<QLabel *>("associationView")->text(); }
    // The raw bytes are returned, so a test can compare the whole file, including its group line
    // and the encoding of the folder's name.
    QByteArray kept() const { return readFile(path("config/corvane/phone.cfg")); }

    std::unique_ptr<QTemporaryDir> dir;
    // The pointer turns null once the window is deleted, so start() and cleanup() can both delete
    // it without knowing whether a window exists: deleting null does nothing.
    QPointer<Halvek> window;
};

void TestPhoneWindow::init()
{
    // Qt Test calls init() before each data row, not once per function, so changes that one row
    // makes to the files do not reach the next.
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    // At most 4095 bytes are copied, so the last byte of the buffer stays zero and the string is
    // terminated even if the path is too long. The folder named here is the one that gets
    // config.cfg and lng/test.lng below.
    std::strncpy(programPath, QFile::encodeName(path("app/corvane")).constData(),
                 sizeof programPath - 1);
    QByteArray language = "[LANGUAJE]\n";
    for (const char *key : textKeys)
        language += QByteArray(key) + " = " + key + '\n';
    QVERIFY(writeFile(path("app/config.cfg"), "[IDIOMA]\nLEER = test.lng\n"));
    QVERIFY(writeFile(path("app/lng/test.lng"), language));
    // The mount folders: two phones and a card in the first, a stick that
    // holds no phone, and a phone in the second.
    QVERIFY(makePhone(path("media/me/phoneA"), gammaRegistry));
    QVERIFY(makePhone(path("media/me/card"), QByteArray(), cardApp("Alpha", "1111")));
    QVERIFY(QDir().mkpath(path("media/me/usbstick/ezxlocal")));
    QVERIFY(makePhone(path("mnt/phoneB"), phoneApp("Alpha", "1111") + gammaRegistry));
    // The list is separated by colons and searched in this order. The folder "missing" is never
    // created, so the search also meets an entry that does not exist.
    qputenv("CORVANE_PHONE_SEARCH",
            QFile::encodeName(path("media/me") + ':' + path("missing") + ':' + path("mnt")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(path("config")));
    // No --root: the root is "/", where this computer has no phone.
    ezxSetPhoneRoot(QString());
}

void TestPhoneWindow::cleanup()
{
    // The window goes while the files it works on still exist; dir.reset() then removes the whole
    // tree. The root is a global setting and is cleared so that the next test does not inherit it.
    delete window;
    ezxSetPhoneRoot(QString());
    dir.reset();
}

void TestPhoneWindow::start(bool rootGiven)
{
    delete window;
    // The chooser settles the root before the window is built, so that the window reads its
    // applications from the right folder. With rootGiven true, the root set by the test stands and
    // a kept folder does not replace it.
    PhoneChooser::startWith(rootGiven);
    window = new Halvek(nullptr, nullptr, 0);
}

QStringList TestPhoneWindow::notices() const
{
    // Notices count for as long as they are children of the window, so they add up over a test.
    // Tests that check a second action delete the earlier ones first.
    QStringList out;
    for (const ZNoticeDlg *notice : window->findChildren<ZNoticeDlg *>())
        out << notice->firstText() + '/' + notice->secondText();
    return out;
}

void TestPhoneWindow::chooserListsThePhonesFound_data()
{
    // Qt Test calls a _data function before init(), when dir is still null, so path() cannot be
    // used here. Rows hold names relative to the test's folder, and the test function completes
    // them.
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QStringList>("apps");
    QTest::newRow("a phone's registry") << "media/me/phoneA" << QStringList{"Gamma"};
    QTest::newRow("a memory card's registry alone") << "media/me/card" << QStringList{"Alpha"};
    QTest::newRow("in the second mount folder") << "mnt/phoneB" << QStringList{"Alpha", "Gamma"};
}

void TestPhoneWindow::chooserListsThePhonesFound()
{
    QFETCH(QString, phone);
    QFETCH(QStringList, apps);
    start();
    ZSoftKey *keys = window->getSoftKey();
    QCOMPARE(combo()->count(), 0);
    QCOMPARE(keys->text(ZSoftKey::LEFT), QStringLiteral("OPENPHONE"));
    // With no phone there are no commands to offer, so the left key carries no menu and a press
    // goes straight to the chooser.
    QVERIFY(!keys->optMenu(ZSoftKey::LEFT));
    QVERIFY(rootLine()->isHidden());

    // F1 opens the chooser, in mount order, with "Other folder…" last; the
    // stick without a phone and the missing folder are not offered.
    Driver driver({pick(path(phone))});
    keys->pressKey(ZSoftKey::LEFT);
    // Within one mount folder the entries are sorted by name: card comes before phoneA, although
    // init() makes phoneA first. Both come before phoneB because media/me stands before mnt in the
    // search list.
    QCOMPARE(driver.offered,
             (QStringList{path("media/me/card"), path("media/me/phoneA"), path("mnt/phoneB"),
                          "OTHERFOLDER"}));

    // Used at once, shown, kept, and the left key opens the menu again.
    QCOMPARE(ezxPhoneRoot(), path(phone));
    QCOMPARE(items(), apps);
    QVERIFY(!rootLine()->isHidden());
    QCOMPARE(rootLine()->text(), path(phone));
    QCOMPARE(keys->text(ZSoftKey::LEFT), QStringLiteral("MENU"));
    QVERIFY(keys->optMenu(ZSoftKey::LEFT));
    QCOMPARE(kept(), "[PHONE]\nROOT = " + QFile::encodeName(path(phone)) + '\n');
    QVERIFY(notices().isEmpty());
}

void TestPhoneWindow::otherFolder_data()
{
    QTest::addColumn<QString>("folder"); // empty: the browser is cancelled
    QTest::addColumn<bool>("used");
    QTest::addColumn<QStringList>("told");
    QTest::newRow("a phone elsewhere") << "elsewhere/phone" << true << QStringList();
    QTest::newRow("a folder without a phone")
            << "media/me/usbstick" << false << QStringList{"NOPHONE/ERROR"};
    QTest::newRow("cancelled") << QString() << false << QStringList();
}

void TestPhoneWindow::otherFolder()
{
    QFETCH(QString, folder);
    QFETCH(bool, used);
    QFETCH(QStringList, told);
    QVERIFY(makePhone(path("elsewhere/phone"), gammaRegistry));
    start();
    // The first step answers the chooser, the second the folder browser that it opens. An empty
    // folder in the row stands for closing that browser without a choice.
    Driver driver({pick("OTHERFOLDER"), folder.isEmpty() ? cancel() : browseTo(path(folder))});
    // Through the options menu's entry, as after a first choice.
    window->findChild<PhoneChooser *>()->choose();
    QCOMPARE(ezxPhoneRoot(), used ? path(folder) : QStringLiteral("/"));
    QCOMPARE(combo()->count(), used ? 1 : 0);
    // A refused or cancelled choice must leave no phone.cfg behind, or the next start would use a
    // folder that was never accepted.
    QCOMPARE(QFileInfo::exists(path("config/corvane/phone.cfg")), used);
    QCOMPARE(notices(), told);
    QCOMPARE(window->getSoftKey()->text(ZSoftKey::LEFT),
             used ? QStringLiteral("MENU") : QStringLiteral("OPENPHONE"));
}

void TestPhoneWindow::choiceThatCannotBeKept()
{
    // A file where the folder of the user's settings would be made.
    QVERIFY(writeFile(path("config/corvane"), "not a folder"));
    start();
    Driver driver({pick(path("mnt/phoneB"))});
    window->getSoftKey()->pressKey(ZSoftKey::LEFT);
    // Failing to keep the choice does not undo it: the window goes on with phoneB and its two
    // applications, and only a notice tells that the next start will not know the folder.
    QCOMPARE(ezxPhoneRoot(), path("mnt/phoneB"));
    QCOMPARE(combo()->count(), 2);
    QCOMPARE(notices(), QStringList{"ROOTNOTKEPT/ERROR"});
}

void TestPhoneWindow::keptFolderAtStart_data()
{
    QTest::addColumn<QString>("keptFolder"); // empty: nothing kept
    QTest::addColumn<QString>("given"); // --root, empty: none
    QTest::addColumn<QString>("root");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("offered");
    QTest::addColumn<bool>("toldGone");
    QTest::newRow("kept, no --root")
            << "mnt/phoneB" << QString() << "mnt/phoneB" << true << false << false;
    QTest::newRow("--root wins") << "mnt/phoneB"
                                 << "media/me/phoneA"
                                 << "media/me/phoneA" << false << false << false;
    QTest::newRow("--root of an empty folder: no chooser")
            << QString() << "media/me/usbstick"
            << "media/me/usbstick" << false << false << false;
    QTest::newRow("kept folder gone") << "gone" << QString() << QString() << false << true << true;
    QTest::newRow("nothing kept") << QString() << QString() << QString() << false << true << false;
}

void TestPhoneWindow::keptFolderAtStart()
{
    QFETCH(QString, keptFolder);
    QFETCH(QString, given);
    QFETCH(QString, root);
    QFETCH(bool, shown);
    QFETCH(bool, offered);
    QFETCH(bool, toldGone);
    // corvaneKeepRoot() writes the setting without asking that the folder exist, which is how the
    // row "gone" gets a kept folder that is not there.
    if (!keptFolder.isEmpty()) {
        QString error;
        QVERIFY2(corvaneKeepRoot(path(keptFolder), &error), qPrintable(error));
    }
    // The root is set before start(), as a --root argument would be, and start() is told so. An
    // empty value leaves the "/" from init().
    if (!given.isEmpty())
        ezxSetPhoneRoot(path(given));
    start(!given.isEmpty());
    QCOMPARE(ezxPhoneRoot(), root.isEmpty() ? QStringLiteral("/") : path(root));
    QCOMPARE(!rootLine()->isHidden(), shown);
    if (shown)
        QCOMPARE(rootLine()->text(), path(root));
    QCOMPARE(window->findChild<PhoneChooser *>()->offered(), offered);
    QCOMPARE(notices(),
             toldGone ? QStringList{"ROOTGONE: " + path("gone") + "/ERROR"} : QStringList());
}

void TestPhoneWindow::commandLineUsesTheKeptFolder_data()
{
    QTest::addColumn<QString>("keptFolder");
    // phone.cfg as bytes, DIR for the test's folder; FOLDER, FIFO, HUGE: a
    // folder, a FIFO, a file of 70 MB in its place. Empty: the folder kept
    // as the window keeps it.
    QTest::addColumn<QByteArray>("phoneCfg");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("error");
    // The fields are separated by tabs, and "-" stands for an empty one: Alpha has no type and no
    // extension, while Gamma has application/x-gamma and gam.
    const QByteArray both =
            "1111\tAlpha\tphone\t-\t-\n3333\tGamma\tphone\tapplication/x-gamma\tgam\n";
    QTest::newRow("kept") << "mnt/phoneB" << QByteArray() << QStringList{"--list"} << 0 << both
                          << QByteArray();
    // The "@" marks an argument to be completed with path() in the test, as the temporary folder
    // is not known yet when the rows are made.
    QTest::newRow("--root wins") << "mnt/phoneB" << QByteArray()
                                 << QStringList{"--root", "@media/me/phoneA", "--list"} << 0
                                 << QByteArray("3333\tGamma\tphone\tapplication/x-gamma\tgam\n")
                                 << QByteArray();
    QTest::newRow("kept folder gone")
            << "gone" << QByteArray() << QStringList{"--list"} << 1 << QByteArray()
            << QByteArray("phone.cfg is not there; give --root");
    QTest::newRow("a Latin-1 folder is kept as its bytes")
            << QString() << QByteArray("[PHONE]\nROOT = DIR/mnt/caf\xe9\n") << QStringList{"--list"}
            << 0 << both << QByteArray();
    QTest::newRow("junk before [PHONE] is said, the folder used")
            << QString() << QByteArray("junk\n[PHONE]\nROOT = DIR/mnt/phoneB\n")
            << QStringList{"--list"} << 0 << both
            << QByteArray("phone.cfg:1: neither a group, a key, a comment nor blank; ignored\n");
    QTest::newRow("phone.cfg a folder")
            << QString() << QByteArray("FOLDER") << QStringList{"--list"} << 1 << QByteArray()
            << QByteArray("phone.cfg: not a regular file; the phone "
                          "folder kept there is not known; give --root");
    QTest::newRow("phone.cfg a FIFO")
            << QString() << QByteArray("FIFO") << QStringList{"--list"} << 1 << QByteArray()
            << QByteArray("phone.cfg: not a regular file");
    QTest::newRow("phone.cfg of 70 MB")
            << QString() << QByteArray("HUGE") << QStringList{"--list"} << 1 << QByteArray()
            << QByteArray("phone.cfg: it is larger than 64 MiB");
}

void TestPhoneWindow::commandLineUsesTheKeptFolder()
{
    QFETCH(QString, keptFolder);
    QFETCH(QByteArray, phoneCfg);
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, error);
    const QString cfg = path("config/corvane/phone.cfg");
    if (phoneCfg.isEmpty()) {
        QString why;
        QVERIFY2(corvaneKeepRoot(path(keptFolder), &why), qPrintable(why));
    } else {
        QVERIFY(QDir().mkpath(path("config/corvane")));
        if (phoneCfg == "FOLDER") {
            QVERIFY(QDir().mkdir(cfg));
        } else if (phoneCfg == "FIFO") {
            // Opening a FIFO for reading waits until something opens it for writing, and nothing
            // here does. The row passes only if the program checks the kind of file before it
            // reads.
            QVERIFY(::mkfifo(QFile::encodeName(cfg).constData(), 0644) == 0);
        } else if (phoneCfg == "HUGE") {
            QFile huge(cfg);
            // 70,000,000 bytes lie just above the limit of 64 MiB, which is 67,108,864. resize()
            // sets the length without the test having to write the data.
            QVERIFY(huge.open(QIODevice::WriteOnly) && huge.resize(70 * 1000 * 1000));
        } else {
            // DIR is replaced by the encoded bytes of the folder's name, so "ROOT =
            // DIR/mnt/phoneB" becomes a full path without a detour through QString.
            QVERIFY(writeFile(cfg,
                              QByteArray(phoneCfg).replace("DIR", QFile::encodeName(dir->path()))));
        }
    }
    // The Latin-1 folder: phoneB under a name that is not UTF-8.
    RemovedByBytes latin1Folder;
    // The byte E9 alone is not valid UTF-8, so the name is built and renamed as bytes. The tree is
    // phoneB's, which is why this row expects both applications.
    if (phoneCfg.contains("caf\xe9")) {
        latin1Folder.path = QFile::encodeName(dir->path()) + "/mnt/caf\xe9";
        QVERIFY(::rename(QFile::encodeName(path("mnt/phoneB")).constData(),
                         latin1Folder.path.constData())
                == 0);
    }
    for (QString &argument : arguments) {
        if (argument.startsWith('@'))
            argument = path(argument.mid(1));
    }
    const QString corvane = qEnvironmentVariable("CORVANE_BINARY");
    const TestRun run = runTestProgram(corvane, arguments);
    QCOMPARE(run.status, status);
    QCOMPARE(run.out, out);
    // If a row names no error, standard error must be empty. Otherwise a part of the message is
    // enough, since the rest may hold the temporary folder's path.
    QVERIFY2(error.isEmpty() ? run.err.isEmpty() : run.err.contains(error), run.err.constData());
    // The help is asked for in each row, so it has to work even when phone.cfg is a folder, a FIFO
    // or too large.
    QVERIFY(runTestProgram(corvane, {"--help"}).out.contains("corvane/phone.cfg"));
}

void TestPhoneWindow::followsFilesChangedByAnotherProgram_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("apps");
    QTest::addColumn<QString>("viewLine");
    QTest::newRow("types table") << "mime.types"
                                 << QByteArray("text/plain txt\napplication/x-gamma gam gmm\n")
                                 << QStringList{"Alpha", "Gamma"} << "VIEWEXT: gam gmm";
    QTest::newRow("claims file: the claim gone")
            << "UserMime" << QByteArray() << QStringList{"Alpha", "Gamma"} << "VIEWNONE";
    // Beta comes before Gamma: the selection follows Gamma, not its row.
    QTest::newRow("registry: an application more")
            << "UserRegistry"
            << phoneApp("Beta", "2222") + phoneApp("Alpha", "1111") + gammaRegistry
            << QStringList{"Beta", "Alpha", "Gamma"} << "VIEWTYPE: application/x-gamma";
}

void TestPhoneWindow::followsFilesChangedByAnotherProgram()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, apps);
    QFETCH(QString, viewLine);
    const QString phone = path("mnt/phoneB");
    ezxSetPhoneRoot(phone);
    start(true);
    QCOMPARE(combo()->itemText(1), QStringLiteral("Gamma"));
    // Gamma is chosen rather than the first entry, so that a refresh that falls back to row 0
    // would show.
    combo()->setCurrentIndex(1);
    QVERIFY(view().contains("VIEWEXT: gam"));

    QVERIFY(replaceFile(am(phone, file.toLatin1().constData()), bytes));
    // The watcher acts through the event loop and after a delay, so the comparison is tried again
    // until it holds or times out.
    QTRY_COMPARE(items(), apps);
    // Whole lines are compared, because "VIEWEXT: gam" is also a part of "VIEWEXT: gam gmm" and a
    // search for a substring could pass on the wrong line.
    QTRY_VERIFY(view().split('\n').contains(viewLine));
    QCOMPARE(combo()->currentText(), QStringLiteral("Gamma"));
    QVERIFY(notices().isEmpty());
}

// With no watch to be had (the system's inotify watches used up: the test
// runs under strace, which fails every inotify_add_watch with ENOSPC), the
// window says that changes made elsewhere show after a restart, once, puts
// nothing on standard error, and works on.
void TestPhoneWindow::cannotFollowTheFiles()
{
    if (qEnvironmentVariableIsEmpty("CORVANE_NO_WATCHES"))
        QSKIP("run by the test that fails every inotify_add_watch");
    // A message handler is a plain function pointer, so the lambda cannot capture; it reaches the
    // list because that is static. The list outlives the call and is cleared for that reason.
    static QStringList logged;
    logged.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext &, const QString &text) { logged << text; });
    const QString phone = path("mnt/phoneB");
    ezxSetPhoneRoot(phone);
    start(true);
    QCOMPARE(notices(), QStringList{"NOFOLLOW/ERROR"});
    combo()->setCurrentIndex(1);
    QVERIFY(view().contains("VIEWEXT: gam"));
    qInstallMessageHandler(previous);
    // The offscreen platform's own notes aside.
    const QStringList aboutWatches = logged.filter(QRegularExpression("inotify|FileSystemWatcher"));
    QVERIFY2(aboutWatches.isEmpty(), qPrintable(aboutWatches.join('\n')));
}

// A command's dialog is open on what the command read: the list under it
// stays as it was until it closes.
void TestPhoneWindow::noRefreshUnderADialog()
{
    const QString phone = path("mnt/phoneB");
    ezxSetPhoneRoot(phone);
    start(true);
    QStringList underTheDialog;
    Driver driver({[&](QWidget *modal) {
        QVERIFY(replaceFile(am(phone, "UserRegistry"), gammaRegistry));
        // Four times the settling time is enough for a refresh to have happened if the open dialog
        // did not hold it back.
        QTest::qWait(4 * PhoneFileWatcher::settleMs);
        // The items are only recorded here and compared after the dialog has closed. A second look
        // then shows that the change was put off, not lost: Alpha goes.
        underTheDialog = items();
        QMetaObject::invokeMethod(modal, "reject");
    }});
    window->lngChoose();
    QCOMPARE(underTheDialog, (QStringList{"Alpha", "Gamma"}));
    QTRY_COMPARE(items(), QStringList{"Gamma"});
}

void TestPhoneWindow::waitingEditToldOfAChange_data()
{
    QTest::addColumn<QByteArray>("userMime");
    QTest::addColumn<QStringList>("told");
    QTest::newRow("the edited application got a type")
            << QByteArray("[application/x-gamma]\nAppList = {3333};\nAppID = {3333}\n\n"
                          "[application/x-alpha]\nAppList = {1111};\nAppID = {1111}\n\n")
            << QStringList{"EDITCHANGED/ERROR"};
    // This file also drops Gamma's old claim, but the waiting edit is Alpha's, whose ID 1111 it
    // does not name, so no notice is due.
    QTest::newRow("another application's claim")
            << QByteArray("[application/x-other]\nAppList = {3333};\nAppID = {3333}\n\n")
            << QStringList();
}

void TestPhoneWindow::waitingEditToldOfAChange()
{
    QFETCH(QByteArray, userMime);
    QFETCH(QStringList, told);
    const QString phone = path("mnt/phoneB");
    ezxSetPhoneRoot(phone);
    start(true);
    combo()->setCurrentIndex(0); // Alpha, no type yet
    {
        // Alpha has no type, so the window asks twice: first "player", then the extension "mp4".
        // The block ends the driver's life before the waiting below.
        Driver driver({typeAnswer("player"), typeAnswer("mp4")});
        window->dialogo();
    }
    QCOMPARE(notices(), QStringList{"NEW/OK"});
    // The notice about the new type is removed, so that what is compared below comes from the
    // change to the file alone.
    qDeleteAll(window->findChildren<ZNoticeDlg *>());
    QVERIFY(replaceFile(am(phone, "UserMime"), userMime));
    // Long enough for the change to be seen, so that no notice means none.
    QTest::qWait(4 * PhoneFileWatcher::settleMs);
    QTRY_COMPARE(notices(), told);
}

void TestPhoneWindow::startToldOfAChangeSinceTheLastOne_data()
{
    QTest::addColumn<bool>("changed");
    QTest::newRow("files as corvane left them") << false;
    QTest::newRow("types table changed since") << true;
}

void TestPhoneWindow::startToldOfAChangeSinceTheLastOne()
{
    QFETCH(bool, changed);
    const QString phone = path("mnt/phoneB");
    {
        // The change is made and its object destroyed before the window exists, so the window can
        // learn of it only from what was left on disk.
        Association association(am(phone, ""));
        QCOMPARE(association.add("1111", "player", "mp4").outcome, Association::Written);
    }
    if (changed)
        QVERIFY(replaceFile(am(phone, "mime.types"),
                            readFile(am(phone, "mime.types")) + "audio/x-b bb\n"));
    ezxSetPhoneRoot(phone);
    start(true);
    QCOMPARE(notices(), changed ? QStringList{"CHANGEDSINCE/OK"} : QStringList());
    qDeleteAll(window->findChildren<ZNoticeDlg *>());
    window->undoLastChange();
    // Undoing would overwrite what the other program wrote, so it is refused when the table has
    // changed and done when it has not.
    QCOMPARE(notices(), changed ? QStringList{"UNDO/ERROR"} : QStringList{"UNDONE/OK"});
}

void TestPhoneWindow::fillsALargerWindow()
{
    ezxSetPhoneRoot(path("mnt/phoneB"));
    start(true);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QLabel *view = window->findChild<QLabel *>("associationView");
    // The sizes at 240 by 320 are the base for the sums below: at 400 by 640 the window has grown
    // by 160 in width and 320 in height.
    const QSize comboAtPhone = combo()->size();
    const QSize viewAtPhone = view->size();
    QCOMPARE(window->size(), QSize(240, 320));

    // Below a computer's width the view takes the growth.
    window->resize(400, 640);
    // The new layout may need some turns of the event loop, so the width is waited for; the checks
    // that follow can then compare at once.
    QTRY_COMPARE(combo()->width(), comboAtPhone.width() + 160);
    QCOMPARE(combo()->height(), comboAtPhone.height());
    QCOMPARE(view->size(), viewAtPhone + QSize(160, 320));
    QVERIFY(!window->findChild<QWidget *>("appTable"));
    // From it, a table of every application takes the height below the
    // view, which keeps its phone height.
    window->resize(480, 640);
    QTRY_COMPARE(combo()->width(), comboAtPhone.width() + 240);
    // From 240 to 480 the width grows by 240, but the view gains no height: the 320 added go to
    // the table below it.
    QCOMPARE(view->size(), viewAtPhone + QSize(240, 0));
    auto *table = window->findChild<QWidget *>("appTable");
    QVERIFY(table && table->isVisibleTo(window));
    QVERIFY2(table->height() > 300, qPrintable(QString::number(table->height())));
    // A notice takes the window's width less its margins; a dialog covers
    // the window.
    window->undoLastChange();
    const QList<ZNoticeDlg *> shown = window->findChildren<ZNoticeDlg *>();
    QCOMPARE(shown.size(), 1);
    // 480 less 440 leaves 40 for the margins.
    QCOMPARE(shown.first()->width(), 440);
    QSize dialogSize;
    QPoint dialogPlace;
    // Size and place are read while the dialog is open, because lngChoose() returns only after it
    // has closed.
    Driver driver({[&](QWidget *modal) {
        dialogSize = modal->size();
        dialogPlace = modal->frameGeometry().topLeft();
        QMetaObject::invokeMethod(modal, "reject");
    }});
    window->lngChoose();
    QCOMPARE(dialogSize, window->size());
    QCOMPARE(dialogPlace, window->frameGeometry().topLeft());

    // Back on a phone's screen, every part is as it was.
    window->resize(240, 320);
    QTRY_COMPARE(combo()->size(), comboAtPhone);
    QCOMPARE(view->size(), viewAtPhone);
}

// The same text typed in the window and given to the command line, in the
// locale's encoding, lands in mime.types as the same bytes.
void TestPhoneWindow::sameTypedTextSameBytes_data()
{
    QTest::addColumn<QByteArray>("locale");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("added"); // the bytes mime.types gains
    const QString cafe = QStringLiteral("caf\u00e9");
    QTest::newRow("é, UTF-8 locale") << QByteArray("C.UTF-8") << cafe << QByteArray("caf\xc3\xa9");
    QTest::newRow("é, Latin-1 locale")
            << QByteArray("de_DE.ISO-8859-1") << cafe << QByteArray("caf\xc3\xa9");
    // In Latin-1 these two characters are the bytes C3 A9, the same as é in UTF-8. A program that
    // took its argument for UTF-8 whatever the locale would write those two bytes instead of the
    // four expected here.
    QTest::newRow("Ã©, Latin-1 locale")
            << QByteArray("de_DE.ISO-8859-1") << QStringLiteral("caf\u00c3\u00a9")
            << QByteArray("caf\xc3\x83\xc2\xa9");
}

void TestPhoneWindow::sameTypedTextSameBytes()
{
    QFETCH(QByteArray, locale);
    QFETCH(QString, typed);
    QFETCH(QByteArray, added);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // useLocale() also sets the environment that the child process is given below, so the window
    // and the command line run under the same locale.
    if (!useLocale(locale, &environment))
        QSKIP("localedef cannot make a Latin-1 locale here");
    const QByteArray before = "text/plain txt\napplication/x-gamma gam\n";
    const QByteArray after = "text/plain txt\napplication/x-gamma gam " + added + '\n';

    // The window: Edit for Gamma, then Apply.
    const QString byWindow = path("media/me/phoneA");
    ezxSetPhoneRoot(byWindow);
    start(true);
    combo()->setCurrentIndex(0);
    {
        // One answer is enough, as Gamma already has a type and only the extension is asked for.
        // In phoneA it is the sole application, hence index 0 above.
        Driver driver({typeAnswer(typed)});
        window->dialogo();
    }
    // The edit waits in the window until it is applied; mime.types is read only after this call.
    window->aplicarcambios();
    QCOMPARE(readFile(am(byWindow, "mime.types")), after);

    // The command line, given the text as a terminal in that locale types it.
    const QString byCommand = path("mnt/phoneB");
    QCOMPARE(readFile(am(byCommand, "mime.types")), before);
    // In the Latin-1 locale é is passed as the single byte E9, in the UTF-8 one as C3 A9. Passing
    // bytes keeps this process's own encoding out of the argument.
    const QByteArray argument = locale.contains("ISO-8859-1") ? typed.toLatin1() : typed.toUtf8();
    const TestRun run = runTestProgramBytes(
            qEnvironmentVariable("CORVANE_BINARY"),
            {"--root", QFile::encodeName(byCommand), "--add", "3333", argument}, environment);
    QVERIFY2(run.status == 0, run.err.constData());
    QCOMPARE(readFile(am(byCommand, "mime.types")), after);
}

int main(int argc, char **argv)
{
    // The platform is picked when the application object is built, so the variable has to be set
    // before that. A value that the caller gave is left alone.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The application gets its own argument list holding just the program path, and the real
    // arguments go to qExec(). Qt keeps a reference to the count and the pointers, so both must
    // live as long as app.
    int appArgc = 1;
    char *appArgv[] = {programPath, nullptr};
    ZApplication app(appArgc, appArgv, 1);
    TestPhoneWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_phonewindow.moc"
