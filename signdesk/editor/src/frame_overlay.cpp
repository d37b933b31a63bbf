/*
 * Draws the editor's button bars and property panels onto a canvas from the editor's current model
 * and state. The fixed bars go through drawBar(), which skips unused slots, while the panels are
 * passed on to the shared panel painters. The alignment bar has its own entry point, so the caller
 * decides when it shows.
 */
#include "signdesk/editor/frame_overlay.h"

#include "signdesk/editor/src/model_access.h"
#include "signdesk/editor/panels.h"

namespace signdesk::editor {

void FrameOverlay::drawBar(render::Canvas& canvas, const ButtonBar& bar) const {
    const int q = editor_.model().dot_scale;
    for (int i = 0; i < kBarButtons; ++i) {
        if (!bar.used[static_cast<size_t>(i)]) continue;
        // The pressed index counts only while pressedFlag is set; hovered needs no flag, as the
        // hit tests give -1 for none.
        drawButton(canvas, ui_, bar.buttons[static_cast<size_t>(i)], q, bar.pressedFlag && bar.pressed == i,
                   bar.hovered == i);
    }
}

void FrameOverlay::drawFixedButtons(render::Canvas& canvas) {
    const ScreenModel& model = editor_.model();
    const EditorState& state = editor_.state();
    // The delete button shows only while an item is focused or selected.
    if (hasFocusedElement(model) || hasFocusedText(model) || anySelected(model)) drawBar(canvas, state.bars.canvas);
    drawBar(canvas, state.bars.file);
    if (state.cellMode) drawBar(canvas, state.bars.cell);
}

void FrameOverlay::drawAlignmentButtons(render::Canvas& canvas) { drawBar(canvas, editor_.state().bars.alignment); }

void FrameOverlay::drawElementPanel(render::Canvas& canvas, int index, bool focusedOnly) {
    // Without editor:: the name would find this member instead of the free function.
    editor::drawElementPanel(canvas, ui_, editor_.model(), index, focusedOnly);
}

void FrameOverlay::drawTextPanel(render::Canvas& canvas, int index, bool focusedOnly) {
    editor::drawTextPanel(canvas, ui_, editor_.model(), index, focusedOnly);
}

}  // namespace signdesk::editor
