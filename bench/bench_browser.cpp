// The file browser's listing of a large directory, listed and shown (laid
// out and painted), beside the plainest Qt code that shows the same rows.

#include "ZFileBrowser.h"
#include "benchinputs.h"
#include "res_icon_reader.h"

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

QString directory(int files)
{
    static QTemporaryDir tmp;
    const QString dir = tmp.path() + QStringLiteral("/dir-%1").arg(files);
    if (!QFileInfo::exists(dir) && !BenchInputs::makeDirectory(dir, files, 20))
        qFatal("cannot make %s", qPrintable(dir));
    return dir;
}

void BM_FileBrowserSetDir(benchmark::State &state)
{
    const QString dir = directory(int(state.range(0)));
    FileBrowser browser(QStringLiteral("*"), QStringLiteral("%I%M"));
    browser.resize(240, 300);
    browser.show();
    for (auto _ : state) {
        browser.setDir(dir);
        browser.repaint();
    }
    if (browser.count() != state.range(0) + 21)
        state.SkipWithError("the browser did not list every entry");
}
BENCHMARK(BM_FileBrowserSetDir)->Arg(100000)->Unit(benchmark::kMillisecond);

// The yardstick: QDir lists the directories and then the matching files,
// each row an icon and a name in a list of uniform rows.
void BM_FloorDirList(benchmark::State &state)
{
    const QString dir = directory(int(state.range(0)));
    const RES_ICON_Reader icons;
    const QIcon folder(icons.getIcon(QStringLiteral("FMMS_Personal_Folder_S.gif")));
    const QIcon file(icons.getIcon(QStringLiteral("FMMS_Personal_File_S.gif")));
    QListWidget list;
    list.setUniformItemSizes(true);
    list.resize(240, 300);
    list.show();
    for (auto _ : state) {
        list.clear();
        QDir d(dir, QStringLiteral("*"), QDir::Name, QDir::Dirs | QDir::AllDirs | QDir::Hidden);
        const QStringList dirs = d.entryList();
        d.setFilter(QDir::Files | QDir::Hidden);
        const QStringList files = d.entryList();
        for (const QString &name : dirs)
            list.addItem(new QListWidgetItem(folder, name));
        for (const QString &name : files)
            list.addItem(new QListWidgetItem(file, name));
        list.setCurrentRow(0);
        list.repaint();
    }
    if (list.count() != state.range(0) + 22)
        state.SkipWithError("the floor did not list every entry");
}
BENCHMARK(BM_FloorDirList)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
