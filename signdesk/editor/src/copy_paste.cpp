// Ctrl+C and Ctrl+V: a copy of the focused element or text goes two slots
// further on (the slot in between is the prototype that focusing made
// visible) and stays hidden until pasted.
#include <algorithm>

#include "signdesk/editor/src/model_access.h"
#include "signdesk/editor/editor.h"

namespace signdesk::editor {
namespace {

// The copy must stay inside its table: the last slots have nothing two on.
constexpr int kElementCopyLimit = 400;
constexpr int kTextCopyLimit = 150;
constexpr int kCopyShiftX = 5;

void copyElement(const Digit_unit& from, Digit_unit& to) {
    to.x = from.x + kCopyShiftX;
    to.y = from.y;
    to.width = from.width;
    to.height = from.height;
    to.type = from.type;
    to.label_size = from.label_size;
    to.label_size_index = from.label_size_index;
    to.colour = from.colour;
    to.digits = from.digits;
    to.digit_size = from.digit_size;
    to.stroke = from.stroke;
    to.point_position = from.point_position;
    to.numeric_type = from.numeric_type;
    to.table_columns = from.table_columns;
    to.table_rows = from.table_rows;
    to.marked_cell_a[1] = from.marked_cell_a[1];
    to.buttons_shown = from.buttons_shown;
}

// The whole text goes with its length and line metrics, so the copy shows
// and saves what the original does.
void copyText(const string_draw& from, string_draw& to) {
    to.x = from.x + kCopyShiftX;
    to.y = from.y;
    to.box_width = from.box_width;
    to.box_height = from.box_height;
    to.last_line_length = from.last_line_length;
    to.widest_line = from.widest_line;
    to.line_count = from.line_count;
    to.direction = from.direction;
    to.colour = from.colour;
    to.font_size = from.font_size;
    to.font_size_index = from.font_size_index;
    to.text_kind = from.text_kind;
    to.speed_term = from.speed_term;
    to.enabled = from.enabled;
    std::copy(std::begin(from.text), std::end(from.text), std::begin(to.text));
    to.text[kTextBytes - 1] = '\0';
    to.text_length = std::clamp(from.text_length, 0, kTextBytes - 1);
}

}  // namespace

void Editor::copyFocused() {
    state_.copyPending = true;
    if (hasFocusedElement(model_) && model_.focused_element < kElementCopyLimit)
        copyElement(elementAt(model_, model_.focused_element), elementAt(model_, model_.focused_element + 2));
    if (hasFocusedText(model_) && model_.focused_text < kTextCopyLimit)
        copyText(textAt(model_, model_.focused_text), textAt(model_, model_.focused_text + 2));
}

void Editor::pasteFocused() {
    if (!state_.copyPending) return;
    state_.copyPending = false;
    if (hasFocusedText(model_) && model_.focused_text < kTextCopyLimit) {
        model_.focused_text += 2;
        textAt(model_, model_.focused_text).visible = 1;
    }
    if (hasFocusedElement(model_) && model_.focused_element < kElementCopyLimit) {
        model_.focused_element += 2;
        elementAt(model_, model_.focused_element).visible = 1;
    }
}

}  // namespace signdesk::editor
