#ifndef QTOPTIONS_H
#define QTOPTIONS_H

// Qt's own command-line options, as a program of ours tells them from its
// own before any application object exists: its usage errors must not
// swallow them, and its window must not be tried without a display.

#include <cstddef>

namespace QtOptions {

// Whether name is one of the count names of list (an option parser's
// question).
bool isOneOf(const char *name, const char *const *list, size_t count);

// Whether arg is a Qt option ("-name" or "--name", its value "=value" for
// the debugger or the next argument); *i then steps over its value.
bool skip(const char *arg, int *i, int argc);

// Whether the window can have a display: without one, Qt would abort with
// a message about reinstalling the application.
bool hasDisplay(int argc, char **argv);

} // namespace QtOptions

#endif
