/*
 * Gives a screen model the state in which the editor opens: module grid, toolbox places, and sizes
 * of the elements and texts. The places come from two constant tables, one for single elements and
 * one for whole groups, and sizes are then computed from digit counts, font sizes and the dot
 * scale. Therefore dot_scale, the font sizes and the fields marked kKeep must already hold their
 * values when applyEditorStartValues runs.
 */
#include "signdesk/start_values.h"

#include <cstddef>
#include <cstdint>

namespace signdesk {
namespace {

Digit_unit& element(ScreenModel& model, int index) { return model.elements[static_cast<size_t>(index)]; }

// The index is the slot in model.elements and not the position in the table, so rows can be listed
// in toolbox order.
struct FixedElement {
    int index;
    int kind;
    int x;
    int y;
    int digits;
};

// Toolbox places of the date, time, weekday, wind and counter fields.
constexpr FixedElement kFixedElements[] = {
    {0, kind::kSolarYear, 80, 165, 4},    {3, kind::kSolarMonth, 155, 165, 2},
    {6, kind::kSolarDay, 205, 165, 2},    {2, kind::kLunarYear, 90, 215, 4},
    {5, kind::kLunarMonth, 155, 215, 2},  {8, kind::kLunarDay, 195, 215, 2},
    {9, kind::kWeekday, 120, 265, 2},     {12, kind::kHour, 90, 315, 2},
    {15, kind::kMinute, 138, 315, 2},     {18, kind::kSecond, 185, 315, 2},
    {20, kind::kWindDirection, 130, 565, 4},
    {1, 2, 120, 615, 6},                  {4, 1, 120, 615, 6},
    {7, 0, 120, 615, 6},                  {21, 0, 120, 615, 6},
    {24, 0, 120, 615, 6},                 {27, 0, 120, 615, 6},
    {30, 0, 120, 615, 6},
};

void setUpModules(ScreenModel& model, int32_t signWidth, int32_t signHeight) {
    for (int r = 0; r < kModuleRows; ++r) {
        for (int c = 0; c < kModuleColumns; ++c) {
            led_unit& module = model.modules[static_cast<size_t>(r * kModuleColumns + c)];
            module.origin_x = kCanvasOriginX;
            module.origin_y = kCanvasOriginY;
            module.column = c;
            module.row = r;
        }
    }
    // The sign's size goes to the first module alone; the others receive just their grid place and
    // the common canvas origin.
    model.modules[0].width = signWidth;
    model.modules[0].height = signHeight;
}

void setUpFixedDataElements(ScreenModel& model) {
    for (const FixedElement& f : kFixedElements) {
        Digit_unit& e = element(model, f.index);
        e.kind = f.kind;
        e.x = f.x;
        e.y = f.y;
        e.digits = f.digits;
        e.digit_size = 4;
        e.visible = 1;
    }
    // This second pass covers the whole group, including slots that have no row in the table, so
    // their size follows from the digit values they already hold.
    for (int i = group::kFixedData.first; i <= group::kFixedData.last; ++i) {
        Digit_unit& e = element(model, i);
        e.type = kDataElement;
        // Slots without a table row but with a kind from 0 to 3 are brought to the same place and
        // digit count as the listed counters. This must come before the width, which depends on
        // digits.
        if (e.kind >= 0 && e.kind <= 3) {
            e.x = 120;
            e.y = 615;
            e.digits = 6;
        }
        // Six digits of size 4 give (4 + 2) * 6 * 2 = 72 pixels. The width uses a fixed factor of
        // 2, while the height follows dot_scale.
        e.width = (e.digit_size + 2) * e.digits * 2;
        e.height = model.dot_scale * e.digit_size * 2;
    }
    // Has to follow the loop, whose formula gives (4 + 2) * 4 * 2 = 48 for four digits of size 4.
    element(model, 20).width = 72;  // the wind-direction word is wider than its digits
}

// A group's start values. kKeep leaves the record's own value; a register's
// kind follows from its slot.
inline constexpr int kKeep = INT32_MIN;
// A second marker beside kKeep. applyGroupStart tests for it before calling setIfGiven, which
// would store it as an ordinary kind.
inline constexpr int kKindOfRegisterSlot = INT32_MIN + 1;

// One row of start values for a whole group. The fields x and y are written unconditionally, so
// kKeep has no meaning there and would be stored as a coordinate.
struct GroupStart {
    ElementGroup slots;
    ElementType type;
    int kind;
    int x;
    int y;
    int width;
    int height;
    int digitSize;
    int digits;
};

constexpr GroupStart kGroupStarts[] = {
    // slots                   type             kind                      x    y    width  height digit size digits
    {group::kSafetyCounters,   kDataElement,    kind::kSafetyCounterFirst, 138, 515, 24,    16,    kKeep,     4},
    {group::kDotBlocks,        kDotBlock,       kKeep,                     110, 715, 8,     8,     4,         kKeep},
    {group::kHorizontalLines,  kHorizontalLine, kKeep,                     130, 715, 50,    8,     20,        kKeep},
    {group::kCircles,          kCircle,         kind::kCircleKind,         110, 669, 40,    20,    40,        kKeep},
    {group::kVerticalLines,    kVerticalLine,   kKeep,                     190, 715, 5,     20,    20,        kKeep},
    {group::kRegisters,        kDataElement,    kKindOfRegisterSlot,       138, 415, 88,    80,    4,         4},
    {group::kRectangles,       kRectangle,      kKeep,                     155, 657, 60,    30,    20,        kKeep},
    {group::kTables,           kTable,          kKeep,                     110, 455, kKeep, kKeep, 20,        kKeep},
};

void setIfGiven(int32_t& field, int value) {
    if (value != kKeep) field = value;
}

// Overwrites every slot from first to last, both included, so it resets elements and must not run
// on a group the user has already filled.
void applyGroupStart(ScreenModel& model, const GroupStart& start) {
    for (int i = start.slots.first; i <= start.slots.last; ++i) {
        Digit_unit& e = element(model, i);
        e.type = start.type;
        // Registers need distinct kinds, so theirs rise by one from slot to slot instead of
        // sharing the row's value.
        if (start.kind == kKindOfRegisterSlot)
            e.kind = i - group::kRegisterKindOffset;
        else
            setIfGiven(e.kind, start.kind);
        e.x = start.x;
        e.y = start.y;
        setIfGiven(e.width, start.width);
        setIfGiven(e.height, start.height);
        setIfGiven(e.digit_size, start.digitSize);
        setIfGiven(e.digits, start.digits);
    }
    element(model, start.slots.first).visible = 1;  // the group's prototype in the toolbox
}

// Tables start with 4 x 3 cells of 20 x 10 pixels.
void setUpTableCells(ScreenModel& model) {
    for (int i = group::kTables.first; i <= group::kTables.last; ++i) {
        Digit_unit& e = element(model, i);
        // The group's row keeps width and height because a table's size is the sum of its columns
        // and rows, here 4 * 20 = 80 by 3 * 10 = 30.
        e.table_columns = 4;
        e.table_rows = 3;
        for (int k = 0; k < kTableLines - 1; ++k) {  // the 50th entries stay 0
            e.column_widths[k] = 20;
            e.row_heights[k] = 10;
        }
    }
}

void setUpGroups(ScreenModel& model) {
    // The fixed data group has no row in kGroupStarts, so its first slot is made visible here.
    element(model, group::kFixedData.first).visible = 1;
    for (const GroupStart& start : kGroupStarts) applyGroupStart(model, start);
    setUpTableCells(model);
}

void setUpTexts(ScreenModel& model) {
    const int32_t scale = model.dot_scale;
    for (int i = 0; i < kTextCount; ++i) {
        string_draw& t = model.texts[static_cast<size_t>(i)];
        // With a scale of 2 the texts start at 2 * 30 + 75 = 135.
        t.x = scale * 30 + 75;
        t.box_height = t.font_size * scale;
        t.data_id = startDataId(i);
        if (i < kFirstScrollingText) {
            t.y = 365;
            t.text_kind = kStaticConstant;
            // Room for three characters of half the font size each: font 16 at scale 2 gives 16 *
            // 2 * 3 / 2 = 48. Multiplying before dividing keeps the half of an odd font size.
            t.box_width = t.font_size * scale * 3 / 2;
        } else {
            t.y = 415;
            t.text_kind = kScrollingConstant;
            t.box_width = 36;
        }
    }
    model.texts[0].visible = 1;  // the text prototype; the first scrolling text stays hidden
}

}  // namespace

void applyEditorStartValues(ScreenModel& model, int32_t signWidth, int32_t signHeight) {
    setUpModules(model, signWidth, signHeight);
    setUpFixedDataElements(model);
    setUpGroups(model);
    setUpTexts(model);
}

}  // namespace signdesk
