#include "signdesk/app/window_close.h"

#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xlibint.h>

namespace signdesk::app {
namespace {

using WireToEvent = Bool (*)(Display*, XEvent*, xEvent*);

WireToEvent previousConverter = nullptr;
Atom protocolsAtom = None;
Atom deleteWindowAtom = None;
// Set inside Xlib's event reading, taken by the main loop: both on the one thread.
bool closeRequested = false;

// Xlib turns each event from the server into an XEvent here; an event for
// which this returns False is not queued, so GLUT never sees it.
Bool convertClientMessage(Display* display, XEvent* event, xEvent* wire) {
    const Bool queued = previousConverter(display, event, wire);
    if (queued && event->type == ClientMessage && event->xclient.message_type == protocolsAtom &&
        static_cast<Atom>(event->xclient.data.l[0]) == deleteWindowAtom) {
        closeRequested = true;
        return False;
    }
    return queued;
}

}  // namespace

void catchWindowManagerClose() {
    Display* display = glXGetCurrentDisplay();
    if (!display || previousConverter) return;
    protocolsAtom = XInternAtom(display, "WM_PROTOCOLS", False);
    deleteWindowAtom = XInternAtom(display, "WM_DELETE_WINDOW", False);
    previousConverter = XESetWireToEvent(display, ClientMessage, convertClientMessage);
    // Xlib always has a converter for core events; put it back if not.
    if (!previousConverter) XESetWireToEvent(display, ClientMessage, nullptr);
}

bool takeWindowManagerClose() {
    const bool requested = closeRequested;
    closeRequested = false;
    return requested;
}

}  // namespace signdesk::app
