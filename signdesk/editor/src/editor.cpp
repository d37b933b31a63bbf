/*
 * Builds the editor around a screen model, a window port and storage, and routes mouse events to
 * the press, release and paste handlers. What the handlers learn is kept in state_, from which
 * frameInputs() copies the values one frame needs. The constructor sets up the panels and fixed
 * bars, so both are in place before the first event.
 */
#include "signdesk/editor/editor.h"

#include "signdesk/editor/src/model_access.h"
#include "signdesk/editor/panels.h"

namespace signdesk::editor {

Editor::Editor(ScreenModel& model, WindowPort& port, Storage& storage, const WindowGeometry& window)
    : model_(model), port_(port), storage_(storage) {
    // The panels are placed once, as the records are built; the layout
    // replay and the editor only change their labels and states.
    buildPanels(model_);
    state_.bars = makeFixedBars();
    // drag() adds cursor steps to this origin before each moveWindow call.
    state_.window = {window.origin_x, window.origin_y, window.outer_width, window.outer_height};
}

void Editor::mouse(int button, int state, int x, int y) {
    if (button == kLeftButton && state == kPress) leftPress(x, y);
    else if (button == kLeftButton && state == kRelease) leftRelease();
    else if (button == kRightButton && state == kPress) rightPress();
    else if (button == kMiddleButton && state == kPress) pasteSelection(Selection::Primary);
}

render::FrameInputs Editor::frameInputs() const {
    render::FrameInputs in;
    in.coordinateDisplay = state_.coordinateDisplay;
    in.pointerX = state_.pointer.x;
    in.pointerY = state_.pointer.y;
    in.selectionX = state_.selection.x;
    in.selectionY = state_.selection.y;
    in.selectionWidth = state_.selection.width;
    in.selectionHeight = state_.selection.height;
    in.rubberBandMode = state_.rubberBand.active;
    return in;
}

// A rubber band counts from Ctrl-F on, before any button is down, since key() already sets its
// flag.
bool Editor::interactionInProgress() const {
    const PointerState& p = state_.pointer;
    return p.buttonHeld || p.elementDrag || p.textDrag || state_.rubberBand.active;
}

// Only one box is kept: when a rubber band catches several items the last call wins, and texts
// come after elements.
void Editor::selectElementBox(const Digit_unit& e) {
    const Rect box = elementBox(model_, e);
    state_.selection = {box.x, box.y, box.width, box.height};
}

void Editor::selectTextBox(const string_draw& t) {
    const Rect box = textBox(model_, t);
    state_.selection = {box.x, box.y, box.width, box.height};
}

}  // namespace signdesk::editor
