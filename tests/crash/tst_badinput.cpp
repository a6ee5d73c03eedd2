// Damaged and unexpected files for every reader of both programs: the
// application registries, the claims file, the types table, the language
// files and config.cfg, and the launcher's settings.cfg, each with invalid
// UTF-8, NUL bytes, a 10 MB line, CR LF line ends, no final line end,
// nothing at all, random bytes, and a directory or a FIFO in place of the
// file. Each must give what it can read, or the defaults, or a clear error:
// never a crash, never a hang; and no file is written from a read that was
// not complete. Then the real window starts on a phone with each of these
// in place of each of its files, and Apply runs.

#include "appregistry.h"
#include "commit.h"
#include "halvek.h"
#include "launchersettings.h"
#include "mimetypes.h"
#include "phoneroot.h"
#include "testfiles.h"
#include "unprivileged.h"
#include "usermime.h"
#include "zapplication.h"
#include "zconfig.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace {

// The damage done to a file's content, or what stands in its place.
enum Damage {
    InvalidUtf8,
    NulBytes,
    LongLine,
    CrLf,
    NoFinalLineEnd,
    Empty,
    RandomBytes,
    Directory,
    Fifo
};

const QList<QPair<const char *, Damage>> damages{{"invalid UTF-8", InvalidUtf8},
                                                 {"NUL bytes", NulBytes},
                                                 {"a 10 MB line", LongLine},
                                                 {"CR LF line ends", CrLf},
                                                 {"no final line end", NoFinalLineEnd},
                                                 {"empty file", Empty},
                                                 {"random bytes", RandomBytes},
                                                 {"a directory in its place", Directory},
                                                 {"a FIFO in its place", Fifo}};

// Whether the file's own good lines survive the damage: they do unless it
// empties or replaces the file.
bool keepsContent(Damage d)
{
    return d != Empty && d != RandomBytes && d != Directory && d != Fifo;
}

// The good text, damaged. Its first line is the one that the damage
// touches (a line of its own that matters to no reader), the rest must
// still be read.
QByteArray damaged(const QByteArray &good, Damage damage)
{
    QByteArray text = good;
    switch (damage) {
    case InvalidUtf8:
        return "\xff\xfe\xc3(\xe2\x82\n" + text;
    case NulBytes:
        return QByteArray("\0\0nul\0line\n", 11) + text;
    case LongLine:
        return QByteArray(10 * 1024 * 1024, 'x') + '\n' + text;
    case CrLf:
        return text.replace("\n", "\r\n");
    case NoFinalLineEnd:
        text.chop(1);
        return text;
    case RandomBytes: {
        QByteArray bytes(256 * 1024, '\0');
        QRandomGenerator random(42);
        for (char &c : bytes)
            c = char(random.bounded(256));
        return bytes;
    }
    default:
        return QByteArray();
    }
}

bool place(const QString &path, const QByteArray &good, Damage damage)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile::remove(path);
    if (damage == Directory)
        return QDir().mkpath(path + "/inside");
    if (damage == Fifo)
        return ::mkfifo(QFile::encodeName(path).constData(), 0644) == 0;
    return writeFile(path, damaged(good, damage));
}

// A reader that hangs must fail the test, not stall it: a watchdog ends
// the process with the row's name.
class Watchdog
{
public:
    explicit Watchdog(const QString &row) : name(row.toUtf8())
    {
        thread = std::thread([this] {
            std::unique_lock<std::mutex> lock(mutex);
            if (!woken.wait_for(lock, std::chrono::seconds(30), [this] { return done; })) {
                std::fprintf(stderr, "FAIL: %s hangs\n", name.constData());
                std::_Exit(3);
            }
        });
    }
    ~Watchdog()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            done = true;
        }
        woken.notify_one();
        thread.join();
    }

private:
    QByteArray name;
    std::mutex mutex;
    std::condition_variable woken;
    bool done = false;
    std::thread thread;
};

const QByteArray registry = "[a]\nAppID = {1234}\nBigIcon = /i.png\n"
                            "Directory = ../../ezxlocal/download/mystuff/.system/QTDownLoad/Tool\n";
