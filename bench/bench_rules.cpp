// Benchmarks of the programs' file rules on large inputs. Each rule has a
// yardstick beside it, measured in the same run: the plainest code that
// reads (and writes) the same bytes.

#include "appregistry.h"
#include "benchinputs.h"
#include "floorini.h"
#include "launchersettings.h"
#include "mimetypes.h"
#include "usermime.h"
#include "zconfig.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <functional>

#include <fcntl.h>
#include <unistd.h>

namespace {

// All inputs live in one temporary folder, made on first use and removed
// at exit.
QString inputDir()
{
    static QTemporaryDir dir;
    if (!dir.isValid())
        qFatal("cannot make a temporary folder");
    return dir.path();
}

// The path of an input, written the first time it is asked for.
QString input(const QString &name, const std::function<QByteArray()> &make)
{
    const QString path = inputDir() + QLatin1Char('/') + name;
    if (!QFile::exists(path) && !BenchInputs::writeFile(path, make()))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return file.readAll();
}

// Plain POSIX reading and writing, the yardstick of the writers.
QByteArray plainRead(const QByteArray &path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    QByteArray bytes;
    if (fd < 0)
        return bytes;
    off_t size = ::lseek(fd, 0, SEEK_END);
    ::lseek(fd, 0, SEEK_SET);
    bytes.resize(size);
    qsizetype done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, bytes.data() + done, size_t(size - done));
        if (n <= 0)
            break;
        done += n;
    }
    ::close(fd);
    bytes.resize(done);
    return bytes;
}

void plainWrite(const QByteArray &path, const QByteArray &bytes)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n <= 0)
            break;
        done += n;
    }
    ::close(fd);
}

// ---- registry reader -------------------------------------------------------

QString registryFile(qint64 lines)
{
    return input(QStringLiteral("UserRegistry-%1").arg(lines),
                 [lines] { return BenchInputs::registry(int(lines / 10)); });
}

void BM_RegistryReadFile(benchmark::State &state)
{
    const QString path = registryFile(state.range(0));
    for (auto _ : state) {
        const QList<RegisteredApp> list = AppRegistry::readFile(path, AppRegistry::Phone);
        if (list.size() != state.range(0) / 10)
            state.SkipWithError("the registry did not list every application");
        benchmark::DoNotOptimize(list.constData());
    }
}
BENCHMARK(BM_RegistryReadFile)->Arg(1000000)->Unit(benchmark::kMillisecond);

// ---- association lookup and writers ---------------------------------------

struct AssociationFiles
{
    QString userMime;
    QString mimeTypes;
    QByteArray tempUser;
    QByteArray tempMime;
};

AssociationFiles associationFiles(qint64 lines)
{
    AssociationFiles files;
    files.userMime = input(QStringLiteral("UserMime-%1").arg(lines),
                           [lines] { return BenchInputs::userMime(int(lines)); });
    files.mimeTypes = input(QStringLiteral("mime.types-%1").arg(lines),
                            [lines] { return BenchInputs::mimeTypes(int(lines)); });
    files.tempUser = QFile::encodeName(inputDir() + QStringLiteral("/tempuser"));
    files.tempMime = QFile::encodeName(inputDir() + QStringLiteral("/tempmime"));
    return files;
}

// One lookup as the editor makes it: the claims file read and searched.
UserMime::Claim lookup(const QString &userMime, const QByteArray &appId)
{
    QFile file(userMime);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return UserMime::findClaim(&file, appId);
}

// Apply for an application with no claim: the lookup of Apply, then each
// writer with its own lookup, the claims file with a new section and
// mime.types with a new line, both copies written (without syncs, which
// the replacement of the live files adds).
void BM_LookupAndWritersNewType(benchmark::State &state)
{
    const AssociationFiles files = associationFiles(state.range(0));
    const QByteArray appId = "not-listed-anywhere";
    const QByteArray type = MimeTypes::typeFor("bench");
    for (auto _ : state) {
        benchmark::DoNotOptimize(lookup(files.userMime, appId).found);
        if (!lookup(files.userMime, appId).found)
            plainWrite(files.tempUser, UserMime::addClaim(readAll(files.userMime), type, appId));
        if (!lookup(files.userMime, appId).found)
            plainWrite(files.tempMime, MimeTypes::addType(readAll(files.mimeTypes), type, "xyz"));
    }
}
BENCHMARK(BM_LookupAndWritersNewType)->Arg(100000)->Unit(benchmark::kMillisecond);

// Apply for an application that has a claim: the type's line extended.
void BM_LookupAndWriterExtend(benchmark::State &state)
{
    const AssociationFiles files = associationFiles(state.range(0));
    const QByteArray appId = BenchInputs::appId(int(state.range(0) / 8));
    for (auto _ : state) {
        benchmark::DoNotOptimize(lookup(files.userMime, appId).found);
        const UserMime::Claim claim = lookup(files.userMime, appId);
        if (!claim.hasUsableType())
            state.SkipWithError("the claim was not found");
        plainWrite(files.tempMime,
                   MimeTypes::addExtension(readAll(files.mimeTypes), claim.type, "xyz"));
    }
}
BENCHMARK(BM_LookupAndWriterExtend)->Arg(100000)->Unit(benchmark::kMillisecond);

// The yardstick: both files read and both copies written, nothing else.
void BM_FloorReadWriteCopies(benchmark::State &state)
{
    const AssociationFiles files = associationFiles(state.range(0));
    const QByteArray userMime = QFile::encodeName(files.userMime);
    const QByteArray mimeTypes = QFile::encodeName(files.mimeTypes);
    for (auto _ : state) {
        plainWrite(files.tempUser, plainRead(userMime));
        plainWrite(files.tempMime, plainRead(mimeTypes));
    }
}
BENCHMARK(BM_FloorReadWriteCopies)->Arg(100000)->Unit(benchmark::kMillisecond);

