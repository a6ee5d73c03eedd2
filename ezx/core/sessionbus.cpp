#include "sessionbus.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>

extern char **environ;

namespace {

// A path below a regular file can never be a socket: connecting fails at
// once (ENOTDIR), whatever is started later.
constexpr const char *Variable = "DBUS_SESSION_BUS_ADDRESS";
constexpr const char *UnreachableAddress = "unix:path=/dev/null/no-session-bus";

bool sessionBusKnown()
{
    const char *address = std::getenv(Variable);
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
    if (!sessionBusKnown())
        ::setenv(Variable, UnreachableAddress, 1);
}

std::vector<char *> SessionBus::environmentForCommands()
{
    const std::string ours = std::string(Variable) + '=' + UnreachableAddress;
    std::vector<char *> out;
    for (char **entry = environ; *entry; ++entry) {
        if (ours != *entry)
            out.push_back(*entry);
    }
    out.push_back(nullptr);
    return out;
}
