#pragma once
// The window manager's close (WM_DELETE_WINDOW). GLUT destroys the window
// when the request comes and leaves nothing to ask the user with; the
// request is taken out of the event stream here instead, so that the
// editor can ask about unsaved work in the window that is still open.
namespace signdesk::app {

// Catches the close requests of the current GL context's display.
void catchWindowManagerClose();

// True once for each close request caught since the last call.
bool takeWindowManagerClose();

}  // namespace signdesk::app
