// Resizing by one of the 8 handles: the focused element (rectangle,
// horizontal line, circle, table column and row), the focused text's box,
// or the window itself.
#include "signdesk/editor/src/model_access.h"
#include "signdesk/editor/editor.h"

namespace signdesk::editor {
namespace {

// Nothing is made 4 pixels or less wide or high.
constexpr int kMinimumSize = 5;

struct RectChange {
    int dx = 0, dy = 0, dWidth = 0, dHeight = 0;
};

// What a handle does to a rectangle's corner and size.
RectChange changeFor(Handle handle, int dx, int dy) {
    switch (handle) {
        case kTopLeft: return {dx, dy, -dx, -dy};
        case kLeft: return {dx, 0, -dx, 0};
        case kBottomLeft: return {dx, 0, -dx, dy};
        case kBottom: return {0, 0, 0, dy};
        case kBottomRight: return {0, 0, dx, dy};
        case kRight: return {0, 0, dx, 0};
        case kTopRight: return {0, dy, dx, -dy};
        case kTop: return {0, dy, 0, -dy};
        case kNoHandle: break;
    }
    return {};
}

bool fits(int width, int height) { return width >= kMinimumSize && height >= kMinimumSize; }

template <typename X, typename W>
bool applyChange(X& x, X& y, W& width, W& height, const RectChange& c) {
    if (!fits(width + c.dWidth, height + c.dHeight)) return false;
    x += c.dx;
    y += c.dy;
    width += c.dWidth;
    height += c.dHeight;
    return true;
}

// Column k's width changes: its right border and every border after it
// move, and with them the erase lines of column k and later columns
// (stored as corner minus point, so they change by the negative).
void shiftColumnBorder(Digit_unit& table, int column, int dx) {
    table.column_widths[column] += dx;
    for (auto& line : table.erase_lines) {
        if (!line.in_use || line.column < column) continue;
        line.x1 -= dx;
        line.x2 -= dx;
    }
}

// Row k's height changes: erase lines of later rows move, those of row k
// stretch at their lower end.
void shiftRowBorder(Digit_unit& table, int row, int dy) {
    table.row_heights[row] += dy;
    for (auto& line : table.erase_lines) {
        if (!line.in_use || line.row < row) continue;
        if (line.row > row) line.y1 -= dy;
        line.y2 -= dy;
    }
}

}  // namespace

void Editor::resize(int dx, int dy) {
    if (hasFocusedElement(model_)) {
        Digit_unit& e = elementAt(model_, model_.focused_element);
        const Rect box = elementBox(model_, e);
        if (e.visible && fits(box.width, box.height)) {
            if (e.type == kTable) resizeTable(e, dx, dy);
            else resizeElement(e, dx, dy);
            return;
        }
    }
    if (hasFocusedText(model_)) {
        string_draw& t = textAt(model_, model_.focused_text);
        const Rect box = textBox(model_, t);
        if (t.visible && fits(box.width, box.height)) {
            resizeText(t, dx, dy);
            return;
        }
    }
    resizeWindow(dx, dy);
}

bool Editor::resizeElement(Digit_unit& e, int dx, int dy) {
    const Handle handle = state_.pointer.handle;
    RectChange change = changeFor(handle, dx, dy);
    switch (e.type) {
        case kRectangle: return applyChange(e.x, e.y, e.width, e.height, change);
        case kHorizontalLine:
            if (handle == kBottom || handle == kTop) return false;
            change.dy = change.dHeight = 0;
            return applyChange(e.x, e.y, e.width, e.height, change);
        case kCircle:
            if (handle != kBottom) return false;
            return applyChange(e.x, e.y, e.width, e.height, change);
        default: return false;
    }
}

bool Editor::resizeTable(Digit_unit& table, int dx, int dy) {
    const int c = table.marked_cell_a[0], r = table.marked_cell_a[1];
    if (c >= tableColumns(table) || r >= tableRows(table)) return false;
    // Which column and row borders the handle moves (-1: none).
    int column = -1, row = -1;
    bool needsBoth = false;
    switch (state_.pointer.handle) {
        case kTopLeft: column = c - 1; row = r - 1; needsBoth = true; break;
        case kLeft: column = c - 1; break;
        case kBottomLeft: column = c - 1; row = r; needsBoth = true; break;
        case kBottom: row = r; break;
        case kBottomRight: column = c; row = r; break;
        case kRight: column = c; break;
        case kTopRight: column = c; row = r - 1; needsBoth = true; break;
        case kTop: row = r - 1; break;
        case kNoHandle: return false;
    }
    if (needsBoth && (c < 1 || r < 1)) return false;
    if (column < 0 && row < 0) return false;
    if (column >= 0 && table.column_widths[column] + dx < kMinimumSize) return false;
    if (row >= 0 && table.row_heights[row] + dy < kMinimumSize) return false;
    if (column >= 0) shiftColumnBorder(table, column, dx);
    if (row >= 0) shiftRowBorder(table, row, dy);
    return true;
}

bool Editor::resizeText(string_draw& t, int dx, int dy) {
    return applyChange(t.x, t.y, t.box_width, t.box_height, changeFor(state_.pointer.handle, dx, dy));
}

void Editor::resizeWindow(int dx, int dy) {
    WindowPlacement& w = state_.window;
    if (!applyChange(w.x, w.y, w.outerWidth, w.outerHeight, changeFor(state_.pointer.handle, dx, dy))) return;
    port_.moveWindow(w.x, w.y);
    port_.reshapeWindow(w.outerWidth - 16, w.outerHeight - 39);
}

}  // namespace signdesk::editor
