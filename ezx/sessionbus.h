#ifndef SESSIONBUS_H
#define SESSIONBUS_H

// A program's place on the session bus when there is none.
//
// The first window a Qt program shows asks the session bus for the
// accessibility bus. With no bus to find (no DBUS_SESSION_BUS_ADDRESS, no
// $XDG_RUNTIME_DIR/bus) the D-Bus library forks and runs "dbus-launch
// --autolaunch", which holds the first frame back by several milliseconds
// and leaves a bus daemon behind on the display. Pointed at an address
// that cannot be reached, the program draws the same window without it.
namespace SessionBus {

// Call before the application object exists, while no other thread runs:
// when there is no session bus, sets DBUS_SESSION_BUS_ADDRESS to an
// unreachable address in this process's environment, after keeping the
// environment as it was.
void avoidAutolaunch();

// The environment the program was started with (what avoidAutolaunch()
// found), for the commands it runs, which have buses of their own to find;
// the process's own environment when avoidAutolaunch() was not called.
char **startEnvironment();

} // namespace SessionBus

#endif
