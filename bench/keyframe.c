/* keyframe KEYS COMMAND [ARGS...]: starts the command, waits for its window
 * to map and to finish drawing (no damage for half a second), then types
 * KEYS one at a time through XTest ("<" stands for BackSpace) and prints,
 * for each key, its number (from 1), the key and the milliseconds from
 * the key until the window's contents next change (its first XDamage
 * report), waiting for the window to rest again before the next key. Ends
 * the command. Exit status 1 when no window mapped, or a key brought no
 * frame within 5 seconds. */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double now(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

static int damageBase;

/* Waits until the next damage report, or until deadline; 1 when one came. */
static int nextDamage(Display *display, double deadline)
{
    struct pollfd watched = {ConnectionNumber(display), POLLIN, 0};
    for (;;) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == damageBase + XDamageNotify)
                return 1;
        }
        const double left = deadline - now();
        if (left <= 0)
            return 0;
        poll(&watched, 1, (int)(left * 1000) + 1);
    }
}

/* Waits until the window has had no damage for quiet seconds. */
static void rest(Display *display, Damage damage, double quiet)
{
    do
        XDamageSubtract(display, damage, None, None);
    while (nextDamage(display, now() + quiet));
}

int main(int argc, char **argv)
{
    if (argc < 3) {
        fprintf(stderr, "Usage: %s KEYS COMMAND [ARGS...]\n", argv[0]);
        return 2;
    }
    Display *display = XOpenDisplay(NULL);
    int errorBase, major, minor;
    if (!display || !XDamageQueryExtension(display, &damageBase, &errorBase)
        || !XTestQueryExtension(display, &errorBase, &errorBase, &major, &minor)) {
        fprintf(stderr, "%s: no display with XDamage and XTest\n", argv[0]);
        return 2;
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, 1);
            dup2(null, 2);
        }
        close(ConnectionNumber(display));
        execvp(argv[2], argv + 2);
        _exit(127);
    }
    Window window = None;
    const double until = now() + 20;
    struct pollfd watched = {ConnectionNumber(display), POLLIN, 0};
    while (window == None && now() < until) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && event.xmap.event == DefaultRootWindow(display)
                && !event.xmap.override_redirect)
                window = event.xmap.window;
            else if (event.type == MapNotify && event.xmap.event == DefaultRootWindow(display))
                window = event.xmap.window; /* rofi maps an override-redirect window */
        }
        if (window == None)
            poll(&watched, 1, 100);
    }
    int status = 1;
    if (window != None) {
        const Damage damage = XDamageCreate(display, window, XDamageReportNonEmpty);
        XSetInputFocus(display, window, RevertToParent, CurrentTime);
        rest(display, damage, 0.5);
        status = 0;
        for (const char *k = argv[1]; *k; ++k) {
            const KeySym sym = *k == '<' ? XK_BackSpace : *k == ' ' ? XK_space : (KeySym)*k;
            const KeyCode code = XKeysymToKeycode(display, sym);
            XSetInputFocus(display, window, RevertToParent, CurrentTime);
            XDamageSubtract(display, damage, None, None);
            XSync(display, False);
            while (XPending(display)) {
                XEvent event;
                XNextEvent(display, &event);
            }
            const double start = now();
            XTestFakeKeyEvent(display, code, True, CurrentTime);
            XTestFakeKeyEvent(display, code, False, CurrentTime);
            XFlush(display);
            if (!nextDamage(display, start + 5)) {
                status = 1;
                break;
            }
            printf("%d %c %.3f\n", (int)(k - argv[1]) + 1, *k, (now() - start) * 1000);
            rest(display, damage, 0.15);
        }
    }
    kill(pid, SIGTERM);
    waitpid(pid, NULL, 0);
    return status;
}
