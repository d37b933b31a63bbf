/*
 * Shifts the selected elements and texts of a screen and puts the fields of its date and time rows
 * side by side. A move ends in the row layout, so the rows are built from positions already
 * shifted. With anything selected, both rows are rebuilt from their first field; otherwise just
 * the row with the focused field is, and then only to the right of that field.
 */
#include "signdesk/editor/row_layout.h"

#include <algorithm>

#include "signdesk/editor/src/model_access.h"
#include "signdesk/derived_fields.h"

namespace signdesk::editor {
namespace {

void sizeFromDigits(Digit_unit& e, uint8_t q) {
    const Extent size = digitsExtent(e, q);
    e.width = size.width;
    e.height = size.height;
}

// The second and third fields of a row follow its leader, each right of the one before.
void layOutFromLeader(ScreenModel& model, const int (&row)[3]) {
    // With label size 12 at dot scale 2 the gap is (12 + 2) * 2 = 28 pixels. The looks are copied
    // before the width is measured, and each field needs the finished position and width of the
    // one before it, so the loop must run left to right.
    const uint8_t q = model.dot_scale;
    Digit_unit& leader = elementAt(model, row[0]);
    sizeFromDigits(leader, q);
    const int gap = (leader.label_size + 2) * q;
    for (int k = 1; k < 3; ++k) {
        const Digit_unit& previous = elementAt(model, row[k - 1]);
        Digit_unit& part = elementAt(model, row[k]);
        part.y = leader.y;
        part.height = leader.height;
        part.digit_size = leader.digit_size;
        part.stroke = leader.stroke;
        part.colour = leader.colour;
        part.width = digitsExtent(part, q).width;
        part.x = previous.x + previous.width + gap;
    }
}

void takeLooks(Digit_unit& part, const Digit_unit& from) {
    part.digit_size = from.digit_size;
    part.stroke = from.stroke;
    part.colour = from.colour;
}

void sizeAndLabel(Digit_unit& e, uint8_t q) {
    sizeFromDigits(e, q);
    e.label_size = labelSizeForDigitSize(e.digit_size);
}

void placeAfter(ScreenModel& model, int previousIndex, int partIndex, int gap) {
    const Digit_unit& previous = elementAt(model, previousIndex);
    Digit_unit& part = elementAt(model, partIndex);
    part.x = previous.x + previous.width + gap;
    part.y = previous.y;
}

// Focus on the third field changes nothing, as no field follows it. Label sizes are refreshed
// before the gap is computed, because the gap is taken from the label size.
void layOutFocusedRow(ScreenModel& model, const int (&row)[3]) {
    const uint8_t q = model.dot_scale;
    const int focused = model.focused_element;
    if (focused == row[0]) {
        Digit_unit& leader = elementAt(model, row[0]);
        for (int k = 1; k < 3; ++k) takeLooks(elementAt(model, row[k]), leader);
        for (int part : row) sizeAndLabel(elementAt(model, part), q);
        const int gap = (leader.label_size + 2) * q;
        placeAfter(model, row[0], row[1], gap);
        placeAfter(model, row[1], row[2], gap);
    } else if (focused == row[1]) {
        // The first field keeps its place and looks; the third takes over those of the middle one.
        Digit_unit& middle = elementAt(model, row[1]);
        takeLooks(elementAt(model, row[2]), middle);
        sizeAndLabel(middle, q);
        sizeAndLabel(elementAt(model, row[2]), q);
        placeAfter(model, row[1], row[2], (middle.label_size + 2) * q);
    }
}

}  // namespace

void moveSelectionAndLayOutRows(ScreenModel& model, int oldX, int oldY, int newX, int newY) {
    if (oldX != 0 || oldY != 0 || newX != 0 || newY != 0) {
        const int dx = newX - oldX, dy = newY - oldY;
        for (int i = 0; i < kElementCount; ++i) {
            Digit_unit& e = elementAt(model, i);
            // The focused item is skipped here, so a caller that has already moved it does not see
            // the shift applied twice.
            if (e.selected && i != model.focused_element) {
                e.x += dx;
                e.y += dy;
            }
        }
        for (int i = 0; i < kTextCount; ++i) {
            string_draw& t = textAt(model, i);
            if (t.selected && i != model.focused_text) {
                t.x += dx;
                t.y += dy;
            }
        }
    }
    layOutDateTimeRows(model);
}

void layOutDateTimeRows(ScreenModel& model) {
    if (anySelected(model)) {
        layOutFromLeader(model, kDateRow);
        layOutFromLeader(model, kTimeRow);
        return;
    }
    const int focused = model.focused_element;
    if (focused == kDateRow[0] || focused == kDateRow[1]) layOutFocusedRow(model, kDateRow);
    else if (focused == kTimeRow[0] || focused == kTimeRow[1]) layOutFocusedRow(model, kTimeRow);
}

}  // namespace signdesk::editor
