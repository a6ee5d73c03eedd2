/* floorcommit DIR [REGISTRY APPID]: the plainest program that makes the
 * editor's two-file commit in DIR (an association directory), with its
 * five syncs: with a registry given, the application first found in it
 * (one pass over its bytes for the AppID's line, nothing decoded); then,
 * under the lock, both files read whole (of any size), a line added to
 * mime.types and a section to UserMime, each copy written and synced, the
 * old files linked, a journal holding a checksum of each file's old and new
 * bytes written and synced, the directory synced, the copies renamed over
 * the live files, the directory synced, and the journal renamed to the
 * undo record. No check and no message: the floor of what that costs. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdint.h>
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

/* The whole file in one buffer grown as it fills; NULL when it cannot be
 * read. */
static char *slurp(const char *path, size_t *size)
{
    const int fd = open(path, O_RDONLY);
    size_t capacity = 1 << 16, total = 0;
    char *buffer = malloc(capacity);
    ssize_t n;
    if (fd < 0 || !buffer)
        return NULL;
    while ((n = read(fd, buffer + total, capacity - total)) > 0) {
        total += (size_t)n;
        if (total == capacity && !(buffer = realloc(buffer, capacity *= 2)))
            return NULL;
    }
    close(fd);
    *size = total;
    return n < 0 ? NULL : buffer;
}

/* A fast checksum of bytes, eight at a time (64-bit FNV-1a over words):
 * the kind a journal keeps of what it replaced, no cryptographic hash. */
static uint64_t checksum(const char *a, size_t na, const char *b, size_t nb)
{
    uint64_t h = 0xcbf29ce484222325u;
    const char *parts[2] = {a, b};
    const size_t sizes[2] = {na, nb};
    for (int k = 0; k < 2; ++k) {
        const char *p = parts[k];
        size_t n = sizes[k];
        for (; n >= 8; p += 8, n -= 8) {
            uint64_t word;
            memcpy(&word, p, 8);
            h = (h ^ word) * 0x100000001b3u;
        }
        for (; n > 0; ++p, --n)
            h = (h ^ (unsigned char)*p) * 0x100000001b3u;
    }
    return h;
}

/* Whether the registry at path has the line "AppID = {ID}": read in pieces
 * into one buffer, each searched with the end of the one before, so that a
 * line cut between two is still found. */
static int installed(const char *path, const char *appId)
{
    char key[512];
    const int nk = snprintf(key, sizeof key, "\nAppID = {%s}\n", appId);
    static char buffer[(256 << 10) + sizeof key];
    const int fd = open(path, O_RDONLY);
    size_t held = 1;
    ssize_t n;
    if (fd < 0 || nk <= 0 || (size_t)nk >= sizeof key)
        return 0;
    buffer[0] = '\n'; /* the file's first line starts a line too */
    while ((n = read(fd, buffer + held, sizeof buffer - held)) > 0) {
        held += (size_t)n;
        if (memmem(buffer, held, key, (size_t)nk)) {
            close(fd);
            return 1;
        }
        if (held >= (size_t)nk) {
            memmove(buffer, buffer + held - (size_t)nk + 1, (size_t)nk - 1);
            held = (size_t)nk - 1;
        }
    }
    close(fd);
    return 0;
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
    const char *line = "application/x-abc xyz\n";
    if (argc != 2 && argc != 4) {
        fprintf(stderr, "Usage: %s DIR [REGISTRY APPID]\n", argv[0]);
        return 2;
    }
    const char *dir = argv[1];
    const char *appId = argc == 4 ? argv[3] : "1111";
    if (argc == 4 && !installed(argv[2], appId))
        return 1;
    char section[1024];
    const int ns = snprintf(section, sizeof section,
                            "[application/x-abc]\nAppList = {%s};\nAppID = {%s}\n\n", appId, appId);
    if (ns <= 0 || (size_t)ns >= sizeof section)
        return 2;
    const int lock = open(at(dir, ".corvane.lock"), O_RDWR | O_CREAT, 0644);
    const int dirfd = open(dir, O_RDONLY | O_DIRECTORY);
    if (lock < 0 || flock(lock, LOCK_EX | LOCK_NB) != 0 || dirfd < 0)
        return 1;
    size_t nm = 0, nu = 0;
    char *mime = slurp(at(dir, "mime.types"), &nm);
    char *user = slurp(at(dir, "UserMime"), &nu);
    if (!mime || !user)
        return 1;
    char journal[512];
    const int nj = snprintf(journal, sizeof journal,
                            "corvane change 1\nmime.types %016llx %016llx\n"
                            "UserMime %016llx %016llx\nend -\n",
                            (unsigned long long)checksum(mime, nm, "", 0),
                            (unsigned long long)checksum(mime, nm, line, strlen(line)),
                            (unsigned long long)checksum(user, nu, "", 0),
                            (unsigned long long)checksum(user, nu, section, strlen(section)));
    if (put(at(dir, "tempmime"), mime, nm, line, strlen(line)) != 0
        || put(at(dir, "tempuser"), user, nu, section, strlen(section)) != 0
        || link(at(dir, "mime.types"), at(dir, ".corvane.journal.mime.types")) != 0
        || link(at(dir, "UserMime"), at(dir, ".corvane.journal.UserMime")) != 0
        || put(at(dir, ".corvane.journal"), journal, (size_t)nj, "", 0) != 0 || fsync(dirfd) != 0
        || rename(at(dir, "tempmime"), at(dir, "mime.types")) != 0
        || rename(at(dir, "tempuser"), at(dir, "UserMime")) != 0 || fsync(dirfd) != 0
        || rename(at(dir, ".corvane.journal.mime.types"), at(dir, ".corvane.undo.mime.types")) != 0
        || rename(at(dir, ".corvane.journal.UserMime"), at(dir, ".corvane.undo.UserMime")) != 0
        || rename(at(dir, ".corvane.journal"), at(dir, ".corvane.undo")) != 0)
        return 1;
    free(mime);
    free(user);
    close(dirfd);
    close(lock);
    return 0;
}
