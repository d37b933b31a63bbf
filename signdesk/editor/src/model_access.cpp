#include "signdesk/editor/src/model_access.h"

#include <algorithm>

#include "signdesk/derived_fields.h"
#include "signdesk/text_metrics.h"

namespace signdesk::editor {

void clearFocus(ScreenModel& m) {
    m.focused_element = kNoFocus;
    m.focused_text = kNoFocus;
}

void clearSelection(ScreenModel& m) {
    for (auto& t : m.texts) t.selected = 0;
    for (auto& e : m.elements) e.selected = 0;
}

Rect textBox(const ScreenModel& m, const string_draw& t) {
    if (isBoxedText(t)) return {t.x, t.y, t.box_width, t.box_height};
    // Measured now: typing since the last frame has changed the lines.
    string_draw measured = t;
    // The measuring works on a copy, so the model's record stays as it was. The last line is then
    // compared separately, so a last line longer than the others still fits in the box.
    measureTextItem(measured);
    measured.widest_line = std::max(measured.widest_line, measured.last_line_length);
    const Extent box = textBoxFromLines(measured, m.dot_scale);
    return {t.x, t.y, box.width, box.height};
}


// Adds up the widths left of the column: with widths 10 and 20, column 2 starts at table.x + 30.
// Passing the column count gives the table's right edge.
int cellX(const Digit_unit& table, int column) {
    int x = table.x;
    for (int c = 0; c < std::min(column, kTableLines); ++c) x += table.column_widths[c];
    return x;
}

int cellY(const Digit_unit& table, int row) {
    int y = table.y;
    for (int r = 0; r < std::min(row, kTableLines); ++r) y += table.row_heights[r];
    return y;
}

Rect elementBox(const ScreenModel& m, const Digit_unit& e) {
    // Tables and seven-segment fields are as large as they are drawn.
    Extent size{e.width, e.height};
    // Other elements, word elements among them, keep their stored width and height.
    if (e.type == kTable) size = tableExtent(e);
    else if (e.type == kDataElement && !isWordElement(e)) size = digitsExtent(e, m.dot_scale);
    return {e.x, e.y, size.width, size.height};
}

bool markedCellBox(const Digit_unit& table, Rect& box) {
    const int c = table.marked_cell_a[0], r = table.marked_cell_a[1];
    // An unmarked cell holds 100, which fails this test because the counts stop at kTableLines. On
    // false the caller's box is left untouched.
    if (c >= tableColumns(table) || r >= tableRows(table)) return false;
    box = {cellX(table, c), cellY(table, r), table.column_widths[c], table.row_heights[r]};
    return true;
}

}  // namespace signdesk::editor
