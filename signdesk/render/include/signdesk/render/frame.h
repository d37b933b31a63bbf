#pragma once
// One complete frame of the window: toolbox, canvas, element units,
// readouts, text items and the rubber band, in their stacking order.
#include "signdesk/model.h"
#include "signdesk/render/render_kit.h"

namespace signdesk::render {

// Editor state the frame reads besides the model.
struct FrameInputs {
    bool coordinateDisplay = false;  // pointer readout on (F4) / off (F3)
    int pointerX = 0, pointerY = 0;  // window pixels
    // Selection rectangle, window pixels.
    int selectionX = 0, selectionY = 0, selectionWidth = 0, selectionHeight = 0;
    bool rubberBandMode = false;
};

// The white toolbox labels and grid, each shifted down by 145 pixels.
void drawToolboxLabels(Canvas& canvas, const RenderKit& kit);
void drawToolboxGrid(Canvas& canvas);

// Steps 1-4: clear, toolbox labels, fixed buttons, black canvas.
void drawFrameBackground(Canvas& canvas, const RenderKit& kit, const ScreenModel& model);
// Steps 5-10: toolbox grid, element units, readouts, text items, rubber band;
// the canvas is flushed at the end (the caller swaps the buffers).
void drawFrameForeground(Canvas& canvas, const RenderKit& kit, ScreenModel& model, const FrameInputs& inputs);
// Both halves.
void composeFrame(Canvas& canvas, const RenderKit& kit, ScreenModel& model, const FrameInputs& inputs);

// Whether an element / text is drawn in its selected form this frame.
bool elementSelectedForm(const ScreenModel& model, int index);
bool textSelectedForm(const ScreenModel& model, int index);

}  // namespace signdesk::render
