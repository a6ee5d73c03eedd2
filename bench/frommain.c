/* A command's own time, from its main to its exit: preloaded
 * (LD_PRELOAD=libfrommain.so), it starts a clock when the program's main is
 * entered and appends the seconds elapsed to the file FROMMAIN_OUT names
 * when the program exits. What the dynamic linker and the libraries'
 * initialisers cost before main, and their teardown after exit's own
 * handlers, is left out, for the program and its floor alike. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

typedef int (*Main)(int, char **, char **);
typedef int (*StartMain)(Main, int, char **, void (*)(void), void (*)(void), void (*)(void),
                         void *);

static Main realMain;
static struct timespec started;

static double since(const struct timespec *from)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (double)(now.tv_sec - from->tv_sec) + (double)(now.tv_nsec - from->tv_nsec) / 1e9;
}

/* Registered first, so run last of the handlers the program registers. */
static void stop(void)
{
    const double seconds = since(&started);
    const char *path = getenv("FROMMAIN_OUT");
    FILE *out = path ? fopen(path, "a") : NULL;
    if (out) {
        fprintf(out, "%.9f\n", seconds);
        fclose(out);
    }
}

static int timedMain(int argc, char **argv, char **envp)
{
    atexit(stop);
    clock_gettime(CLOCK_MONOTONIC, &started);
    return realMain(argc, argv, envp);
}

int __libc_start_main(Main main, int argc, char **argv, void (*init)(void), void (*fini)(void),
                      void (*rtldFini)(void), void *stackEnd)
{
    const StartMain real = (StartMain)dlsym(RTLD_NEXT, "__libc_start_main");
    realMain = main;
    return real(timedMain, argc, argv, init, fini, rtldFini, stackEnd);
}
