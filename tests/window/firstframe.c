/* Measures how soon the program shows its first picture in a real window:
 * starts it (the clock read just before fork and exec) and watches the X
 * display, every millisecond, for a window named "Mindwick": the moment it
 * is mapped, and the moment any of 48 points spread over it shows something
 * other than black (the first frame the program sent). Prints both in
 * milliseconds from the start and ends the program.
 *
 *   firstframe PROGRAM [ARGUMENTS...]     (DISPLAY names the X server)
 */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double Now(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static Window FindWindow(Display *d, Window w)
{
    char *name = NULL;
    if (XFetchName(d, w, &name) && name) {
        int found = strncmp(name, "Mindwick", 8) == 0;
        XFree(name);
        if (found)
            return w;
    }
    Window root, parent, *children = NULL, found = 0;
    unsigned n = 0;
    if (!XQueryTree(d, w, &root, &parent, &children, &n))
        return 0;
    for (unsigned i = 0; i < n && !found; i++)
        found = FindWindow(d, children[i]);
    if (children)
        XFree(children);
    return found;
}

/* A window that goes away between two requests is not an error here. */
static int IgnoreErrors(Display *d, XErrorEvent *e)
{
    (void)d;
    (void)e;
    return 0;
}

int main(int argc, char **argv)
{
    Display *d = XOpenDisplay(NULL);
    if (!d || argc < 2) {
        fprintf(stderr, "usage: firstframe PROGRAM [ARGUMENTS...] (with DISPLAY set)\n");
        return 2;
    }
    XSetErrorHandler(IgnoreErrors);
    const double start = Now();
    pid_t pid = fork();
    if (pid == 0) {
        execv(argv[1], argv + 1);
        _exit(127);
    }
    Window w = 0;
    double mapped = -1, drawn = -1;
    while (Now() - start < 5000 && drawn < 0) {
        if (!w)
            w = FindWindow(d, DefaultRootWindow(d));
        XWindowAttributes a;
        if (w && XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable) {
            if (mapped < 0)
                mapped = Now() - start;
            for (int i = 0; i < 48 && drawn < 0; i++) {
                XImage *image = XGetImage(d, w, a.width * (1 + i % 8) / 9, a.height * (1 + i / 8) / 7, 1, 1,
                                          AllPlanes, ZPixmap);
                if (image) {
                    if (XGetPixel(image, 0, 0) & 0xFFFFFF)
                        drawn = Now() - start;
                    XDestroyImage(image);
                }
            }
        }
        if (drawn < 0)
            usleep(1000);
    }
    printf("window mapped after %.1f ms, first picture after %.1f ms\n", mapped, drawn);
    kill(pid, SIGTERM);
    waitpid(pid, NULL, 0);
    return drawn < 0;
}
