/* Drops one file on an X window as a Linux file manager does: the XDND protocol (version 5)
 * with the file's URI as text/uri-list. The window test drops an image on the Windows
 * window this way, the way Wine's users drop files on it.
 *
 *   xdnd-drop WINDOW X Y URI    WINDOW the X window's id, X Y the point in root coordinates
 *
 * Exits 0 once the window says the drop is finished, 1 when it refuses it or says nothing
 * within 10 seconds. */
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/select.h>

static Display* display;
static Atom aware, enter, position, status, drop, finished, selection, uriList, actionCopy;

static void Send(Window target, Atom type, long l0, long l1, long l2, long l3, long l4)
{
    XEvent event;
    memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = target;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    event.xclient.data.l[0] = l0;
    event.xclient.data.l[1] = l1;
    event.xclient.data.l[2] = l2;
    event.xclient.data.l[3] = l3;
    event.xclient.data.l[4] = l4;
    XSendEvent(display, target, False, NoEventMask, &event);
    XFlush(display);
}

/* The next event within the time left; 0 when none came. */
static int NextEvent(XEvent* event, int* tenths)
{
    while (*tenths > 0) {
        if (XPending(display)) {
            XNextEvent(display, event);
            return 1;
        }
        fd_set ready;
        FD_ZERO(&ready);
        FD_SET(ConnectionNumber(display), &ready);
        struct timeval wait = {0, 100000};
        if (select(ConnectionNumber(display) + 1, &ready, NULL, NULL, &wait) == 0)
            --*tenths;
    }
    return 0;
}

/* The window that takes drops: the one given or the ancestor or child that says XdndAware. */
static Window AwareWindow(Window window)
{
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = NULL;
    Window root, parent, *children = NULL;
    unsigned int childCount;
    for (Window at = window; at != 0;) {
        if (XGetWindowProperty(display, at, aware, 0, 1, False, AnyPropertyType, &type, &format, &count, &after, &data) ==
                Success && data != NULL) {
            XFree(data);
            if (type != None)
                return at;
        }
        if (!XQueryTree(display, at, &root, &parent, &children, &childCount))
            break;
        if (children)
            XFree(children);
        if (parent == root)
            break;
        at = parent;
    }
    return window;
}

int main(int argc, char** argv)
{
    if (argc != 5) {
        fprintf(stderr, "usage: xdnd-drop WINDOW X Y URI\n");
        return 2;
    }
    display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "xdnd-drop: no display\n");
        return 1;
    }
    aware = XInternAtom(display, "XdndAware", False);
    enter = XInternAtom(display, "XdndEnter", False);
    position = XInternAtom(display, "XdndPosition", False);
    status = XInternAtom(display, "XdndStatus", False);
    drop = XInternAtom(display, "XdndDrop", False);
    finished = XInternAtom(display, "XdndFinished", False);
    selection = XInternAtom(display, "XdndSelection", False);
    uriList = XInternAtom(display, "text/uri-list", False);
    actionCopy = XInternAtom(display, "XdndActionCopy", False);
    const Window target = AwareWindow((Window)strtoul(argv[1], NULL, 0));
    const long x = strtol(argv[2], NULL, 10), y = strtol(argv[3], NULL, 10);
    char* uris = malloc(strlen(argv[4]) + 3);
    sprintf(uris, "%s\r\n", argv[4]);

    const Window source = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(display, selection, source, CurrentTime);
    Send(target, enter, (long)source, 5L << 24, (long)uriList, 0, 0);
    Send(target, position, (long)source, 0, (x << 16) | y, CurrentTime, (long)actionCopy);
    int tenths = 100;
    int dropped = 0;
    XEvent event;
    while (NextEvent(&event, &tenths)) {
        if (event.type == ClientMessage && event.xclient.message_type == status && !dropped) {
            if (!(event.xclient.data.l[1] & 1)) {
                fprintf(stderr, "xdnd-drop: the window takes no drop here\n");
                return 1;
            }
            Send(target, drop, (long)source, 0, CurrentTime, 0, 0);
            dropped = 1;
        } else if (event.type == SelectionRequest) {
            XSelectionRequestEvent* request = &event.xselectionrequest;
            XEvent reply;
            memset(&reply, 0, sizeof reply);
            reply.xselection.type = SelectionNotify;
            reply.xselection.requestor = request->requestor;
            reply.xselection.selection = request->selection;
            reply.xselection.target = request->target;
            reply.xselection.time = request->time;
            reply.xselection.property = None;
            if (request->target == uriList) {
                XChangeProperty(display, request->requestor, request->property, uriList, 8, PropModeReplace,
                                (unsigned char*)uris, (int)strlen(uris));
                reply.xselection.property = request->property;
            }
            XSendEvent(display, request->requestor, False, NoEventMask, &reply);
            XFlush(display);
        } else if (event.type == ClientMessage && event.xclient.message_type == finished) {
            return 0;
        }
    }
    fprintf(stderr, "xdnd-drop: %s\n", dropped ? "the drop was never finished" : "the window never answered");
    return 1;
}
