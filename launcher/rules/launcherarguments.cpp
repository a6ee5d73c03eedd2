#include "launcherarguments.h"

#include "settingslocation.h"

LauncherArguments LauncherArguments::parse(const QList<QByteArray> &arguments)
{
    LauncherArguments result;
    if (!arguments.contains("--check")) {
        // Anything after the folder is not read.
        if (!arguments.isEmpty() && !arguments.first().isEmpty()) {
            result.named = true;
            result.folder = SettingsLocation::trimmed(arguments.first());
        }
        return result;
    }
    result.mode = Check;
    QList<QByteArray> folders;
    for (const QByteArray &arg : arguments) {
        if (arg == "--check")
            continue;
        if (arg.startsWith('-') && arg.size() > 1)
            result.mode = Usage;
        else
            folders << arg;
    }
    if (folders.size() > 1)
        result.mode = Usage;
    if (result.mode == Check && !folders.isEmpty()) {
        result.named = true;
        result.folder = SettingsLocation::trimmed(folders.first());
    }
    return result;
}

LauncherArguments LauncherArguments::parse(int argc, char *const *argv)
{
    QList<QByteArray> arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QByteArray(argv[i]);
    return parse(arguments);
}
