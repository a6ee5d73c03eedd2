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
#include <QElapsedTimer>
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
    InvalidUtf8, NulBytes, LongLine, CrLf, NoFinalLineEnd, Empty, RandomBytes, Directory, Fifo
};

const QList<QPair<const char *, Damage>> damages{
        {"invalid UTF-8", InvalidUtf8}, {"NUL bytes", NulBytes},
        {"a 10 MB line", LongLine},     {"CR LF line ends", CrLf},
        {"no final line end", NoFinalLineEnd}, {"empty file", Empty},
        {"random bytes", RandomBytes},  {"a directory in its place", Directory},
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
const QByteArray settings = "[MAIN]\nTabs = 3\nTitle = Mine\n[LIST1]\nItems = 1\nOption1 = One\n";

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
    QElapsedTimer timer;
    timer.start();
    QString error;
    const QList<RegisteredApp> apps = AppRegistry::readFile(path, AppRegistry::Phone, &error);
    QVERIFY2(timer.elapsed() < 5000, "far too slow");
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
    QFETCH(int, damage);
    QTemporaryDir tmp;
    const QByteArray dir = QFile::encodeName(tmp.path());
    QVERIFY(place(QFile::decodeName(LauncherSettings::settingsPath(dir)), settings, Damage(damage)));
    Watchdog watchdog(QTest::currentDataTag());
    const bool kept = keepsContent(Damage(damage));
    const LauncherSettings::Window window = LauncherSettings::readWindow(dir);
    if (kept) {
        QCOMPARE(window.tabs, 3);
        QCOMPARE(window.title, QString("Mine"));
    } else if (damage != RandomBytes) {
        QCOMPARE(window.tabs, 2);
        QVERIFY(window.title.isEmpty());
    }
    const LauncherSettings::List list = LauncherSettings::readList(dir, 1);
    if (kept) {
        QCOMPARE(list.items.size(), 1);
        QCOMPARE(list.items.first().firstLine, QString("One"));
    }
    QVERIFY(list.items.size() <= LauncherSettings::MaxListItems);
    for (int n = 1; n <= window.listCount(); ++n) {
        LauncherSettings::readMenu(dir, n);
        LauncherSettings::readListLaunch(dir, n, 0);
    }
    LauncherSettings::readSoftKeys(dir);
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
                           ? QString::fromLatin1(live.readAll().toHex()) : QString());
    }
    {
        Watchdog watchdog(QTest::currentDataTag());
        Halvek window(nullptr, nullptr, 0);
        window.aplicarcambios();
    }
    for (const char *name : {"UserMime", "mime.types"}) {
        QFile live(am + name);
        const QString now = QFileInfo(live).isFile() && live.open(QIODevice::ReadOnly)
                ? QString::fromLatin1(live.readAll().toHex()) : QString();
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