// ---- ini files -------------------------------------------------------------

QString iniPath(qint64 keys)
{
    return input(QStringLiteral("ini-%1.cfg").arg(keys),
                 [keys] { return BenchInputs::iniFile(int(keys)); });
}

// Parsing alone: the bytes come from memory, and the object is destroyed
// within the loop, as every user of the class does. Opening finds the
// group headers only; the diagnostics have the whole file parsed, as the
// floor parses it.
void BM_ZConfigParse(benchmark::State &state)
{
    const QByteArray bytes = readAll(iniPath(state.range(0)));
    for (auto _ : state) {
        QBuffer buffer;
        buffer.setData(bytes);
        ZConfig config(&buffer);
        benchmark::DoNotOptimize(config.diagnosticCount());
    }
}
BENCHMARK(BM_ZConfigParse)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_FloorIniParse(benchmark::State &state)
{
    const QByteArray bytes = readAll(iniPath(state.range(0)));
    for (auto _ : state) {
        FloorIni ini(bytes);
        benchmark::DoNotOptimize(&ini);
    }
}
BENCHMARK(BM_FloorIniParse)->Arg(100000)->Unit(benchmark::kMillisecond);

// The group and key of each of the first count keys of an ini input.
QList<QPair<QString, QString>> keyNames(qint64 count)
{
    QList<QPair<QString, QString>> names;
    for (qint64 k = 0; k < count; ++k)
        names.append(
                {QStringLiteral("Group%1").arg(k / 100), QStringLiteral("Key%1").arg(k % 100)});
    return names;
}

// Every read of the whole file, through each parser.
void BM_ZConfigReadAll(benchmark::State &state)
{
    const QByteArray bytes = readAll(iniPath(state.range(0)));
    QBuffer buffer;
    buffer.setData(bytes);
    const ZConfig config(&buffer);
    const QList<QPair<QString, QString>> names = keyNames(state.range(0));
    for (auto _ : state) {
        for (const auto &name : std::as_const(names))
            benchmark::DoNotOptimize(config.readEntry(name.first, name.second).size());
    }
}
BENCHMARK(BM_ZConfigReadAll)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_FloorIniReadAll(benchmark::State &state)
{
    const FloorIni ini(readAll(iniPath(state.range(0))));
    const QList<QPair<QString, QString>> names = keyNames(state.range(0));
    for (auto _ : state) {
        for (const auto &name : std::as_const(names))
            benchmark::DoNotOptimize(ini.value(name.first, name.second).size());
    }
}
BENCHMARK(BM_FloorIniReadAll)->Arg(100000)->Unit(benchmark::kMillisecond);

// What every operation of the programs does: open the file by its path,
// read a few entries, destroy the object.
void BM_ZConfigReopen(benchmark::State &state)
{
    const QString path = iniPath(state.range(0));
    const QString group = QStringLiteral("Group1");
    const QString key = QStringLiteral("Key7");
    for (auto _ : state) {
        const ZConfig config(path, false);
        benchmark::DoNotOptimize(config.readEntry(group, key).size());
        benchmark::DoNotOptimize(config.readNumEntry(group, key, 3));
    }
}
BENCHMARK(BM_ZConfigReopen)->Arg(200)->Unit(benchmark::kMicrosecond);

// ---- launcher settings -----------------------------------------------------

QString settingsDir(int lists, int items)
{
    const QString dir = inputDir() + QStringLiteral("/settings-%1x%2").arg(lists).arg(items);
    input(QStringLiteral("settings-%1x%2/settings.cfg").arg(lists).arg(items),
          [lists, items] { return BenchInputs::launcherSettings(lists, items); });
    return dir;
}

// One list filling's reading: one opening of the file, every row of a list.
void BM_LauncherReadList(benchmark::State &state)
{
    const QByteArray dir = QFile::encodeName(settingsDir(5, int(state.range(0))));
    for (auto _ : state) {
        const LauncherSettings::List list = LauncherSettings::readList(dir, 3);
        benchmark::DoNotOptimize(list.items.constData());
    }
}
BENCHMARK(BM_LauncherReadList)->Arg(2000)->Unit(benchmark::kMillisecond);

// Everything the window reads from the file while it starts: the window's
// keys, five lists, the first tab's menu and the soft keys, each in an
// opening of its own.
void BM_LauncherStartReads(benchmark::State &state)
{
    const QByteArray dir = QFile::encodeName(settingsDir(5, int(state.range(0))));
    for (auto _ : state) {
        const LauncherSettings::Window window = LauncherSettings::readWindow(dir);
        benchmark::DoNotOptimize(window.tabs);
        for (int n = 1; n <= window.listCount(); ++n)
            benchmark::DoNotOptimize(LauncherSettings::readList(dir, n).items.size());
        benchmark::DoNotOptimize(LauncherSettings::readMenu(dir, 1).entries.size());
        benchmark::DoNotOptimize(LauncherSettings::readSoftKeys(dir).left.size());
    }
}
BENCHMARK(BM_LauncherStartReads)->Arg(2000)->Unit(benchmark::kMillisecond);

// The launch of one row: the file opened for its command.
void BM_LauncherReadLaunch(benchmark::State &state)
{
    const QByteArray dir = QFile::encodeName(settingsDir(5, int(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(LauncherSettings::readListLaunch(dir, 2, 1500).command.size());
}
BENCHMARK(BM_LauncherReadLaunch)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
