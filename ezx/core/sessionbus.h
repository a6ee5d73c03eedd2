#ifndef SESSIONBUS_H
#define SESSIONBUS_H

#include <vector>

// A program's place on the session bus when there is none.
//
// The first window a Qt program shows asks the session bus for the
// accessibility bus. With no bus to find (no DBUS_SESSION_BUS_ADDRESS, no
// $XDG_RUNTIME_DIR/bus) the D-Bus library forks and runs "dbus-launch
// --autolaunch", which holds the first frame back by several milliseconds
// and leaves a bus daemon behind on the display. Pointed at an address
// that cannot be reached, the program draws the same window without it.
namespace SessionBus {

// Call before the application object exists: when there is no session
// bus, sets DBUS_SESSION_BUS_ADDRESS to an unreachable address in this
// process's environment.
void avoidAutolaunch();

// The process's environment for the commands it runs, which have buses of
// their own to find: as it is, but for the address avoidAutolaunch() set.
// The pointers stay valid until the environment changes.
std::vector<char *> environmentForCommands();

} // namespace SessionBus

#endif
