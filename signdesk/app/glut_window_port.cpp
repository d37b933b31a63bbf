/*
 * Carries out the editor's requests to the desktop: pointer position and shape, window placement,
 * reading a selection and ending the program. Window and cursor calls go through GLUT for the
 * current window, while the pointer query borrows the GL context's X connection. A paste opens a
 * second connection, asks the selection's owner to convert it to UTF-8 and blocks until the answer
 * or the deadline, so the caller waits up to about a second.
 */
#include "signdesk/app/glut_window_port.h"

#include <GL/freeglut.h>
#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "signdesk/app/virtual_display.h"

namespace signdesk::app {
namespace {

using editor::PointerShape;

// How long a selection owner may take to answer.
constexpr auto kSelectionWait = std::chrono::milliseconds(1000);

// A value outside the enumeration falls through to the plain arrow. Hand maps to GLUT_CURSOR_INFO,
// which GLUT draws as a pointing hand.
int glutCursorFor(PointerShape shape) {
    switch (shape) {
        case PointerShape::Arrow: return GLUT_CURSOR_LEFT_ARROW;
        case PointerShape::TopLeftCorner: return GLUT_CURSOR_TOP_LEFT_CORNER;
        case PointerShape::TopRightCorner: return GLUT_CURSOR_TOP_RIGHT_CORNER;
        case PointerShape::RightSide: return GLUT_CURSOR_RIGHT_SIDE;
        case PointerShape::UpDown: return GLUT_CURSOR_UP_DOWN;
        case PointerShape::LeftRight: return GLUT_CURSOR_LEFT_RIGHT;
        case PointerShape::Crosshair: return GLUT_CURSOR_CROSSHAIR;
        case PointerShape::Hand: return GLUT_CURSOR_INFO;
    }
    return GLUT_CURSOR_LEFT_ARROW;
}

// Waits for the answer to a selection request on our own connection.
bool awaitSelection(Display* display, Window requestor) {
    const auto deadline = std::chrono::steady_clock::now() + kSelectionWait;
    for (;;) {
        // The queue is emptied before polling, because events Xlib has already read no longer make
        // the socket readable. A property of None is the answer that the conversion failed.
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == SelectionNotify && event.xselection.requestor == requestor)
                return event.xselection.property != None;
        }
        // Recomputed each round so that other events cannot extend the wait: after 300 ms, poll
        // gets at most 700.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd p{ConnectionNumber(display), POLLIN, 0};
        poll(&p, 1, static_cast<int>(left.count()));
    }
}

}  // namespace

editor::DesktopPoint GlutWindowPort::desktopCursor() {
    Display* display = glXGetCurrentDisplay();
    // Without a current GL context there is no connection to ask, and the result is a default
    // point.
    if (!display) return {};
    Window root = DefaultRootWindow(display), child = 0;
    int rootX = 0, rootY = 0, windowX = 0, windowY = 0;
    unsigned int mask = 0;
    XQueryPointer(display, root, &root, &child, &rootX, &rootY, &windowX, &windowY, &mask);
    return {rootX, rootY};
}

std::optional<editor::DesktopPoint> GlutWindowPort::windowPosition() {
    return editor::DesktopPoint{glutGet(GLUT_WINDOW_X), glutGet(GLUT_WINDOW_Y)};
}

void GlutWindowPort::moveWindow(int x, int y) { glutPositionWindow(x, y); }

void GlutWindowPort::reshapeWindow(int width, int height) { glutReshapeWindow(width, height); }

void GlutWindowPort::setCursor(PointerShape shape) {
    const int cursor = glutCursorFor(shape);
    // Repeated requests for the shape already shown, as during hovering, make no toolkit call.
    if (cursor == shownCursor_) return;
    shownCursor_ = cursor;
    glutSetCursor(cursor);
}

std::optional<std::string> GlutWindowPort::readSelection(editor::Selection which) {
    // A connection of our own, so that the toolkit's event queue never sees
    // the selection traffic.
    Display* display = XOpenDisplay(nullptr);
    if (!display) return std::nullopt;
    // This window is never mapped; it only gives the owner a place to put the answer.
    const Window requestor = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    const Atom selection = which == editor::Selection::Clipboard ? XInternAtom(display, "CLIPBOARD", False) : XA_PRIMARY;
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    const Atom property = XInternAtom(display, "SIGNDESK_PASTE", False);
    const Atom incremental = XInternAtom(display, "INCR", False);
    XConvertSelection(display, selection, utf8, property, requestor, CurrentTime);
    XFlush(display);
    std::optional<std::string> text;
    if (awaitSelection(display, requestor)) {
        Atom type = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        // The length is counted in 32-bit units, so this limit asks for the whole property at
        // once; True deletes it after a complete read.
        if (XGetWindowProperty(display, requestor, property, 0, LONG_MAX / 4, True, AnyPropertyType, &type, &format,
                               &items, &after, &data) == Success &&
            data) {
            // An owner answers with INCR when it would send the text in pieces. That transfer is
            // not followed, and the result stays empty.
            if (type == incremental)
                std::fprintf(stderr, "signdesk: the selection is too large to paste into a sign text\n");
            else if (format == 8)
                text = std::string(reinterpret_cast<const char*>(data), items);
            XFree(data);
        }
    }
    XDestroyWindow(display, requestor);
    XCloseDisplay(display);
    return text;
}

void GlutWindowPort::endProgram(int exitCode) {
    // Everything worth keeping is stored; leave without the GL driver's
    // teardown.
    std::fflush(nullptr);
    // Called explicitly because quick_exit runs neither atexit handlers nor static destructors.
    VirtualDisplay::stopStarted();
    std::quick_exit(exitCode);  // at_quick_exit handlers write what output still waits
}

}  // namespace signdesk::app
