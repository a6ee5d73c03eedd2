// Runs the file work of Apply on a real association directory, as the
// window does it, for the tests that kill or starve a real process:
//
//     crash_commitdriver DIR APPID DESCRIPTION EXTENSION
//
// Exit status: 0 committed, 1 refused, 3 decided but unconfirmed, 2 usage.
// Silent on success, so that the only writes it makes are the commit's.

#include "scenarios.h"

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "Usage: %s DIR APPID DESCRIPTION EXTENSION\n", argv[0]);
        return 2;
    }
    QString error;
    const Commit::Result result = applyRequest(PosixIo::system(), QString::fromLocal8Bit(argv[1]),
                                                   {argv[2], argv[3], argv[4]}, &error);
    if (result == Commit::Committed)
        return 0;
    std::fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
    return result == Commit::Refused ? 1 : 3;
}
