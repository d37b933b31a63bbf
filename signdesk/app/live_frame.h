#pragma once
// The frame routine of the window with the controller link, the daily
// restart and the frame pacing, built from the App's settings.
#include "signdesk/app/app_state.h"
#include "signdesk/app/window_callbacks.h"

namespace signdesk::app {

// Makes the frame routine the window's idle callback; between frame
// periods it waits for input. With the link enabled in the settings this
// initialises cardkit.
void addLinkFrameRoutine(WindowCallbacks& callbacks, App& app);

// Asks the driver to tie buffer swaps to the display's refresh (or not to,
// for 0), where it offers the control.
void requestSwapInterval(int framesPerSecond);

}  // namespace signdesk::app