const QByteArray claims = "[application/x-abc]\nAppList = {1234};\nAppID = {1234}\n\n";
const QByteArray types = "text/plain txt\napplication/x-abc abc\n";
const QByteArray language = "[LANGUAJE]\nEXIT = Leave\nOK = Fine\n";
const QByteArray config = "[IDIOMA]\nLEER = test.lng\n";
// Something for every reader of the launcher's settings.
const QByteArray settings = "[MAIN]\nTabs = 3\nTitle = Mine\nSoft1 = Options\nSoft2 = Quit\n"
                            "[NAVTAB]\nTab1 = tab1.png\nTab1Menu = M\n"
                            "[M]\nItem1 = Refresh\nIcon1 = r.png\nExec1 = !true menu\n"
                            "[SETTINGS]\nRefresh = YES\n"
                            "[LIST1]\nItems = 1\nIcon1 = !sys\nOption1 = One\nOption1b = First\n"
                            "Exec1 = !true row\n";

char programPath[4096] = "corvane";

} // namespace

class TestBadInput : public QObject
{
    Q_OBJECT
private slots:
    void registries_data();
    void registries();
    void claimsFile_data();
    void claimsFile();
    void typesTable_data();
    void typesTable();
    void iniFiles_data();
    void iniFiles();
    void unreadableConfigIsNotSavedOver();
    void launcherSettings_data();
    void launcherSettings();
    void editorWindow_data();
    void editorWindow();

private:
    void damageRows();
};

void TestBadInput::damageRows()
{
    QTest::addColumn<int>("damage");
    for (const auto &d : damages)
        QTest::newRow(d.first) << int(d.second);
}

void TestBadInput::registries_data()
{
    damageRows();
}

void TestBadInput::registries()
{
    QFETCH(int, damage);
    QTemporaryDir dir;
    const QString path = dir.filePath("UserRegistry");
    QVERIFY(place(path, registry, Damage(damage)));
    Watchdog watchdog(QTest::currentDataTag());
    QString error;
    const QList<RegisteredApp> apps = AppRegistry::readFile(path, AppRegistry::Phone, &error);
    if (keepsContent(Damage(damage))) {
        QCOMPARE(apps, QList<RegisteredApp>({{"1234", "Tool", "/i.png"}}));
        QVERIFY2(error.isEmpty(), qPrintable(error));
    } else if (damage == Directory || damage == Fifo) {
        QVERIFY(apps.isEmpty());
        QVERIFY2(error.contains(path), qPrintable(error));
    }
}

void TestBadInput::claimsFile_data()
{
    damageRows();
}

void TestBadInput::claimsFile()
{
    // As Apply reads it: whole, or not at all; the lookup and the writer
    // then work on what was read.
    QFETCH(int, damage);
    QTemporaryDir dir;
    QVERIFY(place(dir.filePath("UserMime"), claims, Damage(damage)));
    Watchdog watchdog(QTest::currentDataTag());
    QByteArray content;
    Commit::Fingerprint print;
    QString error;
    const bool read = Commit(dir.path()).readLive("UserMime", &content, &print, &error);
    if (damage == Directory || damage == Fifo) {
        QVERIFY(!read);
        QVERIFY2(error.contains(dir.filePath("UserMime")), qPrintable(error));
        return;
    }
    QVERIFY2(read, qPrintable(error));
    QCOMPARE(content, damaged(claims, Damage(damage)));
    const UserMime::Claim claim = UserMime::findClaim(content, "1234");
    QCOMPARE(claim.found, keepsContent(Damage(damage)));
    if (claim.found)
        QCOMPARE(claim.type, QByteArray("application/x-abc"));
    const QByteArray copy = UserMime::addClaim(content, "application/x-new", "99");
    QVERIFY(copy.endsWith("[application/x-new]\nAppList = {99};\nAppID = {99}\n\n"));
    QVERIFY(copy.size() >= content.size());
}

void TestBadInput::typesTable_data()
{
    damageRows();
}

void TestBadInput::typesTable()
{
    QFETCH(int, damage);
    QTemporaryDir dir;
    QVERIFY(place(dir.filePath("mime.types"), types, Damage(damage)));
    Watchdog watchdog(QTest::currentDataTag());
    QByteArray content;
    Commit::Fingerprint print;
    QString error;
    const bool read = Commit(dir.path()).readLive("mime.types", &content, &print, &error);
    if (damage == Directory || damage == Fifo) {
        QVERIFY(!read);
        QVERIFY2(error.contains(dir.filePath("mime.types")), qPrintable(error));
        return;
    }
    QVERIFY2(read, qPrintable(error));
    int extended = 0;
    const QByteArray copy = MimeTypes::addExtension(content, "application/x-abc", "xyz", &extended);
    QCOMPARE(extended, keepsContent(Damage(damage)) ? 1 : 0);
    if (keepsContent(Damage(damage)))
        QVERIFY(copy.contains("application/x-abc abc xyz\n"));
}

