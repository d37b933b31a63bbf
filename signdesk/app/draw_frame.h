#pragma once
// Drawing one frame of the window: the model's derived sizes brought up to
// date, the frame recorded, the areas where it differs from the frame
// before drawn and copied to the window (frame_recorder.h,
// window_present.h), the requested pictures written.
#include "signdesk/app/app_state.h"

namespace signdesk::app {

void drawFrame(App& app);

// The two halves of drawFrame, for a frame routine that works between them:
// clear, toolbox labels, fixed buttons and canvas; then the rest of the
// frame, presenting and the requested pictures.
void drawFrameBackground(App& app);
void drawFrameForeground(App& app);

// Whether a frame is due: a redraw was asked for (redraw.h), or the clock
// reading some visible element shows has changed since the last frame.
bool frameDue(App& app);

}  // namespace signdesk::app
