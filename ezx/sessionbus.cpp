#include "sessionbus.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

extern char **environ;

namespace {

// A path below a regular file can never be a socket: connecting fails at
// once (ENOTDIR), whatever is started later.
constexpr const char *UnreachableAddress = "unix:path=/dev/null/no-session-bus";

std::vector<char *> &kept()
{
    static std::vector<char *> environment;
    return environment;
}

bool sessionBusKnown()
{
    const char *address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address)
        return true;
    const char *runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime)
        return false;
    // The bus's usual place: the D-Bus library looks there before it
    // autolaunches, whatever is there (a socket, or a link to one).
    struct stat info;
    return ::lstat((std::string(runtime) + "/bus").c_str(), &info) == 0;
}

} // namespace

void SessionBus::avoidAutolaunch()
{
    if (sessionBusKnown() || !kept().empty())
        return;
    // The strings themselves are copied: setenv() may move or reuse what
    // environ points at.
    for (char **entry = environ; *entry; ++entry)
        kept().push_back(::strdup(*entry));
    kept().push_back(nullptr);
    ::setenv("DBUS_SESSION_BUS_ADDRESS", UnreachableAddress, 1);
}

char **SessionBus::startEnvironment()
{
    return kept().empty() ? environ : kept().data();
}
