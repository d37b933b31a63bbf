// The commands behind the delete, alignment and merge buttons.
#include "signdesk/editor/src/model_access.h"
#include "signdesk/editor/editor.h"
#include "signdesk/editor/panel_actions.h"

namespace signdesk::editor {
namespace {

// Deleted items are hidden and moved below the sign area, where the layout
// writer skips them.
constexpr int kDeletedY = 2000;

template <typename Item>
void hideDeleted(Item& item) {
    item.visible = 0;
    item.selected = 0;
    item.y = kDeletedY;
}

// One alignment step on an item whose own box is `own`; the box fields
// are those the item keeps (element width/height, text box width/height).
template <typename Pos, typename Size>
void alignOne(int button, const SelectionBox& ref, const Rect& own, Pos& x, Pos& y, Size& width, Size& height) {
    switch (button) {
        case 0: x = ref.x; break;
        case 1: x = ref.x + ref.width - own.width; break;
        case 2: y = ref.y; break;
        case 3: y = ref.y + ref.height - own.height; break;
        case 4: width = ref.width; break;
        case 5: height = ref.height; break;
        default: break;
    }
}

}  // namespace

void Editor::deleteSelection() {
    for (auto& e : model_.elements)
        if (e.selected) hideDeleted(e);
    for (auto& t : model_.texts)
        if (t.selected) hideDeleted(t);
    if (hasFocusedElement(model_)) hideDeleted(elementAt(model_, model_.focused_element));
    if (hasFocusedText(model_)) hideDeleted(textAt(model_, model_.focused_text));
}

void Editor::align(int button) {
    if (button < 0 || button > 5) return;
    const SelectionBox ref = state_.selection;
    int firstElement = -1, firstText = -1;
    for (int i = 0; i < kElementCount; ++i) {
        Digit_unit& e = elementAt(model_, i);
        if (!e.selected) continue;
        if (firstElement < 0) firstElement = i;
        alignOne(button, ref, elementBox(model_, e), e.x, e.y, e.width, e.height);
    }
    for (int i = 0; i < kTextCount; ++i) {
        string_draw& t = textAt(model_, i);
        if (!t.selected) continue;
        if (firstText < 0) firstText = i;
        alignOne(button, ref, textBox(model_, t), t.x, t.y, t.box_width, t.box_height);
    }
    if (!hasFocusedElement(model_) && firstElement >= 0) model_.focused_element = firstElement;
    if (!hasFocusedText(model_) && firstText >= 0) model_.focused_text = firstText;
    layOutDateTimeRows(model_);
}

void Editor::mergeCells() {
    if (!hasFocusedElement(model_)) return;
    Digit_unit& table = elementAt(model_, model_.focused_element);
    if (table.type != kTable) return;
    const int ac = table.marked_cell_a[0], ar = table.marked_cell_a[1];
    const int bc = table.marked_cell_b[0], br = table.marked_cell_b[1];
    const int columns = tableColumns(table), rows = tableRows(table);
    if (ac >= columns || ar >= rows || bc >= columns || br >= rows) return;
    const int rowTop = cellY(table, ar);
    const int bx = cellX(table, bc);
    if (rowTop != cellY(table, br) || cellX(table, ac) + table.column_widths[ac] != bx) return;
    // Every erase-line record in use: refused rather than written past the table.
    if (table.erase_line_count >= kTableLines) return;
    erase_line& line = table.erase_lines[table.erase_line_count];
    line.in_use = 1;
    line.x1 = table.x - bx;
    line.y1 = table.y - (rowTop + 2);
    line.x2 = table.x - bx;
    line.y2 = table.y - (rowTop + table.row_heights[ar] - 2);
    line.column = ac;
    line.row = ar;
    ++table.erase_line_count;
    state_.cellMode = false;
    table.marked_cell_b[0] = table.marked_cell_b[1] = kNoCell;
}

}  // namespace signdesk::editor
