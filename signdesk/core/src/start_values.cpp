#include "signdesk/start_values.h"

#include <cstddef>

namespace signdesk {
namespace {

Digit_unit& element(ScreenModel& model, int index) { return model.elements[static_cast<size_t>(index)]; }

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
    for (int i = group::kFixedData.first; i <= group::kFixedData.last; ++i) {
        Digit_unit& e = element(model, i);
        e.type = kDataElement;
        if (e.kind >= 0 && e.kind <= 3) {
            e.x = 120;
            e.y = 615;
            e.digits = 6;
        }
        e.width = (e.digit_size + 2) * e.digits * 2;
        e.height = model.dot_scale * e.digit_size * 2;
    }
    element(model, 20).width = 72;  // the wind-direction word is wider than its digits
}

template <typename Fn>
void forGroup(ScreenModel& model, ElementGroup g, Fn&& fn) {
    for (int i = g.first; i <= g.last; ++i) fn(element(model, i), i);
    element(model, g.first).visible = 1;  // the group's prototype in the toolbox
}

void setUpGroups(ScreenModel& model) {
    element(model, group::kFixedData.first).visible = 1;
    forGroup(model, group::kSafetyCounters, [](Digit_unit& e, int) {
        e.type = kDataElement;
        e.kind = kind::kSafetyCounterFirst;
        e.x = 138;
        e.y = 515;
        e.digits = 4;
        e.width = 24;
        e.height = 16;
    });
    forGroup(model, group::kDotBlocks, [](Digit_unit& e, int) {
        e.type = kDotBlock;
        e.width = 8;
        e.height = 8;
        e.digit_size = 4;
        e.x = 110;
        e.y = 715;
    });
    forGroup(model, group::kHorizontalLines, [](Digit_unit& e, int) {
        e.type = kHorizontalLine;
        e.width = 50;
        e.height = 8;
        e.digit_size = 20;
        e.x = 130;
        e.y = 715;
    });
    forGroup(model, group::kCircles, [](Digit_unit& e, int) {
        e.type = kCircle;
        e.kind = kind::kCircleKind;
        e.width = 40;
        e.height = 20;
        e.digit_size = 40;
        e.x = 110;
        e.y = 669;
    });
    forGroup(model, group::kVerticalLines, [](Digit_unit& e, int) {
        e.type = kVerticalLine;
        e.width = 5;
        e.height = 20;
        e.digit_size = 20;
        e.x = 190;
        e.y = 715;
    });
    forGroup(model, group::kRegisters, [](Digit_unit& e, int index) {
        e.type = kDataElement;
        e.kind = index - 162;
        e.x = 138;
        e.y = 415;
        e.digit_size = 4;
        e.digits = 4;
        e.width = 88;
        e.height = 80;
    });
    forGroup(model, group::kRectangles, [](Digit_unit& e, int) {
        e.type = kRectangle;
        e.x = 155;
        e.y = 657;
        e.width = 60;
        e.height = 30;
        e.digit_size = 20;
    });
    forGroup(model, group::kTables, [](Digit_unit& e, int) {
        e.type = kTable;
        e.x = 110;
        e.y = 455;
        e.table_columns = 4;
        e.table_rows = 3;
        for (int k = 0; k < kTableLines - 1; ++k) {  // the 50th entries stay 0
            e.column_widths[k] = 20;
            e.row_heights[k] = 10;
        }
        e.digit_size = 20;
    });
}

void setUpTexts(ScreenModel& model) {
    const int32_t scale = model.dot_scale;
    for (int i = 0; i < kTextCount; ++i) {
        string_draw& t = model.texts[static_cast<size_t>(i)];
        t.x = scale * 30 + 75;
        t.box_height = t.font_size * scale;
        if (i < 215) {
            t.y = 365;
            t.text_kind = kStaticConstant;
            t.data_id = static_cast<uint8_t>(i);
            t.box_width = t.font_size * scale * 3 / 2;
        } else {
            t.y = 415;
            t.text_kind = kScrollingConstant;
            t.data_id = static_cast<uint8_t>(50 + (i - 215));
            t.box_width = 36;
        }
    }
    model.texts[0].visible = 1;  // the text prototype; item 215 stays hidden
}

}  // namespace

void applyEditorStartValues(ScreenModel& model, int32_t signWidth, int32_t signHeight) {
    setUpModules(model, signWidth, signHeight);
    setUpFixedDataElements(model);
    setUpGroups(model);
    setUpTexts(model);
}

}  // namespace signdesk
