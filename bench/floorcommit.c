/* floorcommit DIR: the plainest program that makes the editor's two-file
 * commit in DIR (an association directory), with its five syncs: under the
 * lock, both files read, a line added to mime.types and a section to
 * UserMime, each copy written and synced, the old files linked, a journal
 * written and synced, the directory synced, the copies renamed over the
 * live files, the directory synced, and the journal renamed to the undo
 * record. No check, no hash, no message: the floor of what that costs. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <unistd.h>

static char *at(const char *dir, const char *name)
{
    static char paths[16][4096];
    static int next;
    char *path = paths[next++ % 16];
    snprintf(path, 4096, "%s/%s", dir, name);
    return path;
}

static size_t slurp(const char *path, char *buffer, size_t size)
{
    const int fd = open(path, O_RDONLY);
    ssize_t n, total = 0;
    if (fd < 0)
        return 0;
    while ((n = read(fd, buffer + total, size - (size_t)total)) > 0)
        total += n;
    close(fd);
    return (size_t)total;
}

static int put(const char *path, const char *a, size_t na, const char *b, size_t nb)
{
    const int fd = open(path, O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0 || write(fd, a, na) != (ssize_t)na || write(fd, b, nb) != (ssize_t)nb
        || fsync(fd) != 0)
        return -1;
    return close(fd);
}

int main(int argc, char **argv)
{
    static char mime[1 << 20], user[1 << 20];
    const char *journal = "corvane change 1\nmime.types - -\nUserMime - -\nend -\n";
    const char *line = "application/x-abc xyz\n";
    const char *section = "[application/x-abc]\nAppList = {1111};\nAppID = {1111}\n\n";
    if (argc != 2) {
        fprintf(stderr, "Usage: %s DIR\n", argv[0]);
        return 2;
    }
    const char *dir = argv[1];
    const int lock = open(at(dir, ".corvane.lock"), O_RDWR | O_CREAT, 0644);
    const int dirfd = open(dir, O_RDONLY | O_DIRECTORY);
    if (lock < 0 || flock(lock, LOCK_EX | LOCK_NB) != 0 || dirfd < 0)
        return 1;
    const size_t nm = slurp(at(dir, "mime.types"), mime, sizeof mime);
    const size_t nu = slurp(at(dir, "UserMime"), user, sizeof user);
    if (put(at(dir, "tempmime"), mime, nm, line, strlen(line)) != 0
        || put(at(dir, "tempuser"), user, nu, section, strlen(section)) != 0
        || link(at(dir, "mime.types"), at(dir, ".corvane.journal.mime.types")) != 0
        || link(at(dir, "UserMime"), at(dir, ".corvane.journal.UserMime")) != 0
        || put(at(dir, ".corvane.journal"), journal, strlen(journal), "", 0) != 0
        || fsync(dirfd) != 0 || rename(at(dir, "tempmime"), at(dir, "mime.types")) != 0
        || rename(at(dir, "tempuser"), at(dir, "UserMime")) != 0 || fsync(dirfd) != 0
        || rename(at(dir, ".corvane.journal.mime.types"), at(dir, ".corvane.undo.mime.types")) != 0
        || rename(at(dir, ".corvane.journal.UserMime"), at(dir, ".corvane.undo.UserMime")) != 0
        || rename(at(dir, ".corvane.journal"), at(dir, ".corvane.undo")) != 0)
        return 1;
    close(dirfd);
    close(lock);
    return 0;
}
