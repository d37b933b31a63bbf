#pragma once
// One complete frame of the window: toolbox, canvas, element units,
// readouts, text items and the rubber band, in their stacking order.
#include "signdesk/derived_fields.h"
#include "signdesk/model.h"
#include "signdesk/render/render_cache.h"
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

// A frame only reads the model. Call refreshDerivedFields() (derived_fields.h)
// on it first so that the sizes the editor and the writer use are the ones
// drawn; what drawing itself keeps between frames goes into `cache`.

// The back half: clear, toolbox labels, fixed buttons, black canvas. With
// `cache` it also notes the black canvas for the front half, which may then
// draw the kept dots on it as one picture.
void drawFrameBackground(Canvas& canvas, const RenderKit& kit, RenderCache& cache, const ScreenModel& model);
void drawFrameBackground(Canvas& canvas, const RenderKit& kit, const ScreenModel& model);
// The front half: toolbox grid, element units (tables first), readouts, text
// items, rubber band; the canvas is flushed at the end (the caller swaps the
// buffers). Items in their plain form whose record, dot scale, starting
// canvas state and clock reading are unchanged since the last frame are
// drawn from their kept output where the canvas offers block output
// (frame_dots.h) when the frame has `blocks`: the pixels are the painters' own.
void drawFrameForeground(Canvas& canvas, const RenderKit& kit, RenderCache& cache, const ScreenModel& model,
                         const FrameInputs& inputs, BlockOutput* blocks = nullptr);
// Both halves.
void composeFrame(Canvas& canvas, const RenderKit& kit, RenderCache& cache, const ScreenModel& model,
                  const FrameInputs& inputs, BlockOutput* blocks = nullptr);

}  // namespace signdesk::render
