// Left and right presses and the left release: which button or item a press
// hits, focus and selection, panels of the focused item, resize handles and
// the start of the rubber band.
#include <span>

#include "signdesk/editor/src/model_access.h"
#include "signdesk/editor/editor.h"
#include "signdesk/editor/panel_actions.h"
#include "signdesk/editor/panels.h"

namespace signdesk::editor {
namespace {

// Presses above this line on empty space move the window instead of
// clearing the selection.
constexpr int kTopStripBottom = 185;
// The rubber band starts only right of the toolbox and below the bars.
constexpr int kRubberBandMinX = 215;
constexpr int kRubberBandMinY = 153;
// The element focus a right press leaves: any index of kNoFocus or more is
// none.
constexpr int32_t kClearedElementFocus = 599;

bool insideOpen(const Rect& r, int x, int y) {
    return r.x < x && x < r.x + r.width && r.y < y && y < r.y + r.height;
}

bool hitsElement(const ScreenModel& m, const Digit_unit& e, int x, int y) {
    if (e.type == kCircle)
        return e.x - e.width * m.dot_scale < x && x < e.x + e.width && e.y - e.height < y && y < e.y + e.height;
    return insideOpen(elementBox(m, e), x, y);
}

// The band (column or row) under `position`, found by adding the band sizes
// from `start`; the last of `count` bands takes everything beyond.
int bandUnder(int start, std::span<const int32_t> sizes, int count, int position) {
    int band = 0;
    for (int edge = start; band < count - 1; ++band) {
        edge += sizes[static_cast<size_t>(band)];
        if (position < edge) break;
    }
    return band;
}

// The cell of a table under (x, y).
void cellUnder(const Digit_unit& table, int x, int y, int& column, int& row) {
    column = bandUnder(table.x, table.column_widths, tableColumns(table), x);
    row = bandUnder(table.y, table.row_heights, tableRows(table), y);
}

// The element a press at (x, y) picks: the first visible one hit in index
// order, except that among rectangles the choice moves on to any later one
// whose X or Y is greater (the innermost of nested rectangles wins).
int pickElement(const ScreenModel& m, int x, int y) {
    int chosen = -1;
    for (int i = 0; i < kElementCount; ++i) {
        const Digit_unit& e = elementAt(m, i);
        if (!e.visible || !hitsElement(m, e, x, y)) continue;
        if (chosen < 0) {
            chosen = i;
            if (e.type != kRectangle) return chosen;
            continue;
        }
        const Digit_unit& best = elementAt(m, chosen);
        if (e.type == kRectangle && (e.x > best.x || e.y > best.y)) chosen = i;
    }
    return chosen;
}

}  // namespace

void Editor::rightPress() {
    model_.focused_element = kClearedElementFocus;
    model_.focused_text = kNoFocus;
    state_.focusedPicture = kNoPicture;
    for (auto& e : model_.elements)
        if (e.visible) e.selected = 0;
}

void Editor::leftRelease() {
    PointerState& p = state_.pointer;
    p.buttonHeld = false;
    p.elementDrag = p.textDrag = false;
    p.handle = kNoHandle;
    for (ButtonBar* bar :
         {&state_.bars.canvas, &state_.bars.file, &state_.bars.alignment, &state_.bars.cell, &state_.promptBar})
        bar->pressedFlag = false;
    releasePanels(model_);
    if (state_.rubberBand.active) {
        port_.setCursor(PointerShape::Arrow);
        state_.rubberBand.active = false;
        model_.rubber_band.active = 0;
    }
}

bool Editor::pressFixedBars(int x, int y) {
    const int q = model_.dot_scale;
    FixedBars& bars = state_.bars;
    const int fileButton = bars.file.hit(x, y, q);
    if (fileButton == bar::kSave || fileButton == bar::kClose) {
        bars.file.pressed = fileButton;
        bars.file.pressedFlag = true;
        if (fileButton == bar::kSave) save();
        else requestClose();
        return true;
    }
    if (bars.canvas.hit(x, y, q) == bar::kDelete) {
        bars.canvas.pressed = bar::kDelete;
        bars.canvas.pressedFlag = true;
        deleteSelection();
        return true;
    }
    if (state_.cellMode) {
        if (const int b = bars.cell.hit(x, y, q); b >= 0) {
            bars.cell.pressed = b;
            bars.cell.pressedFlag = true;
            state_.pointer.pressHitSomething = true;
            if (b == bar::kMerge) mergeCells();
        }
    }
    if (anySelected(model_)) {
        if (const int b = bars.alignment.hit(x, y, q); b >= 0) {
            bars.alignment.pressed = b;
            bars.alignment.pressedFlag = true;
            state_.pointer.pressHitSomething = true;
            align(b);
        }
    }
    return false;
}

bool Editor::pressText(int x, int y) {
    for (int i = 0; i < kTextCount; ++i) {
        string_draw& t = textAt(model_, i);
        if (!t.visible) continue;
        if (insideOpen(textBox(model_, t), x, y)) {
            clearFocus(model_);
            state_.focusedPicture = kNoFocus;
            for (ButtonBar* bar : {&state_.bars.alignment, &state_.bars.canvas}) bar->pressed = bar->hovered = kBarCleared;
            if (!state_.multiSelect) {
                model_.focused_text = i;
                // A text taken from the toolbox leaves a new prototype behind.
                if (i + 1 < kTextCount) textAt(model_, i + 1).visible = 1;
            } else {
                t.selected = 1;
                selectTextBox(t);
            }
            state_.pointer.dragOffsetX = x - t.x;
            state_.pointer.dragOffsetY = y - t.y;
            state_.pointer.textDrag = true;
            return true;
        }
        if (i == model_.focused_text && pressTextPanel(model_, x, y)) state_.pointer.pressHitSomething = true;
    }
    return false;
}

void Editor::focusElement(int index, int x, int y) {
    Digit_unit& e = elementAt(model_, index);
    if (e.type == kTable) {
        int column = 0, row = 0;
        cellUnder(e, x, y, column, row);
        if (state_.cellMode) {
            e.marked_cell_b[0] = static_cast<uint8_t>(column);
            e.marked_cell_b[1] = static_cast<uint8_t>(row);
        } else {
            e.marked_cell_a[0] = static_cast<uint8_t>(column);
            e.marked_cell_a[1] = static_cast<uint8_t>(row);
            e.marked_cell_b[0] = e.marked_cell_b[1] = kNoCell;
        }
    }
    // A press in multi-select mode adds to the selection; no item keeps
    // the focus then, so that a drag moves the whole selection.
    clearFocus(model_);
    state_.focusedPicture = kNoFocus;
    if (!state_.multiSelect) {
        model_.focused_element = index;
        // The group's new prototype (the slot after the one taken).
        if (index + 1 < kElementCount) elementAt(model_, index + 1).visible = 1;
    } else {
        e.selected = 1;
        selectElementBox(e);
    }
    state_.pointer.dragOffsetX = x - e.x;
    state_.pointer.dragOffsetY = y - e.y;
    state_.pointer.elementDrag = true;
}

bool Editor::pressElement(int x, int y) {
    if (state_.pointer.handle != kNoHandle) return false;
    const int picked = pickElement(model_, x, y);
    // The focused element's panel is tried when the scan passes it before
    // reaching the picked element (or when nothing is picked).
    const int focused = model_.focused_element;
    if (hasFocusedElement(model_) && (picked < 0 || focused < picked) && elementAt(model_, focused).visible &&
        pressElementPanel(model_, x, y))
        state_.pointer.pressHitSomething = true;
    if (picked < 0) return false;
    focusElement(picked, x, y);
    return true;
}

void Editor::classifyHandles(int x, int y) {
    const bool rubber = state_.rubberBand.active;
    HandleClass result = classifyHandle(x, y, {0, 0, state_.window.outerWidth, state_.window.outerHeight}, rubber);
    if (hasFocusedElement(model_)) {
        const Digit_unit& e = elementAt(model_, model_.focused_element);
        Rect box;
        bool classify = false;
        if (e.type == kRectangle || e.type == kHorizontalLine || e.type == kCircle) {
            box = elementBox(model_, e);
            classify = true;
        } else if (e.type == kTable) {
            classify = markedCellBox(e, box);
        }
        if (classify) result = classifyHandle(x, y, box, rubber);
    }
    if (hasFocusedText(model_)) result = classifyHandle(x, y, textBox(model_, textAt(model_, model_.focused_text)), rubber);
    state_.pointer.handle = result.handle;
    if (result.cursor) port_.setCursor(*result.cursor);
}

void Editor::startRubberBand(int x, int y) {
    RubberBand& band = state_.rubberBand;
    band = {true, x, y, x, y, 0, 0};
    graph_draw& record = model_.rubber_band;
    record.x = x;
    record.y = y;
    record.width = record.height = 0;
    record.active = 1;
}

void Editor::leftPress(int x, int y) {
    PointerState& p = state_.pointer;
    p.buttonHeld = true;
    p.pressHitSomething = false;
    p.screenCursor = port_.desktopCursor();
    // Moves start from where the window really is, so that a window moved
    // by anything else does not jump back on the next drag.
    if (const auto position = port_.windowPosition()) {
        state_.window.x = position->x;
        state_.window.y = position->y;
    }
    p.moveFromX = x;
    p.moveFromY = y;
    if (pressFixedBars(x, y)) {
        p.pressHitSomething = true;
        return;
    }
    if (pressText(x, y)) {
        p.pressHitSomething = true;
        return;
    }
    if (pressElement(x, y)) {
        p.pressHitSomething = true;
        return;
    }
    if (p.handle == kNoHandle && y > kTopStripBottom) {
        clearSelection(model_);
        clearFocus(model_);
        state_.focusedPicture = kNoFocus;
    }
    p.screenCursor = port_.desktopCursor();
    classifyHandles(x, y);
    if (p.handle == kNoHandle && x > kRubberBandMinX && y > kRubberBandMinY) startRubberBand(x, y);
}

}  // namespace signdesk::editor
