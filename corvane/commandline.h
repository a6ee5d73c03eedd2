#ifndef COMMANDLINE_H
#define COMMANDLINE_H

// corvane without a window, for scripts and for a phone mounted on a
// computer: the same association files, lock, journal and recovery as the
// window, through the same engine.
//
//     corvane [--root DIR] --list [APP]
//     corvane [--root DIR] --which EXT
//     corvane [--root DIR] --add APP EXT [--description WORD] [--force]
//     corvane [--root DIR] --remove APP EXT
//     corvane [--root DIR] --undo
//     corvane [--root DIR] --check
//     corvane [--root DIR] --recover
//
// Exit status: 0 done, 1 refused (the reason on standard error), 2 usage,
// 3 not confirmed: the change may still complete (see OutcomeReport).

namespace CommandLine {

enum Status { Done = 0, Refused = 1, Usage = 2, Unconfirmed = 3, NotACommand = -1 };

// Parses argv once: --help, the commands, and for the window its options
// (ours and Qt's; anything else starting with "-" is a usage error).
// NotACommand when the window is wanted and can be shown; --root is then
// taken out of argc and argv, the rest left for the window, and *rootGiven
// says whether it was there.
int run(int &argc, char **argv, bool *rootGiven = nullptr);

// The help text, for --help.
const char *usage();

} // namespace CommandLine

#endif
