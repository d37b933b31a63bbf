// The steps and limits of every property panel button and move button.
#include "signdesk/editor/panel_actions.h"

#include "signdesk/derived_fields.h"
#include "signdesk/editor/panels.h"

namespace signdesk::editor {
namespace {

constexpr int kMaxFontSizeIndex = 4;
constexpr int kMaxTextKind = kScrollingControllable;
constexpr int kFirstConstantScrollingId = 50;
constexpr int kMaxDirection = 4;
constexpr int kMaxDigitSize = 61;
constexpr int kMaxColour = kWhite;
constexpr int kMaxStroke = 3;
constexpr int kMaxDigits = 6;
constexpr int kMaxNumericType = 7;
constexpr int kMaxLabelSizeIndex = 4;
constexpr int kTableSizeStep = 4;  // "大小" on a table: every column and row, in pixels
// A table keeps at least one row and one column: one without either could
// neither be seen nor picked again.
constexpr int kMinTableLines = 1;

struct FontStep {
    uint8_t fontSize;
    int32_t boxHeight;
};
// Font size and box height by font size index 1-4 (index 0 leaves both).
constexpr FontStep kFontSteps[] = {{12, 24}, {16, 32}, {24, 48}, {32, 64}};

struct LabelStep {
    int32_t labelSize, height, width;
};
// Weekday and wind-direction words by label size index 1-4.
constexpr LabelStep kLabelSteps[] = {{12, 24, 72}, {16, 32, 96}, {24, 48, 128}, {32, 64, 192}};

void applyFontIndex(string_draw& text) {
    if (text.font_size_index < 1 || text.font_size_index > kMaxFontSizeIndex) return;
    const FontStep& step = kFontSteps[text.font_size_index - 1];
    text.font_size = step.fontSize;
    text.box_height = step.boxHeight;
}

void applyLabelIndex(Digit_unit& element) {
    if (element.label_size_index < 1 || element.label_size_index > kMaxLabelSizeIndex) return;
    const LabelStep& step = kLabelSteps[element.label_size_index - 1];
    element.label_size = step.labelSize;
    element.height = step.height;
    element.width = step.width;
}

void sizeUp(Digit_unit& element) {
    if (element.digit_size < kMaxDigitSize) ++element.digit_size;
    if (element.type == kTable) {
        for (int32_t& w : element.column_widths) w += kTableSizeStep;
        for (int32_t& h : element.row_heights) h += kTableSizeStep;
    } else if (element.type != kDataElement) {
        ++element.width;
        ++element.height;
    }
    if (isWordElement(element)) {
        if (element.label_size_index < kMaxLabelSizeIndex) ++element.label_size_index;
        applyLabelIndex(element);
    }
}

// A dot block of side 0 keeps its height 0 but its width goes to -1: the
// width step has no floor.
void sizeDown(Digit_unit& element) {
    if (element.digit_size > 0) --element.digit_size;
    if (element.type == kTable) {
        for (int32_t& w : element.column_widths) w -= kTableSizeStep;
        for (int32_t& h : element.row_heights) h -= kTableSizeStep;
    } else if (element.type != kDataElement) {
        if (element.height > 0) --element.height;
        --element.width;
    }
    if (isWordElement(element)) {
        if (element.label_size_index > 0) --element.label_size_index;
        applyLabelIndex(element);
    }
}

// Rows and columns index 50-entry arrays: no step up past 50 (a count
// already past it may still come down).
bool stepLineCount(uint8_t& count, int delta) {
    const int next = count + delta;
    if (next < kMinTableLines || (delta > 0 && next > kTableLines)) return false;
    count = static_cast<uint8_t>(next);
    return true;
}

// The width of marked cell A's column (axis 0) or height of its row (axis 1).
bool stepMarkedCell(Digit_unit& table, int axis, int delta) {
    const int line = table.marked_cell_a[axis];
    if (line >= kTableLines) return false;  // no cell marked (100) or outside the table's arrays
    int32_t* sizes = axis == 0 ? table.column_widths : table.row_heights;
    sizes[line] += delta;
    return true;
}

// Buttons 4-11 of a table: rows, columns, and marked cell A's column and row.
bool applyTableButton(Digit_unit& table, int button) {
    switch (button) {
        case 4: return stepLineCount(table.table_rows, +1);
        case 5: return stepLineCount(table.table_rows, -1);
        case 6: return stepLineCount(table.table_columns, +1);
        case 7: return stepLineCount(table.table_columns, -1);
        case 8: return stepMarkedCell(table, 0, +1);
        case 9: return stepMarkedCell(table, 0, -1);
        case 10: return stepMarkedCell(table, 1, +1);
        case 11: return stepMarkedCell(table, 1, -1);
        default: return false;
    }
}

// Buttons 4-7 of a rectangle: width and height in pixels.
bool applyRectangleButton(Digit_unit& rectangle, int button) {
    switch (button) {
        case 4: ++rectangle.width; return true;
        case 5: --rectangle.width; return true;
        case 6: ++rectangle.height; return true;
        case 7: --rectangle.height; return true;
        default: return false;
    }
}

template <typename Field>
bool raiseBelow(Field& field, int limit) {
    if (field < limit) ++field;
    return true;
}

template <typename Field>
bool lowerAbove(Field& field, int limit) {
    if (field > limit) --field;
    return true;
}

// Every button of a group hit by (x, y) becomes the pressed one and has its
// step applied; returns whether any was hit.
template <typename Apply>
bool pressButtons(const menu_unit* buttons, int count, int32_t& pressed, int32_t& pressedFlag, int dotScale, int x,
                  int y, Apply apply) {
    bool hit = false;
    for (int i = 0; i < count; ++i) {
        if (!hitsPanelButton(buttons[i], dotScale, x, y)) continue;
        pressed = i;
        pressedFlag = 1;
        apply(i);
        hit = true;
    }
    return hit;
}

}  // namespace

bool applyTextButton(string_draw& text, int button) {
    using namespace text_button;
    switch (button) {
        case kFontUp:
            if (text.font_size_index < kMaxFontSizeIndex) ++text.font_size_index;
            applyFontIndex(text);
            return true;
        case kFontDown:
            if (text.font_size_index > 0) --text.font_size_index;
            applyFontIndex(text);
            return true;
        // Text colours have no upper limit: 7 and above draw in the current
        // colour. They stop at 0: a negative colour cannot be saved (the
        // layout reader's numbers have no sign), so it came back as another.
        case kColourUp: ++text.colour; return true;
        case kColourDown: return lowerAbove(text.colour, 0);
        // A scrolling controllable text answers to ids 0-49 only: the layout
        // language reads a scrolling text's id of 50 or more as a constant
        // text's, so one saved that way would come back constant.
        case kKindUp:
            if (text.text_kind == kStaticControllable && text.data_id >= kFirstConstantScrollingId) return true;
            return raiseBelow(text.text_kind, kMaxTextKind);
        case kKindDown: return lowerAbove(text.text_kind, 0);
        case kDataIdUp:
            if (text.text_kind == kScrollingControllable)
                return raiseBelow(text.data_id, kFirstConstantScrollingId - 1);
            ++text.data_id;  // 8 bits: 255 + 1 is 0
            return true;
        case kDataIdDown: return lowerAbove(text.data_id, 0);
        case kWidthUp: ++text.box_width; return true;
        case kWidthDown: --text.box_width; return true;
        case kHeightUp: ++text.box_height; return true;
        case kHeightDown: --text.box_height; return true;
        case kSpeedUp: ++text.speed_term; return true;
        case kSpeedDown: --text.speed_term; return true;
        case kDirectionUp: return raiseBelow(text.direction, kMaxDirection);
        case kDirectionDown: return lowerAbove(text.direction, 0);
        default: return false;
    }
}

bool applyElementButton(Digit_unit& element, int button) {
    using namespace element_button;
    if (element.type == kTable && button >= kStrokeUp && button <= kKindDown) return applyTableButton(element, button);
    if (element.type == kRectangle && button >= kStrokeUp && button <= kDigitsDown)
        return applyRectangleButton(element, button);
    switch (button) {
        case kSizeUp: sizeUp(element); return true;
        case kSizeDown: sizeDown(element); return true;
        case kColourUp: return raiseBelow(element.colour, kMaxColour);
        case kColourDown: return lowerAbove(element.colour, 0);
        case kStrokeUp: return raiseBelow(element.stroke, kMaxStroke);
        case kStrokeDown: return lowerAbove(element.stroke, 0);
        case kDigitsUp: return raiseBelow(element.digits, kMaxDigits);
        case kDigitsDown: return lowerAbove(element.digits, 0);
        case kNumericTypeUp: return raiseBelow(element.numeric_type, kMaxNumericType);
        case kNumericTypeDown: return lowerAbove(element.numeric_type, 0);
        // For a register element the kind is its register number + 40.
        case kKindUp: ++element.kind; return true;
        case kKindDown: return lowerAbove(element.kind, 0);
        case kPointUp:
            if (element.point_position < element.digits - 1) ++element.point_position;
            return true;
        case kPointDown: return lowerAbove(element.point_position, 0);
        default: return false;
    }
}

bool applyMoveButton(int32_t& x, int32_t& y, int button, int dotScale) {
    switch (button) {
        case move_button::kXUp: x += dotScale; return true;
        case move_button::kXDown: x -= dotScale; return true;
        case move_button::kYUp: y += dotScale; return true;
        case move_button::kYDown: y -= dotScale; return true;
        default: return false;
    }
}

bool pressTextPanel(ScreenModel& model, int x, int y) {
    string_draw* text = focusedText(model);
    if (!text) return false;
    const int q = model.dot_scale;
    const bool moved = pressButtons(text->move_buttons, kMoveButtons, text->move_pressed, text->move_pressed_flag, q,
                                    x, y, [&](int i) { applyMoveButton(text->x, text->y, i, q); });
    const bool changed =
        pressButtons(text->property_buttons, kTextPanelButtons, text->property_pressed, text->property_pressed_flag,
                     q, x, y, [&](int i) { applyTextButton(*text, i); });
    return moved || changed;
}

bool pressElementPanel(ScreenModel& model, int x, int y) {
    Digit_unit* element = focusedElement(model);
    if (!element) return false;
    const int q = model.dot_scale;
    const bool moved = pressButtons(element->move_buttons, kMoveButtons, element->move_pressed,
                                    element->move_pressed_flag, q, x, y, [&](int i) {
                                        applyMoveButton(element->x, element->y, i, q);
                                        layOutDateTimeRows(model);
                                    });
    const bool changed = pressButtons(element->property_buttons, kElementPanelButtons, element->property_pressed,
                                      element->property_pressed_flag, q, x, y, [&](int i) {
                                          applyElementButton(*element, i);
                                          layOutDateTimeRows(model);
                                      });
    return moved || changed;
}

}  // namespace signdesk::editor
