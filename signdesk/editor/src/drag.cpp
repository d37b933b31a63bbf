// Motion with the left button held: the rubber band, resizing by a handle,
// moving the grabbed item with the rest of the selection, and moving the
// borderless window by its top strip.
#include <algorithm>
#include <cstdlib>

#include "signdesk/editor/src/model_access.h"
#include "signdesk/geometry.h"
#include "signdesk/editor/editor.h"
#include "signdesk/editor/row_layout.h"

namespace signdesk::editor {
namespace {

// Items are never dragged onto the window's first 20 pixels.
constexpr int kDragFloor = 20;
constexpr int kTopStripBottom = 185;

// An item's corner lies in the band (with 2 pixels to spare on the far sides).
template <typename Item>
bool cornerInside(const Item& item, int left, int top, int width, int height) {
    return left < item.x && item.x + 2 < left + width && top < item.y && item.y + 2 < top + height;
}

}  // namespace

void Editor::drag(int x, int y) {
    const DesktopPoint cursor = port_.desktopCursor();
    const DesktopPoint previous = state_.pointer.screenCursor;
    state_.pointer.screenCursor = cursor;
    state_.pointer.x = x;
    state_.pointer.y = y;
    PointerState& p = state_.pointer;
    // The toolkit reports motion with any button held; only the left one drags.
    if (!p.buttonHeld) return;
    if (state_.rubberBand.active) {
        dragRubberBand(x, y);
        return;
    }
    if (p.handle != kNoHandle) {
        resize(cursor.x - previous.x, cursor.y - previous.y);
        return;
    }
    if (p.elementDrag || p.textDrag) {
        dragItems(x, y);
        return;
    }
    if (p.buttonHeld && !p.pressHitSomething && y <= kTopStripBottom) {
        state_.window.x += cursor.x - previous.x;
        state_.window.y += cursor.y - previous.y;
        port_.moveWindow(state_.window.x, state_.window.y);
    }
}

void Editor::dragRubberBand(int x, int y) {
    port_.setCursor(PointerShape::Crosshair);
    if (x <= kDragFloor || y <= kDragFloor) return;
    RubberBand& band = state_.rubberBand;
    band.widthDots = pixelsToDots(std::abs(x - band.startX), model_.dot_scale);
    band.heightDots = pixelsToDots(std::abs(y - band.startY), model_.dot_scale);
    band.left = std::min(x, band.startX);
    band.top = std::min(y, band.startY);
    // The drawn record spans the box itself, whichever way the band is drawn.
    model_.rubber_band.x = band.left;
    model_.rubber_band.y = band.top;
    model_.rubber_band.width = band.widthDots;
    model_.rubber_band.height = band.heightDots;
    const int width = band.widthDots * model_.dot_scale, height = band.heightDots * model_.dot_scale;
    // Only what is shown can be selected: hidden slots are the groups'
    // future prototypes and must stay where the toolbox keeps them.
    for (auto& e : model_.elements) {
        if (!e.visible || !cornerInside(e, band.left, band.top, width, height)) continue;
        e.selected = 1;
        selectElementBox(e);
    }
    for (auto& t : model_.texts) {
        if (!t.visible || !cornerInside(t, band.left, band.top, width, height)) continue;
        t.selected = 1;
        selectTextBox(t);
    }
}

void Editor::dragItems(int x, int y) {
    port_.setCursor(PointerShape::Hand);
    PointerState& p = state_.pointer;
    const int newX = x - p.dragOffsetX, newY = y - p.dragOffsetY;
    if (p.elementDrag && hasFocusedElement(model_)) {
        Digit_unit& e = elementAt(model_, model_.focused_element);
        if (newX > kDragFloor && newY > kDragFloor) {
            const int oldX = e.x, oldY = e.y;
            e.x = newX;
            e.y = newY;
            moveSelectionAndLayOutRows(model_, oldX, oldY, newX, newY);
        }
        return;
    }
    if (p.textDrag && hasFocusedText(model_)) {
        string_draw& t = textAt(model_, model_.focused_text);
        if (newX > kDragFloor && newY > kDragFloor) {
            const int oldX = t.x, oldY = t.y;
            t.x = newX;
            t.y = newY;
            moveSelectionAndLayOutRows(model_, oldX, oldY, newX, newY);
        }
        return;
    }
    // After a press in multi-select mode nothing has the focus: the whole
    // selection follows the pointer.
    moveSelectedBy(x - p.moveFromX, y - p.moveFromY);
    p.moveFromX = x;
    p.moveFromY = y;
    layOutDateTimeRows(model_);
}

void Editor::moveSelectedBy(int dx, int dy) {
    auto move = [&](auto& item) {
        if (!item.selected || item.x + dx <= kDragFloor || item.y + dy <= kDragFloor) return;
        item.x += dx;
        item.y += dy;
    };
    for (auto& e : model_.elements) move(e);
    for (auto& t : model_.texts) move(t);
}

}  // namespace signdesk::editor
