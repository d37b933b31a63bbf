#include "signdesk/editor/frame_overlay.h"

#include "platform/code_page.h"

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

namespace {

render::Rgb statusColour(StatusKind kind) {
    switch (kind) {
        case StatusKind::Success: return {0.4f, 1.0f, 0.4f};
        case StatusKind::Failure: return {1.0f, 0.35f, 0.3f};
        case StatusKind::Question: return {1.0f, 0.9f, 0.3f};
        default: return {1.0f, 1.0f, 1.0f};
    }
}

// Wide enough that a message with a long path stays on its one line.
constexpr int kStatusBoxWidth = 4000;

}  // namespace

void FrameOverlay::drawFixedButtons(render::Canvas& canvas) {
    const ScreenModel& model = editor_.model();
    const EditorState& state = editor_.state();
    if (hasFocusedElement(model) || hasFocusedText(model) || anySelected(model)) drawBar(canvas, state.bars.canvas);
    drawBar(canvas, state.bars.file);
    if (state.cellMode) drawBar(canvas, state.bars.cell);
    if (state.prompt != Prompt::None) drawBar(canvas, state.promptBar);
    drawStatusLine(canvas);
}

void FrameOverlay::drawStatusLine(render::Canvas& canvas) const {
    const StatusLine& status = editor_.state().status;
    if (status.text.empty() || !ui_) return;
    canvas.setColor(statusColour(status.kind));
    const auto text = platform::utf8ToUtf16(status.text);
    ui_->draw(canvas, text ? std::u16string_view(*text) : u"?", kStatusX, kStatusBaseline, kStatusBoxWidth, 0);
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
