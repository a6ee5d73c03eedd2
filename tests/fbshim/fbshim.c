/*
 * LD_PRELOAD shim that lets Qt's linuxfb platform draw into a plain file:
 * the framebuffer's screen-information requests on a regular file are
 * answered as a 32-bit screen of FBSHIM_WIDTH x FBSHIM_HEIGHT pixels
 * (240 x 320 by default), FBSHIM_MM ("WxH", in millimetres) in size: by
 * default that of 96 dpi; "0x0" is a driver that does not know its size.
 * Every other ioctl goes to the C library.
 *
 * The device path FBSHIM_KEYBOARD_DEVICE opens the file FBSHIM_KEYBOARD
 * instead (a pipe that a test writes input events into): Qt's evdev
 * keyboard takes only device paths below /dev.
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <linux/fb.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/stat.h>

static int envInt(const char *name, int fallback)
{
    const char *value = getenv(name);
    int n = value ? atoi(value) : 0;
    return n > 0 ? n : fallback;
}

static int isPlainFile(int fd)
{
    struct stat st;
    return fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

#define FBSHIM_KEYBOARD_DEVICE "/dev/input/fbshim-keyboard"

static const char *keyboardRedirect(const char *path)
{
    const char *file = getenv("FBSHIM_KEYBOARD");
    return file && path && strcmp(path, FBSHIM_KEYBOARD_DEVICE) == 0 ? file : path;
}

typedef int (*OpenFunction)(const char *, int, ...);

static int openRedirected(const char *name, OpenFunction *real, const char *path, int flags,
                          mode_t mode)
{
    if (!*real)
        *real = (OpenFunction)dlsym(RTLD_NEXT, name);
    return (*real)(keyboardRedirect(path), flags, mode);
}

/* The mode argument is there only when the call creates a file. */
#define MODE_ARGUMENT(flags, mode)                                          \
    va_list ap;                                                             \
    va_start(ap, flags);                                                    \
    mode_t mode = (flags & (O_CREAT | O_TMPFILE)) ? va_arg(ap, mode_t) : 0; \
    va_end(ap)

int open(const char *path, int flags, ...)
{
    static OpenFunction real;
    MODE_ARGUMENT(flags, mode);
    return openRedirected("open", &real, path, flags, mode);
}

int open64(const char *path, int flags, ...)
{
    static OpenFunction real;
    MODE_ARGUMENT(flags, mode);
    return openRedirected("open64", &real, path, flags, mode);
}

int ioctl(int fd, unsigned long request, ...)
{
    static int (*real)(int, unsigned long, ...);
    va_list ap;
    va_start(ap, request);
    void *arg = va_arg(ap, void *);
    va_end(ap);
    if (!real)
        real = (int (*)(int, unsigned long, ...))dlsym(RTLD_NEXT, "ioctl");

    if (isPlainFile(fd)) {
        const int width = envInt("FBSHIM_WIDTH", 240);
        const int height = envInt("FBSHIM_HEIGHT", 320);
        if (request == FBIOGET_VSCREENINFO) {
            struct fb_var_screeninfo *v = arg;
            memset(v, 0, sizeof *v);
            v->xres = v->xres_virtual = width;
            v->yres = v->yres_virtual = height;
            v->bits_per_pixel = 32;
            /* BGRA in memory: blue lowest, as a little-endian XRGB8888. */
            v->blue.offset = 0;
            v->green.offset = 8;
            v->red.offset = 16;
            v->transp.offset = 24;
            v->red.length = v->green.length = v->blue.length = v->transp.length = 8;
            unsigned mmWidth, mmHeight;
            const char *mm = getenv("FBSHIM_MM");
            if (!mm || sscanf(mm, "%ux%u", &mmWidth, &mmHeight) != 2) {
                mmWidth = (unsigned)(width * 254 / 960); /* 96 dpi */
                mmHeight = (unsigned)(height * 254 / 960);
            }
            v->width = mmWidth;
            v->height = mmHeight;
            return 0;
        }
        if (request == FBIOGET_FSCREENINFO) {
            struct fb_fix_screeninfo *f = arg;
            memset(f, 0, sizeof *f);
            strcpy(f->id, "fbshim");
            f->smem_len = (unsigned)(width * height * 4);
            f->type = FB_TYPE_PACKED_PIXELS;
            f->visual = FB_VISUAL_TRUECOLOR;
            f->line_length = (unsigned)(width * 4);
            return 0;
        }
        if (request == FBIOPUT_VSCREENINFO || request == FBIOBLANK || request == FBIOPAN_DISPLAY)
            return 0;
    }
    return real(fd, request, arg);
}
