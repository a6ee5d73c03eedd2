/* A file system whose fsync is slow, as a phone's flash is: preloaded
 * (LD_PRELOAD=libslowsync.so), it makes every fsync and fdatasync wait
 * SLOWSYNC_MS milliseconds (default 20) before doing its work, so that a
 * commit's wall time shows how many syncs it makes. SLOWSYNC_MS=none makes
 * a sync cost nothing (it succeeds at once, syncing nothing), for what the
 * rest of a commit costs. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static int no_sync(void)
{
    const char *setting = getenv("SLOWSYNC_MS");
    return setting && strcmp(setting, "none") == 0;
}

static void wait_for_the_disk(void)
{
    const char *setting = getenv("SLOWSYNC_MS");
    const long ms = setting ? atol(setting) : 20;
    struct timespec left = {ms / 1000, (ms % 1000) * 1000000L};
    const int saved = errno;
    while (nanosleep(&left, &left) != 0 && errno == EINTR) { }
    errno = saved;
}

int fsync(int fd)
{
    static int (*real)(int);
    if (!real)
        real = (int (*)(int))dlsym(RTLD_NEXT, "fsync");
    if (no_sync())
        return 0;
    wait_for_the_disk();
    return real(fd);
}

int fdatasync(int fd)
{
    static int (*real)(int);
    if (!real)
        real = (int (*)(int))dlsym(RTLD_NEXT, "fdatasync");
    if (no_sync())
        return 0;
    wait_for_the_disk();
    return real(fd);
}
