/* mapwait COMMAND [ARGS...]: starts the command and prints the seconds from
 * its start until its first frame is on the display: the first damage (a
 * drawing, X's DAMAGE extension) of a window that is a child of the root
 * window. A window mapped is not yet a frame: its contents come later. Its standard input is the
 * command's; its output goes to /dev/null. Exit status 1 when nothing was
 * drawn within 20 seconds. */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double since(const struct timespec *start)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (double)(now.tv_sec - start->tv_sec) + (double)(now.tv_nsec - start->tv_nsec) / 1e9;
}

/* A window gone before it was watched, or one that cannot be drawn into
 * (input only), refuses the damage object: nothing to wait for there. */
static int ignoreError(Display *display, XErrorEvent *error)
{
    (void)display;
    (void)error;
    return 0;
}

int main(int argc, char **argv)
{
    if (argc < 2) {
        fprintf(stderr, "Usage: %s COMMAND [ARGS...]\n", argv[0]);
        return 2;
    }
    Display *display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "%s: cannot open the display\n", argv[0]);
        return 2;
    }
    int damageEvent, damageError;
    if (!XDamageQueryExtension(display, &damageEvent, &damageError)) {
        fprintf(stderr, "%s: the display has no DAMAGE extension\n", argv[0]);
        return 2;
    }
    /* Watched before the command starts, so that no new window is missed;
     * each is watched for damage as soon as it is created, before the
     * program can have drawn into it. */
    XSetErrorHandler(ignoreError);
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);

    struct timespec start;
    clock_gettime(CLOCK_MONOTONIC, &start);
    const pid_t pid = fork();
    if (pid < 0) {
        perror("fork");
        return 2;
    }
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0)
            dup2(null, 1);
        close(ConnectionNumber(display));
        execvp(argv[1], argv + 1);
        perror(argv[1]);
        _exit(127);
    }
    int status = 1;
    struct pollfd watched = {ConnectionNumber(display), POLLIN, 0};
    while (since(&start) < 20) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == CreateNotify) {
                XDamageCreate(display, event.xcreatewindow.window, XDamageReportNonEmpty);
                XFlush(display);
            } else if (event.type == damageEvent + XDamageNotify) {
                printf("%.6f\n", since(&start));
                status = 0;
                goto done;
            }
        }
        poll(&watched, 1, 50);
    }
done:
    kill(pid, SIGTERM);
    waitpid(pid, NULL, 0);
    XCloseDisplay(display);
    return status;
}
