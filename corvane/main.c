#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

// corvane: a loader of two modules of its folder, and nothing else. The
// commands run in corvane-commands.so, which maps Qt Core and the rules
// only: mapping the window's libraries (Qt Gui, Widgets and what they pull
// in) would cost more than a command's whole start. With no command,
// corvane-window.so is loaded beside it.
//
// Modules, not programs exec'ed: the process, its id and its arguments
// stay as they are, and user-mode emulation (which does not follow an exec
// of an ARM program) runs it all the same. Plain C linking libc alone: the
// symbols of the modules' libraries are then looked up past libc only, not
// past the C++ runtime and all of Qt Core's, and the window starts at the
// cost it had when corvane linked everything.

// CommandLine::Status of commandline.h, which is C++.
enum { Usage = 2, NotACommand = -1 };

typedef int (*CommandLineEntry)(int *argc, char **argv);
typedef int (*WindowEntry)(int argc, char **argv);

// The entry of a module of this executable's own folder (whatever PATH or
// argv[0] say); a missing one is said with the loader's reason. RTLD_LOCAL:
// each module keeps its copies of the rules to itself.
static void *entryOf(const char *module, const char *entry, const char *what)
{
    char file[4096];
    const ssize_t length = readlink("/proc/self/exe", file, sizeof file);
    char *slash = length > 0 && (size_t)length < sizeof file ? memrchr(file, '/', length) : NULL;
    if (!slash || (size_t)(slash + 1 - file) + strlen(module) >= sizeof file) {
        fprintf(stderr, "corvane: cannot start %s: its folder is not known\n", what);
        return NULL;
    }
    strcpy(slash + 1, module);
    void *handle = dlopen(file, RTLD_LAZY | RTLD_LOCAL);
    void *found = handle ? dlsym(handle, entry) : NULL;
    if (!found)
        fprintf(stderr, "corvane: cannot start %s: %s\n", what, dlerror());
    return found;
}

int main(int argc, char **argv)
{
    // The command line takes --root out of argv; the window parses the
    // arguments again, as they were given.
    const int given = argc;
    char *typed[argc + 1];
    memcpy(typed, argv, sizeof typed);
    const CommandLineEntry run =
            (CommandLineEntry)entryOf("corvane-commands.so", "corvaneCommandLine", "the commands");
    if (!run)
        return Usage;
    const int status = run(&argc, argv);
    if (status != NotACommand)
        return status;
    const WindowEntry window =
            (WindowEntry)entryOf("corvane-window.so", "corvaneWindowMain", "the window");
    return window ? window(given, typed) : Usage;
}
