#include "benchinputs.h"

#include <QGuiApplication>
#include <QString>

#include <cstdio>
#include <cstdlib>

// Writes the inputs of the whole-program benchmarks:
//   benchgen phone ROOT APPS [own]    a phone tree for corvane --root; own:
//                                     each application its own icon file
//   benchgen settings DIR LISTS ITEMS [ICONS [MIB]]
//                                     a launcher settings directory, ICONS
//                                     distinct row icons (8), the file
//                                     padded to MIB mebibytes
//   benchgen claims ROOT CLAIMS       a UserMime of CLAIMS claims (applications
//                                     0 on) and a mime.types of as many types
//                                     in the phone tree below ROOT
//   benchgen lean ROOT APPS           a phone tree of APPS applications of the
//                                     least a registry entry holds, half on
//                                     the card and half in the phone
//   benchgen registry FILE LINES      a phone registry of about LINES lines
//   benchgen ini-groups DIR GROUPS    settings.cfg of GROUPS one-key groups
//   benchgen ini-value DIR BYTES      settings.cfg, one row of a BYTES-long line
//   benchgen ini-padded DIR BYTES     settings.cfg of about BYTES bytes, 5 x 20
//                                     rows shown (beside the icons of settings)
int main(int argc, char **argv)
{
    // Icons are drawn with QPainter, which needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    auto usage = [&]() {
        std::fprintf(stderr,
                     "Usage: %s phone ROOT APPS [own] | settings DIR LISTS ITEMS [ICONS [MIB]]"
                     " | registry FILE LINES\n",
                     argv[0]);
        return 2;
    };
    if (args.size() < 4)
        return usage();
    const QString what = args.at(1);
    const QString where = args.at(2);
    bool ok = false;
    if (what == QLatin1String("phone")) {
        ok = BenchInputs::makePhoneTree(where, args.at(3).toInt(),
                                        args.value(4) == QLatin1String("own"));
    } else if (what == QLatin1String("settings") && args.size() >= 5) {
        const int icons = args.size() > 5 ? args.at(5).toInt() : 8;
        const qsizetype bytes =
                args.size() > 6 ? qsizetype(args.at(6).toDouble() * 1024 * 1024) : 0;
        ok = icons > 0
                && BenchInputs::makeSettingsDir(where, args.at(3).toInt(), args.at(4).toInt(),
                                                icons, bytes);
    } else if (what == QLatin1String("claims")) {
        const QString am = where + QStringLiteral("/ezxlocal/download/appwrite/am/");
        const int claims = args.at(3).toInt();
        ok = BenchInputs::writeFile(am + QStringLiteral("UserMime"),
                                    BenchInputs::userMime(4 * claims))
                && BenchInputs::writeFile(am + QStringLiteral("mime.types"),
                                          BenchInputs::mimeTypes(claims));
    } else if (what == QLatin1String("lean")) {
        const int apps = args.at(3).toInt();
        ok = BenchInputs::makePhoneTree(where, 0, false)
                && BenchInputs::writeFile(
                        where + QStringLiteral("/mmc/mmca1/.system/java/CardRegistry"),
                        BenchInputs::leanRegistry(0, apps / 2, true))
                && BenchInputs::writeFile(
                        where + QStringLiteral("/ezxlocal/download/appwrite/am/UserRegistry"),
                        BenchInputs::leanRegistry(apps / 2, apps, false));
    } else if (what == QLatin1String("registry")) {
        ok = BenchInputs::writeFile(where, BenchInputs::registry(args.at(3).toInt() / 10));
    } else if (what == QLatin1String("ini-groups")) {
        ok = BenchInputs::writeFile(where + QStringLiteral("/settings.cfg"),
                                    BenchInputs::oneKeyGroups(args.at(3).toInt()));
    } else if (what == QLatin1String("ini-value")) {
        ok = BenchInputs::writeFile(where + QStringLiteral("/settings.cfg"),
                                    BenchInputs::longValueSettings(args.at(3).toInt()));
    } else if (what == QLatin1String("ini-padded")) {
        ok = BenchInputs::makeSettingsDir(where, 5, 20)
                && BenchInputs::writeFile(
                        where + QStringLiteral("/settings.cfg"),
                        BenchInputs::paddedLauncherSettings(args.at(3).toLongLong()));
    } else {
        return usage();
    }
    if (!ok) {
        std::fprintf(stderr, "%s: could not write %s\n", argv[0], qPrintable(where));
        return 1;
    }
    return 0;
}
