/* What a person in front of the X server sees, for the real-window check:
 *   xprobe cursor        prints "visible X Y" or "hidden X Y": whether the pointer the server
 *                        draws has any opaque pixel, and where the pointer is
 *   xprobe shot FILE     writes the whole screen as a binary PPM with the server's pointer
 *                        drawn in, as a screenshot would show it to a person
 *   xprobe pixel X Y     prints the screen's colour at X Y as RRGGBB (pointer not drawn)
 * Screen grabs leave the server's pointer out, so it is asked for separately (XFixes). */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int cursor_opaque(const XFixesCursorImage* c) {
    for (int i = 0; i < c->width * c->height; ++i)
        if (((unsigned long)c->pixels[i] >> 24) & 0xFF) return 1;
    return 0;
}

static int shot(Display* d, const char* path) {
    Window root = DefaultRootWindow(d);
    XWindowAttributes a;
    XGetWindowAttributes(d, root, &a);
    XImage* im = XGetImage(d, root, 0, 0, (unsigned)a.width, (unsigned)a.height, AllPlanes, ZPixmap);
    if (!im) return 1;
    unsigned char* rgb = malloc((size_t)a.width * (size_t)a.height * 3);
    if (!rgb) return 1;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            unsigned long p = XGetPixel(im, x, y);
            unsigned char* o = rgb + ((size_t)y * (size_t)a.width + (size_t)x) * 3;
            o[0] = (unsigned char)((p >> 16) & 0xFF);
            o[1] = (unsigned char)((p >> 8) & 0xFF);
            o[2] = (unsigned char)(p & 0xFF);
        }
    XFixesCursorImage* c = XFixesGetCursorImage(d);
    if (c) {
        for (int cy = 0; cy < c->height; ++cy)
            for (int cx = 0; cx < c->width; ++cx) {
                int x = c->x - c->xhot + cx, y = c->y - c->yhot + cy;
                if (x < 0 || y < 0 || x >= a.width || y >= a.height) continue;
                unsigned long p = c->pixels[cy * c->width + cx];
                unsigned alpha = (p >> 24) & 0xFF;
                unsigned char* o = rgb + ((size_t)y * (size_t)a.width + (size_t)x) * 3;
                /* The image is premultiplied. */
                for (int k = 0; k < 3; ++k) {
                    unsigned src = (unsigned)((p >> (16 - 8 * k)) & 0xFF);
                    o[k] = (unsigned char)(src + o[k] * (255 - alpha) / 255);
                }
            }
        XFree(c);
    }
    FILE* f = fopen(path, "wb");
    if (!f) return 1;
    fprintf(f, "P6\n%d %d\n255\n", a.width, a.height);
    fwrite(rgb, 3, (size_t)a.width * (size_t)a.height, f);
    fclose(f);
    free(rgb);
    XDestroyImage(im);
    return 0;
}

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: xprobe cursor | shot FILE | pixel X Y\n");
        return 2;
    }
    Display* d = XOpenDisplay(NULL);
    if (!d) {
        fprintf(stderr, "xprobe: no display\n");
        return 1;
    }
    int ev, err, rc = 0;
    if (!XFixesQueryExtension(d, &ev, &err)) {
        fprintf(stderr, "xprobe: the server has no XFixes\n");
        return 1;
    }
    if (strcmp(argv[1], "cursor") == 0) {
        XFixesCursorImage* c = XFixesGetCursorImage(d);
        if (!c) return 1;
        printf("%s %d %d\n", cursor_opaque(c) ? "visible" : "hidden", c->x, c->y);
        XFree(c);
    } else if (strcmp(argv[1], "shot") == 0 && argc == 3) {
        rc = shot(d, argv[2]);
    } else if (strcmp(argv[1], "pixel") == 0 && argc == 4) {
        XImage* im = XGetImage(d, DefaultRootWindow(d), atoi(argv[2]), atoi(argv[3]), 1, 1, AllPlanes, ZPixmap);
        if (!im) return 1;
        printf("%06lx\n", XGetPixel(im, 0, 0) & 0xFFFFFF);
        XDestroyImage(im);
    } else {
        rc = 2;
    }
    XCloseDisplay(d);
    return rc;
}
