/* benchtime COMMAND [ARGS...]: runs the command once, its output to
 * /dev/null, and prints "SECONDS MAXRSS_KB CPU_SECONDS EXIT WALL_SECONDS"
 * on one line. SECONDS ends at the command's first frame when it reports
 * one (bench/firstframe.c writes a byte to the descriptor FIRSTFRAME_FD
 * names), else at its exit, as WALL_SECONDS always does. The peak memory
 * is the child's maximum resident set size, as /usr/bin/time -v reports
 * it. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double since(const struct timespec *start)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (double)(now.tv_sec - start->tv_sec) + (double)(now.tv_nsec - start->tv_nsec) / 1e9;
}

int main(int argc, char **argv)
{
    if (argc < 2) {
        fprintf(stderr, "Usage: %s COMMAND [ARGS...]\n", argv[0]);
        return 2;
    }
    int frame[2];
    if (pipe2(frame, O_CLOEXEC) != 0) {
        perror("pipe");
        return 1;
    }
    struct timespec start;
    clock_gettime(CLOCK_MONOTONIC, &start);
    const pid_t pid = fork();
    if (pid < 0) {
        perror("fork");
        return 1;
    }
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, 1);
            close(null);
        }
        /* The write end, kept open across exec, for the preloaded shim. */
        const int told = dup(frame[1]);
        char number[16];
        snprintf(number, sizeof number, "%d", told);
        setenv("FIRSTFRAME_FD", number, 1);
        execvp(argv[1], argv + 1);
        perror(argv[1]);
        _exit(127);
    }
    close(frame[1]);
    /* The byte, or the end of the pipe when the command (and whatever it
     * left holding the descriptor) is gone. */
    char byte;
    double seconds = -1;
    ssize_t got;
    do
        got = read(frame[0], &byte, 1);
    while (got < 0 && errno == EINTR);
    if (got == 1)
        seconds = since(&start);
    int status = 0;
    struct rusage usage;
    if (wait4(pid, &status, 0, &usage) < 0) {
        perror("wait4");
        return 1;
    }
    const double wall = since(&start);
    if (seconds < 0)
        seconds = wall;
    const double cpu = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec
            + usage.ru_stime.tv_usec / 1e6;
    printf("%.6f %ld %.6f %d %.6f\n", seconds, usage.ru_maxrss, cpu,
           WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), wall);
    return 0;
}
