/* listfloor USERMIME MIMETYPES CARDREGISTRY USERREGISTRY: the least work
 * that prints corvane --list, byte for byte what bench/list.awk prints
 * (whose comments give the rules): each file read whole into one buffer
 * and passed over once, the claims and the claimed types' extensions in
 * two open-addressing tables pointing into those buffers, the lines
 * written through one output buffer. The yardstick of --list's goals. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

typedef struct
{
    const char *p;
    size_t n;
} Text;

static int same(Text a, Text b)
{
    return a.n == b.n && memcmp(a.p, b.p, a.n) == 0;
}

static int startsWith(Text line, const char *prefix, size_t n)
{
    return line.n >= n && memcmp(line.p, prefix, n) == 0;
}

static uint64_t hashOf(Text t)
{
    uint64_t h = 0xcbf29ce484222325u;
    for (size_t i = 0; i < t.n; ++i)
        h = (h ^ (unsigned char)t.p[i]) * 0x100000001b3u;
    return h;
}

/* The whole file, or an empty text when it cannot be read (as awk reads a
 * missing file: it says so and goes on). */
static Text slurp(const char *path)
{
    Text t = {NULL, 0};
    const int fd = open(path, O_RDONLY);
    struct stat info;
    if (fd < 0 || fstat(fd, &info) != 0) {
        fprintf(stderr, "listfloor: cannot read %s\n", path);
        return t;
    }
    size_t capacity = info.st_size > 0 ? (size_t)info.st_size + 1 : 1 << 16, total = 0;
    char *buffer = malloc(capacity);
    ssize_t got;
    while (buffer && (got = read(fd, buffer + total, capacity - total)) > 0) {
        total += (size_t)got;
        if (total == capacity)
            buffer = realloc(buffer, capacity *= 2);
    }
    close(fd);
    if (!buffer)
        exit(1);
    t.p = buffer;
    t.n = total;
    return t;
}

/* The next line of the text from *at (without its newline; the last one
 * with or without one), moving *at past it; 0 at the end. */
static int nextLine(Text text, const char **at, Text *line)
{
    const char *end = text.p + text.n;
    if (*at >= end)
        return 0;
    const char *lf = memchr(*at, '\n', (size_t)(end - *at));
    if (!lf)
        lf = end;
    *line = (Text){*at, (size_t)(lf - *at)};
    *at = lf + 1;
    return 1;
}

/* A table of texts to texts, open addressing, grown at half full. */
typedef struct
{
    Text key;
    Text value; /* a claim's type; a type's extensions (in `more`) */
    char *more;
    size_t moreSize, moreCapacity;
} Slot;
typedef struct
{
    Slot *slots;
    size_t mask, used;
} Table;

static Slot *find(Table *table, Text key, int add)
{
    if (add && 2 * (table->used + 1) > table->mask + 1) {
        Table grown = {calloc(2 * (table->mask + 1), sizeof(Slot)), 2 * table->mask + 1, 0};
        for (size_t i = 0; i <= table->mask; ++i) {
            if (table->slots[i].key.p) {
                size_t j = hashOf(table->slots[i].key) & grown.mask;
                while (grown.slots[j].key.p)
                    j = (j + 1) & grown.mask;
                grown.slots[j] = table->slots[i];
                ++grown.used;
            }
        }
        free(table->slots);
        *table = grown;
    }
    size_t i = hashOf(key) & table->mask;
    for (; table->slots[i].key.p; i = (i + 1) & table->mask) {
        if (same(table->slots[i].key, key))
            return &table->slots[i];
    }
    if (!add)
        return NULL;
    table->slots[i].key = key;
    ++table->used;
    return &table->slots[i];
}

static char out[1 << 16];
static size_t outSize;

static void put(const char *p, size_t n)
{
    if (outSize + n > sizeof out) {
        if (write(1, out, outSize) != (ssize_t)outSize)
            exit(1);
        outSize = 0;
    }
    if (n > sizeof out) {
        if (write(1, p, n) != (ssize_t)n)
            exit(1);
        return;
    }
    memcpy(out + outSize, p, n);
    outSize += n;
}

static void puts0(const char *s)
{
    put(s, strlen(s));
}

static Table claims, types;
static Text id;

static void show(Text name, int card)
{
    const Slot *claim = find(&claims, id, 0);
    const Slot *type = claim ? find(&types, claim->value, 0) : NULL;
    put(id.p, id.n);
    put("\t", 1);
    put(name.p, name.n);
    puts0(card ? "\tcard\t" : "\tphone\t");
    if (claim)
        put(claim->value.p, claim->value.n);
    else
        put("-", 1);
    put("\t", 1);
    if (type && type->moreSize)
        put(type->more, type->moreSize);
    else
        put("-", 1);
    put("\n", 1);
}

