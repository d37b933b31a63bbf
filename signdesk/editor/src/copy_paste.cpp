// Ctrl+C and Ctrl+V: Ctrl+C takes the focused element or text as it is;
// Ctrl+V puts the copy, shifted 5 pixels to the right, into a free slot of
// the item's group (hidden, so neither a toolbox prototype nor an item in
// use) and gives it the focus. The free slot is the highest hidden one: the
// group fills from its first slot upward, and the prototype moves up slot
// by slot, so a copy there stays out of its way until the group is full.
// With no free slot the editor says so and changes nothing.
#include <algorithm>
#include <optional>

#include "signdesk/editor/src/model_access.h"
#include "signdesk/editor/editor.h"

namespace signdesk::editor {
namespace {

constexpr int kCopyShiftX = 5;

// The copy keeps its slot's kind (a slot's kind is its place in the group).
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
// and saves what the original does; the slot keeps its data id.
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
    to.has_live_text = 0;
}

ElementGroup groupOf(int elementIndex) {
    for (const ElementGroup g : {group::kFixedData, group::kSafetyCounters, group::kDotBlocks, group::kHorizontalLines,
                                 group::kCircles, group::kVerticalLines, group::kRegisters, group::kRectangles,
                                 group::kTables})
        if (g.contains(elementIndex)) return g;
    return {elementIndex, elementIndex};
}

// The highest hidden slot of [first, last]; the last slot of either table
// can never hold the focus, so it is left out.
template <typename Table>
std::optional<int> freeSlot(const Table& table, int first, int last) {
    for (int i = std::min(last, kNoFocus - 1); i >= first; --i)
        if (!table[static_cast<size_t>(i)].visible) return i;
    return std::nullopt;
}

}  // namespace

void Editor::copyFocused() {
    state_.copyPending = true;
    if (hasFocusedElement(model_)) {
        clipboard_.kind = Clipboard::Kind::Element;
        clipboard_.source = model_.focused_element;
        clipboard_.element = elementAt(model_, model_.focused_element);
    } else if (hasFocusedText(model_)) {
        clipboard_.kind = Clipboard::Kind::Text;
        clipboard_.source = model_.focused_text;
        clipboard_.text = textAt(model_, model_.focused_text);
    } else {
        clipboard_.kind = Clipboard::Kind::None;
    }
}

void Editor::pasteFocused() {
    if (!state_.copyPending) return;
    state_.copyPending = false;
    const bool element = clipboard_.kind == Clipboard::Kind::Element;
    if (!element && clipboard_.kind != Clipboard::Kind::Text) return;
    const ElementGroup g = element ? groupOf(clipboard_.source) : ElementGroup{0, kTextCount - 1};
    const auto slot = element ? freeSlot(model_.elements, g.first, g.last) : freeSlot(model_.texts, g.first, g.last);
    if (!slot) return setStatus(StatusKind::Failure, "没有空位: 这一组已满, 没有粘贴");
    clearFocus(model_);
    if (element) {
        copyElement(clipboard_.element, elementAt(model_, *slot));
        elementAt(model_, *slot).visible = 1;
        model_.focused_element = *slot;
    } else {
        copyText(clipboard_.text, textAt(model_, *slot));
        textAt(model_, *slot).visible = 1;
        model_.focused_text = *slot;
    }
}

}  // namespace signdesk::editor
