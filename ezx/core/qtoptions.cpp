/*
 * Sorts command-line words into Qt's options and the rest, and judges from arguments and
 * environment whether a window has a display to open on. skip() strips the dashes and looks the
 * name up through isOneOf() in two tables, and the table that matches decides whether the caller's
 * index may move. hasDisplay() scans the arguments itself, without those tables. No state is kept
 * between calls.
 */
#include "qtoptions.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstring>
#include <iterator>

namespace {

// Qt's own options, which the window passes on; those of the first list
// take a value.
const char *const qtOptionsWithValue[] = {"platform",
                                          "platformpluginpath",
                                          "platformtheme",
                                          "plugin",
                                          "qwindowgeometry",
                                          "qwindowicon",
                                          "qwindowtitle",
                                          "geometry",
                                          "display",
                                          "style",
                                          "stylesheet",
                                          "session",
                                          "name",
                                          "title",
                                          "fn",
                                          "font",
                                          "bg",
                                          "background",
                                          "fg",
                                          "foreground",
                                          "btn",
                                          "button",
                                          "ncols",
                                          "visual",
                                          "qmljsdebugger"};
const char *const qtFlags[] = {"reverse", "widgetcount", "nograb",     "dograb",
                               "sync",    "cmap",        "testability"};

} // namespace

namespace QtOptions {

bool isOneOf(const char *name, const char *const *list, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        if (std::strcmp(name, list[i]) == 0)
            return true;
    }
    return false;
}

bool skip(const char *arg, int *i, int argc)
{
    if (arg[0] != '-')
        return false;
    QByteArray name(arg + (arg[1] == '-' ? 2 : 1));
    // Qt takes a value in the same word for the debugger only.
    const bool inline_ = name.startsWith("qmljsdebugger=");
    // Cut to the bare name, "qmljsdebugger=x" is found in the table like any other option.
    if (inline_)
        name.truncate(name.indexOf('='));
    if (isOneOf(name.constData(), qtFlags, std::size(qtFlags)))
        return true;
    if (!isOneOf(name.constData(), qtOptionsWithValue, std::size(qtOptionsWithValue)))
        return false;
    // The index stops on the value, so a loop's own increment then passes it: for "-style fusion"
    // at 1 and 2, *i becomes 2. An option in last place still counts as Qt's, and *i stays below
    // argc.
    if (!inline_ && *i + 1 < argc)
        ++*i;
    return true;
}

bool hasDisplay(int argc, char **argv)
{
    QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    bool displayOption = false;
    for (int i = 1; i < argc; ++i) {
        const char *arg = argv[i];
        const char *name = arg + (std::strncmp(arg, "--", 2) == 0 ? 2 : 1);
        // An argument overrides QT_QPA_PLATFORM, and the last one given wins.
        if (std::strcmp(name, "platform") == 0 && i + 1 < argc)
            platform = argv[i + 1];
        else if (std::strcmp(name, "display") == 0)
            displayOption = true;
    }
    // With no platform named, the X11 rule applies: a display option or a non-empty DISPLAY is
    // enough.
    if (platform.isEmpty() || platform.startsWith("xcb"))
        return displayOption || !qEnvironmentVariableIsEmpty("DISPLAY");
    if (platform.startsWith("wayland"))
        return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    // Other platforms, such as offscreen, pass without a check of either display variable.
    return true;
}

} // namespace QtOptions
