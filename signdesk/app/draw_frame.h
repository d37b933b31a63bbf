#pragma once
// Drawing one frame of the window: the model's derived sizes brought up to
// date, the frame composed on the canvas, the requested pictures written,
// the buffers swapped. The frame routine calls this once per frame after
// its own work.
#include "app_state.h"

namespace signdesk::app {

void drawFrame(App& app);

}  // namespace signdesk::app
