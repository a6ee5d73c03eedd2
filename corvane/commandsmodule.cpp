#include "commandline.h"

// The commands, which corvane loads first (see main.c).
extern "C" __attribute__((visibility("default"))) int corvaneCommandLine(int *argc, char **argv)
{
    return CommandLine::run(*argc, argv);
}