/* The line from byte `skip` on, less `drop` bytes at its end: awk's
 * substr() of the same, empty where the line is too short. */
static Text after(Text line, size_t skip, size_t drop)
{
    if (line.n <= skip + drop)
        return (Text){"", 0};
    return (Text){line.p + skip, line.n - skip - drop};
}

static int blank(char c)
{
    return c == ' ' || c == '\t';
}

int main(int argc, char **argv)
{
    if (argc != 5) {
        fprintf(stderr, "Usage: %s USERMIME MIMETYPES CARDREGISTRY USERREGISTRY\n", argv[0]);
        return 2;
    }
    claims = (Table){calloc(1024, sizeof(Slot)), 1023, 0};
    types = (Table){calloc(1024, sizeof(Slot)), 1023, 0};

    const Text userMime = slurp(argv[1]);
    Text before1 = {"", 0}, before2 = {"", 0};
    size_t number = 0;
    Text line;
    for (const char *at = userMime.p; nextLine(userMime, &at, &line);) {
        ++number;
        if (startsWith(line, "AppID = {", 9) && line.n > 10 && line.p[line.n - 1] == '}'
            && number > 2 && before2.n > 2 && before2.p[0] == '['
            && before2.p[before2.n - 1] == ']') {
            const Text type = {before2.p + 1, before2.n - 2};
            if (!memchr(type.p, ' ', type.n) && !memchr(type.p, '\t', type.n)) {
                find(&claims, (Text){line.p + 9, line.n - 10}, 1)->value = type;
                find(&types, type, 1);
            }
        }
        before2 = before1;
        before1 = line;
    }

    const Text mimeTypes = slurp(argv[2]);
    for (const char *at = mimeTypes.p; nextLine(mimeTypes, &at, &line);) {
        if (line.n == 0 || blank(line.p[0]))
            continue;
        size_t i = 0;
        while (i < line.n && !blank(line.p[i]))
            ++i;
        Slot *type = find(&types, (Text){line.p, i}, 0);
        if (!type)
            continue;
        for (;;) {
            while (i < line.n && blank(line.p[i]))
                ++i;
            if (i == line.n)
                break;
            const size_t from = i;
            while (i < line.n && !blank(line.p[i]))
                ++i;
            const size_t need = type->moreSize + 1 + (i - from);
            if (need > type->moreCapacity) {
                type->moreCapacity = 2 * need;
                type->more = realloc(type->more, type->moreCapacity);
            }
            if (type->moreSize)
                type->more[type->moreSize++] = ' ';
            memcpy(type->more + type->moreSize, line.p + from, i - from);
            type->moreSize += i - from;
        }
    }

    static const char programs[] = "Directory = ../../mmc/mmca1/.Programs";
    static const char cardDownloads[] = "Directory = ../../mmc/mmca1/.system/QTDownLoad";
    static const char phoneDownloads[] =
            "Directory = ../../ezxlocal/download/mystuff/.system/QTDownLoad";
    id = (Text){"", 0};
    char *lastId = NULL;
    for (int file = 3; file <= 4; ++file) {
        const Text registry = slurp(argv[file]);
        for (const char *at = registry.p; nextLine(registry, &at, &line);) {
            if (startsWith(line, "AppID = {", 9)) {
                id = line.n > 10 ? (Text){line.p + 9, line.n - 10} : (Text){"", 0};
            } else if (startsWith(line, programs, sizeof programs - 1)) {
                show(after(line, 38, 1), file == 3);
            } else if (file == 3 && startsWith(line, cardDownloads, sizeof cardDownloads - 1)) {
                show(after(line, 48, 0), 1);
            } else if (file == 4 && startsWith(line, phoneDownloads, sizeof phoneDownloads - 1)) {
                show(after(line, 63, 0), 0);
            }
        }
        /* The registry's lines are printed: its buffer goes (the claims'
         * texts live in the other two), but for the last AppID, which
         * names the applications of the next file until it has one. */
        char *kept = malloc(id.n + 1);
        memcpy(kept, id.p, id.n);
        free(lastId);
        lastId = kept;
        id.p = kept;
        free((void *)registry.p);
    }
    if (write(1, out, outSize) != (ssize_t)outSize)
        return 1;
    return 0;
}
