/* The end of a start at its first frame: preloaded (LD_PRELOAD=
 * libfirstframe.so) into a Qt program that quits once its window has been
 * drawn (--exit-after-first-paint, and the floors alike), it writes one
 * byte to the descriptor FIRSTFRAME_FD names when the program first asks
 * to quit, and bench/benchtime takes that moment as the start's end.
 * Closing an inotify descriptor at exit can wait 12-24 ms in the kernel;
 * a program that watches its files pays that after its frame was shown,
 * and a floor that watches nothing does not pay it at all. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdlib.h>
#include <unistd.h>

typedef void (*Quit)(void);

static void tell(void)
{
    static int told;
    const char *fd = getenv("FIRSTFRAME_FD");
    if (told || !fd)
        return;
    told = 1;
    const char byte = 'f';
    if (write(atoi(fd), &byte, 1) < 0) {
        /* benchtime then takes the exit as the end */
    }
}

/* QCoreApplication::quit(), static: both the programs and the floors call
 * it, through the dynamic linker, once the first paint is done. */
void _ZN16QCoreApplication4quitEv(void)
{
    tell();
    const Quit real = (Quit)dlsym(RTLD_NEXT, "_ZN16QCoreApplication4quitEv");
    if (real)
        real();
}
