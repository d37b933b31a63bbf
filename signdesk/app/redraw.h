#pragma once
// Asking the window for a frame. The frame routine draws only when
// something the window shows may have changed; whatever changes the model
// or the editor's state outside the toolkit's input callbacks (which ask on
// their own) calls requestRedraw() so that the next frame period draws it.
// Only what differs from the frame before reaches the window, so asking
// too often costs a frame's composition, never a full copy.
namespace signdesk::app {

// Something shown may have changed: the next frame period draws.
void requestRedraw();
// The window's pixels are lost or moved (expose, resize): the next frame
// presents all of it.
void requestWholeRedraw();

// For the frame routine: whether a frame was asked for since the last
// call, and whether it must be presented whole (each is taken once).
bool takeRedrawRequest();
bool takeWholeRedrawRequest();

}  // namespace signdesk::app
