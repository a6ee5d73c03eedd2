// What the launcher reads of settings.cfg to draw its first frame, alone,
// for callgrind: one opening of the file, then the window, the soft keys,
// the first list and the five tab menus, through the launcher's own rules.
// With "whole", the diagnostics too, as the settings check asks for them
// once the window is drawn.
//
//   settingsstart DIR [whole]

#include "launchersettings.h"
#include "zconfig.h"

#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    if (argc < 2 || (argc > 2 && std::strcmp(argv[2], "whole") != 0)) {
        std::fprintf(stderr, "Usage: %s DIR [whole]\n", argv[0]);
        return 2;
    }
    using namespace LauncherSettings;
    const QByteArray dir = argv[1];
    const std::unique_ptr<ZConfig> config = openSettings(dir);
    if (config->status() != ZConfig::Ok) {
        std::fprintf(stderr, "%s: %s\n", argv[0], qPrintable(config->errorString()));
        return 1;
    }
    const Window window = readWindow(*config, dir);
    const SoftKeys keys = readSoftKeys(*config);
    const List list = readList(*config, dir, 1);
    qsizetype menuEntries = 0;
    for (int n = 1; n <= MaxTabs; ++n)
        menuEntries += readMenu(*config, dir, n).entries.size();
    const qsizetype problems = argc > 2 ? config->diagnosticCount() : -1;
    std::printf("%d tabs, %lld rows, %lld menu entries, soft keys \"%s\", %lld problems\n",
                window.tabCount(), qlonglong(list.items.size()), qlonglong(menuEntries),
                qPrintable(keys.left), qlonglong(problems));
    return 0;
}