void TestBadInput::iniFiles_data()
{
    damageRows();
}

void TestBadInput::iniFiles()
{
    // A language file and config.cfg, read as the editor reads them.
    QFETCH(int, damage);
    QTemporaryDir dir;
    const QString lng = dir.filePath("lng/test.lng");
    const QString cfg = dir.filePath("config.cfg");
    QVERIFY(place(lng, language, Damage(damage)));
    QVERIFY(place(cfg, config, Damage(damage)));
    Watchdog watchdog(QTest::currentDataTag());
    const bool kept = keepsContent(Damage(damage));
    {
        const ZConfig texts(lng, true);
        QCOMPARE(texts.readEntry("LANGUAJE", "EXIT", "default"), kept ? "Leave" : "default");
        QCOMPARE(texts.readEntry("LANGUAJE", "OK", "default"), kept ? "Fine" : "default");
    }
    {
        ZConfig setting(cfg, false);
        QCOMPARE(setting.readEntry("IDIOMA", "LEER", "espanol.lng"),
                 kept ? "test.lng" : "espanol.lng");
        // The chooser's write: saved whole, or refused with the old file
        // kept; what stands in the file's place is never replaced.
        setting.writeEntry("IDIOMA", "LEER", "other.lng");
        const bool saved = setting.flush();
        if (damage == Directory || damage == Fifo) {
            QVERIFY(!saved);
            QVERIFY(!QFileInfo(cfg).isFile());
            return;
        }
        QVERIFY2(saved, qPrintable(setting.errorString()));
    }
    const ZConfig again(cfg, false);
    QCOMPARE(again.readEntry("IDIOMA", "LEER", "espanol.lng"), QString("other.lng"));
}

void TestBadInput::unreadableConfigIsNotSavedOver()
{
    // The editor may save the setting where it cannot read (a file it may
    // write but not read): that file must be left as it is, never replaced
    // by one made without its content. Root reads every file, so a child
    // process tries it as another user.
    QTemporaryDir dir;
    QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0777) == 0);
    const QString cfg = dir.filePath("config.cfg");
    const QByteArray content = config + "[OTHER]\nKEY = v";
    QVERIFY(place(cfg, content + '\n', NoFinalLineEnd));
    QVERIFY(::chmod(QFile::encodeName(cfg).constData(), 0222) == 0);
    auto attempt = [&] {
        ZConfig setting(cfg, false);
        setting.writeEntry("IDIOMA", "LEER", "other.lng");
        const bool saved = setting.flush();
        setting.writeEntry("IDIOMA", "LEER", "other.lng"); // and nothing at destruction
        return !saved && setting.errorString().contains(cfg);
    };
    const UnprivilegedRun run = runUnprivileged(attempt);
    if (run == UnprivilegedRun::CannotDropPrivileges)
        QSKIP("cannot run as another user here");
    QVERIFY(run == UnprivilegedRun::Passed);
    QVERIFY(::chmod(QFile::encodeName(cfg).constData(), 0600) == 0);
    QCOMPARE(readFile(cfg), content);
}

void TestBadInput::launcherSettings_data()
{
    damageRows();
}

