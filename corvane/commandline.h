#ifndef COMMANDLINE_H
#define COMMANDLINE_H

// corvane without a window, for scripts and for a phone mounted on a
// computer: the same association files, lock, journal and recovery as the
// window, through the same engine.
//
//     corvane [--root DIR] --list
//     corvane [--root DIR] --add APPID EXT [--description WORD] [--force]
//     corvane [--root DIR] --remove APPID EXT
//     corvane [--root DIR] --undo
//     corvane [--root DIR] --check
//     corvane [--root DIR] --recover
//
// Exit status: 0 done, 1 refused (the reason on standard error), 2 usage.

namespace CommandLine {

enum Status { Done = 0, Refused = 1, Usage = 2, NotACommand = -1 };

// Runs the command argv names; NotACommand when it names none (the window
// is wanted), argv then left as it was.
int run(int argc, char **argv);

// The help text, for --help.
const char *usage();

} // namespace CommandLine

#endif
