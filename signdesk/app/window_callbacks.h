#pragma once
// Where the parts of the program hook into the window. runWindow() starts
// with defaultWindowCallbacks() (a frame routine that only draws) and hands
// the set to each part that adds its own before the main loop begins: the
// controller link its frame routine, the editor its input handlers. A part
// adds itself with one line in window_mode.cpp and keeps its handlers in a
// file of its own; the handlers reach the App through runningApp().
#include <memory>

#include "signdesk/app/app_state.h"

namespace signdesk::app {

struct WindowCallbacks {
    void (*frame)() = nullptr;  // idle: one frame period each time (display only asks for a whole redraw)
    void (*reshape)(int width, int height) = nullptr;
    void (*keyboard)(unsigned char key, int x, int y) = nullptr;
    void (*specialKey)(int key, int x, int y) = nullptr;
    void (*mouse)(int button, int state, int x, int y) = nullptr;
    void (*passiveMotion)(int x, int y) = nullptr;  // pointer moves, no button held
    void (*motion)(int x, int y) = nullptr;         // pointer moves with a button held
};

// Frame: drawFrame(runningApp()); reshape: the canvas's viewport. No input handlers.
WindowCallbacks defaultWindowCallbacks();

// Makes `app` the running App, registers the callbacks (display, reshape,
// keyboard, special keys, mouse button, passive motion, motion, idle; an
// expose and a reshape ask for a whole redraw, redraw.h) and
// enters the toolkit's main loop, which does not come back while the window is open.
void runMainLoop(std::unique_ptr<App> app, const WindowCallbacks& callbacks);

}  // namespace signdesk::app