void TestBadInput::launcherSettings()
{
    // What each reader returns: the file's own entries while its good lines
    // survive, else the defaults of a file without entries.
    using namespace LauncherSettings;
    QFETCH(int, damage);
    QTemporaryDir tmp;
    const QByteArray dir = QFile::encodeName(tmp.path());
    QVERIFY(place(QFile::decodeName(settingsPath(dir)), settings, Damage(damage)));
    Watchdog watchdog(QTest::currentDataTag());
    const bool kept = keepsContent(Damage(damage));

    const Window window = readWindow(dir);
    QCOMPARE(window.tabs, kept ? 3 : 2);
    QCOMPARE(window.title, kept ? QString("Mine") : QString());
    QCOMPARE(window.tabIcons.size(), window.tabCount());
    QCOMPARE(window.tabIcons.first(), dir + (kept ? "/tab1.png" : "/"));

    const List list = readList(dir, 1);
    QCOMPARE(list.requested, kept ? 1 : 2);
    QCOMPARE(list.items.size(), list.requested);
    const ListItem &row = list.items.first();
    QCOMPARE(row.icon.kind, kept ? ListIcon::SystemIcon : ListIcon::File);
    QCOMPARE(row.icon.name, kept ? QString("sys") : QString());
    QCOMPARE(row.firstLine, kept ? QString("One") : QString());
    QCOMPARE(row.secondLine, kept ? QString("First") : QString());

    const Menu menu = readMenu(dir, 1);
    QCOMPARE(menu.group, kept ? QString("M") : QString());
    QCOMPARE(menu.entries.size(), kept ? 1 : 0);
    if (kept) {
        QCOMPARE(menu.entries.first().text, QString("Refresh"));
        QCOMPARE(menu.entries.first().iconPath, dir + "/r.png");
    }
    for (int n = 2; n <= window.listCount(); ++n) {
        QVERIFY(readMenu(dir, n).entries.isEmpty());
        QVERIFY(readListLaunch(dir, n, 0).command.isEmpty());
    }

    const Launch rowLaunch = readListLaunch(dir, 1, 0);
    QCOMPARE(rowLaunch.command, kept ? QString("!true row") : QString());
    QCOMPARE(rowLaunch.refresh, kept);
    QVERIFY(!rowLaunch.showStatus);
    QCOMPARE(readMenuLaunch(dir, 1, 0).command, kept ? QString("!true menu") : QString());

    const SoftKeys keys = readSoftKeys(dir);
    QCOMPARE(keys.left, kept ? QString("Options") : QString());
    QCOMPARE(keys.right, kept ? QString("Quit") : QString());
}

void TestBadInput::editorWindow_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("damage");
    for (const char *file : {"card registry", "phone registry", "UserMime", "mime.types",
                             "config.cfg", "language file"}) {
        for (const auto &d : damages)
            QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(file, d.first)))
                    << QString(file) << int(d.second);
    }
}

void TestBadInput::editorWindow()
{
    // The window starts, and Apply (with nothing edited) looks the first
    // application up and reports that there is nothing to apply; the
    // association files are left as they were.
    QFETCH(QString, file);
    QFETCH(int, damage);
    QTemporaryDir dir;
    const QString app = dir.filePath("app/");
    const QString root = dir.filePath("phone");
    const QString am = root + "/ezxlocal/download/appwrite/am/";
    const QByteArray cardRegistry =
            "AppID = {1111}\nDirectory = ../../mmc/mmca1/.system/QTDownLoad/Alpha\n";
    struct Part
    {
        QString name;
        QString path;
        QByteArray good;
    };
    const QList<Part> parts{
            {"card registry", root + "/mmc/mmca1/.system/java/CardRegistry", cardRegistry},
            {"phone registry", am + "UserRegistry", registry},
            {"UserMime", am + "UserMime", claims},
            {"mime.types", am + "mime.types", types},
            {"config.cfg", app + "config.cfg", config},
            {"language file", app + "lng/test.lng", language}};
    for (const Part &part : parts)
        QVERIFY(place(part.path, part.good, part.name == file ? Damage(damage) : NulBytes));

    std::strncpy(programPath, QFile::encodeName(app + "corvane").constData(),
                 sizeof programPath - 1);
    ezxSetPhoneRoot(root);
    QStringList before;
    for (const char *name : {"UserMime", "mime.types"}) {
        QFile live(am + name);
        before << (QFileInfo(live).isFile() && live.open(QIODevice::ReadOnly)
                           ? QString::fromLatin1(live.readAll().toHex())
                           : QString());
    }
    {
        Watchdog watchdog(QTest::currentDataTag());
        Halvek window(nullptr, nullptr, 0);
        window.aplicarcambios();
    }
    for (const char *name : {"UserMime", "mime.types"}) {
        QFile live(am + name);
        const QString now = QFileInfo(live).isFile() && live.open(QIODevice::ReadOnly)
                ? QString::fromLatin1(live.readAll().toHex())
                : QString();
        QVERIFY2(now == before.takeFirst(), name);
    }
    ezxSetPhoneRoot(QString());
}

int main(int argc, char **argv)
{
    // The window takes its program directory from argv[0] of the
    // application object, which each row points into its own folder.
    char *args[] = {programPath, nullptr};
    int count = 1;
    ZApplication application(count, args, 1);
    TestBadInput test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_badinput.moc"
