#include "signdesk/editor/editor.h"

#include "signdesk/derived_fields.h"
#include "signdesk/editor/src/model_access.h"
#include "signdesk/editor/panels.h"
#include "signdesk/layout_writer.h"

namespace signdesk::editor {
namespace {

namespace ctrl {
constexpr unsigned char kY = 25, kZ = 26;
}

}  // namespace

Editor::Editor(ScreenModel& model, WindowPort& port, Storage& storage, const WindowGeometry& window)
    : model_(model), port_(port), storage_(storage) {
    // The panels are placed once, as the records are built; the layout
    // replay and the editor only change their labels and states.
    buildPanels(model_);
    state_.bars = makeFixedBars();
    state_.window = {window.origin_x, window.origin_y, window.outer_width, window.outer_height};
    // What the layout file gave the model is what it holds: nothing unsaved yet.
    savedLayout_ = currentLayoutText();
    history_ = std::make_unique<ModelHistory>(model_);
}

void Editor::mouse(int button, int state, int x, int y) {
    if (state_.prompt != Prompt::None) {
        if (button == kLeftButton && state == kPress) promptPress(x, y);
        else if (button == kLeftButton) leftRelease();
        return;
    }
    // A new action ends the last message.
    if (state == kPress) state_.status = {};
    beginAction();
    if (button == kLeftButton && state == kPress) leftPress(x, y);
    else if (button == kLeftButton && state == kRelease) leftRelease();
    else if (button == kRightButton && state == kPress) rightPress();
    else if (button == kMiddleButton && state == kPress) pasteSelection(Selection::Primary);
    endAction();
}

void Editor::key(unsigned char key, int, int) {
    if (state_.prompt != Prompt::None) {
        promptKey(key);
        return;
    }
    state_.status = {};
    beginAction();
    if (key == ctrl::kZ) return undo();
    if (key == ctrl::kY) return redo();
    keyAction(key);
    endAction();
}

void Editor::specialKey(int key, int, int, bool shift) {
    if (state_.prompt != Prompt::None) return;
    state_.status = {};
    beginAction();
    specialKeyAction(key, shift);
    endAction();
}

// What changed since the last action without the user (a card's reply,
// the sizes the frame derives) is no part of the next step.
void Editor::beginAction() {
    if (!interactionInProgress()) history_->takeUp(model_);
}

// One user action is one step: a press, the drag that follows and the
// release are recorded together when the button comes up.
void Editor::endAction() {
    if (interactionInProgress()) return;
    refreshDerivedFields(model_);
    history_->record(model_);
}

void Editor::undo() { stepHistory(false); }
void Editor::redo() { stepHistory(true); }

void Editor::stepHistory(bool forward) {
    refreshDerivedFields(model_);
    if (!(forward ? history_->redo(model_) : history_->undo(model_)))
        return setStatus(StatusKind::Info, forward ? "没有可重做的操作" : "没有可撤销的操作");
    // The fields that follow from the restored ones, as the frame will show them.
    refreshDerivedFields(model_);
    history_->takeUp(model_);
    if (hasFocusedElement(model_) && !elementAt(model_, model_.focused_element).visible) clearFocus(model_);
    if (hasFocusedText(model_) && !textAt(model_, model_.focused_text).visible) clearFocus(model_);
}

void Editor::setStatus(StatusKind kind, std::string text) { state_.status = {kind, std::move(text)}; }

std::string Editor::currentLayoutText() const {
    cmd_unit writer(model_, nullptr);
    return writer.layoutText();
}

bool Editor::layoutUnsaved() const { return currentLayoutText() != savedLayout_; }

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
