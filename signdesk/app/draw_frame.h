#pragma once
// Drawing one frame of the window: the model's derived sizes brought up to
// date, the frame composed on the canvas, the requested pictures written,
// the buffers swapped. The frame routine calls this once per frame after
// its own work.
#include "signdesk/app/app_state.h"

namespace signdesk::app {

void drawFrame(App& app);

// The two halves of drawFrame, for a frame routine that works between them:
// clear, toolbox labels, fixed buttons and canvas; then the rest of the
// frame, the requested pictures and the buffer swap.
void drawFrameBackground(App& app);
void drawFrameForeground(App& app);

}  // namespace signdesk::app
