#include <gtest/gtest.h>

#include <memory>

#include "signdesk/geometry.h"
#include "signdesk/model.h"
#include "signdesk/start_values.h"
#include "signdesk/text_metrics.h"

namespace signdesk {
namespace {

std::unique_ptr<ScreenModel> startModel(int width = 128, int height = 32) {
    auto model = std::make_unique<ScreenModel>();
    applyEditorStartValues(*model, width, height);
    return model;
}

TEST(SigndeskScreenModelStart, RecordsHaveTheirStartValues) {
    const auto model = std::make_unique<ScreenModel>();
    EXPECT_EQ(model->dot_scale, 2);
    EXPECT_EQ(model->focused_element, 429);
    EXPECT_EQ(model->focused_text, 430);
    EXPECT_EQ(model->grid_rows, 1);
    EXPECT_EQ(model->grid_columns, 1);
    const string_draw& t = model->texts[0];
    EXPECT_STREQ(t.text, "Txt");
    EXPECT_EQ(t.text_length, 3);
    EXPECT_EQ(t.line_count, 1);
    EXPECT_EQ(t.speed_term, 8);
    EXPECT_EQ(t.enabled, 1);
    EXPECT_EQ(t.panel_x, 500);
    EXPECT_EQ(t.panel_y, 100);
    EXPECT_EQ(t.property_pressed, 100);
    const Digit_unit& e = model->elements[0];
    EXPECT_EQ(e.type, kDataElement);
    EXPECT_EQ(e.digit_size, 4);
    EXPECT_EQ(e.digits, 2);
    EXPECT_EQ(e.stroke, 1);
    EXPECT_EQ(e.marked_cell_a[0], kNoCell);
    EXPECT_EQ(e.marked_cell_b[1], kNoCell);
    const menu_unit& b = e.property_buttons[3];
    EXPECT_EQ(b.y, 64);
    EXPECT_EQ(b.label_size, 36);
    EXPECT_FLOAT_EQ(b.fill_colour[1], 0.2f);
    EXPECT_EQ(model->modules[33].row, 1);
    EXPECT_EQ(model->modules[33].column, 1);
    EXPECT_EQ(model->modules[5].width, 64);
}

TEST(SigndeskScreenModelStart, TextDataIdsWrapToEightBits) {
    const auto model = std::make_unique<ScreenModel>();
    const struct {
        int index;
        int id;
    } cases[] = {{0, 0}, {214, 214}, {215, 50}, {420, 255}, {421, 0}, {429, 8}};
    for (const auto& c : cases) EXPECT_EQ(model->texts[static_cast<size_t>(c.index)].data_id, c.id) << c.index;
}

TEST(SigndeskScreenModelStart, EditorStartLayout) {
    const auto model = startModel(160, 48);
    EXPECT_EQ(model->modules[0].width, 160);
    EXPECT_EQ(model->modules[0].height, 48);
    EXPECT_EQ(model->modules[1].width, 64);
    // Text prototype at X 135, Y 365 at dot scale 2.
    EXPECT_EQ(model->texts[0].x, 135);
    EXPECT_EQ(model->texts[0].y, 365);
    EXPECT_EQ(model->texts[0].visible, 1);
    EXPECT_EQ(model->texts[1].visible, 0);
    EXPECT_EQ(model->texts[215].visible, 0);
    EXPECT_EQ(model->texts[215].text_kind, kScrollingConstant);
    EXPECT_EQ(model->texts[215].box_width, 36);
    // Every group's first slot is its prototype.
    for (int first : {0, 33, 53, 83, 123, 153, 203, 353, 420}) {
        EXPECT_EQ(model->elements[static_cast<size_t>(first)].visible, 1) << first;
        EXPECT_EQ(model->elements[static_cast<size_t>(first + 1)].visible, first == 0 ? 1 : 0) << first;
    }
    EXPECT_EQ(model->elements[0].kind, kind::kSolarYear);
    EXPECT_EQ(model->elements[0].width, 48);
    EXPECT_EQ(model->elements[0].height, 16);
    EXPECT_EQ(model->elements[20].width, 72);
    EXPECT_EQ(model->elements[1].kind, 2);
    EXPECT_EQ(model->elements[1].digits, 6);
    EXPECT_EQ(model->elements[11].x, 120);  // an unnamed slot of kind 0 lies with the counters
    EXPECT_EQ(model->elements[203].kind, 41);
    EXPECT_EQ(model->elements[352].kind, 190);
    EXPECT_EQ(model->elements[130].kind, kind::kCircleKind);
    EXPECT_EQ(model->elements[160].type, kVerticalLine);
    const Digit_unit& table = model->elements[425];
    EXPECT_EQ(table.type, kTable);
    EXPECT_EQ(table.table_columns, 4);
    EXPECT_EQ(table.table_rows, 3);
    EXPECT_EQ(table.column_widths[48], 20);
    EXPECT_EQ(table.column_widths[49], 0);
    EXPECT_EQ(table.row_heights[0], 10);
}

TEST(SigndeskGeometry, DotsAndPixels) {
    EXPECT_EQ(dotToPixelX(0, 2), 266);
    EXPECT_EQ(dotToPixelY(0, 2), 146);
    EXPECT_EQ(pixelToDotX(267, 2), 1);
    EXPECT_EQ(pixelToDotX(266, 2), 0);
    EXPECT_EQ(pixelToDotX(264, 2), 0);  // truncation toward zero
    EXPECT_EQ(pixelToDotX(262, 2), -1);
    EXPECT_EQ(pixelsToDots(7, 0), 7);   // scale 0 is not a division by zero
    led_unit sign;
    sign.width = 64;
    sign.height = 32;
    EXPECT_TRUE(liesOnModule(sign, 266, 146, 2));
    EXPECT_FALSE(liesOnModule(sign, 265, 146, 2));   // the origin pixel itself
    EXPECT_FALSE(liesOnModule(sign, 266, 145, 2));
    EXPECT_TRUE(liesOnModule(sign, 265 + 127, 146, 2));
    EXPECT_FALSE(liesOnModule(sign, 265 + 128, 146, 2));
    sign.width = 0x7fffffff;  // no overflow with an absurd width
    EXPECT_TRUE(liesOnModule(sign, 0x7ffffff0, 146, 2));
}

TEST(SigndeskTextMetrics, EscapesCountByTheirRules) {
    const struct {
        const char* text;
        int last;
        int widest;
        int lines;
    } cases[] = {
        {"Txt", 3, 0, 1},
        {"", 0, 0, 1},
        {"AB\\C4CDE", 3, 2, 2},
        {"\\C1AB\\C2C", 3, 0, 1},
        {"A\\C5B", 3, 0, 1},
        {"A\\XB", 3, 0, 1},  // a lone backslash takes no room, X stays
        {"A\\CZB", 3, 0, 1},  // \C and another byte: the byte stays
        {"\xd6\xd0\xce\xc4", 4, 0, 1},
        {"ABCD\\C4E\\C4FG", 2, 4, 3},
        {"AB\\C", 2, 0, 1},
    };
    for (const auto& c : cases) {
        const LineMetrics m = measureText(c.text);
        EXPECT_EQ(m.last_line_length, c.last) << c.text;
        EXPECT_EQ(m.widest_line, c.widest) << c.text;
        EXPECT_EQ(m.line_count, c.lines) << c.text;
    }
    EXPECT_EQ(measureText("AB", 7).widest_line, 7);  // never lowered
}

TEST(SigndeskTextMetrics, CutsNeverSplitADoubleByteCharacter) {
    EXPECT_EQ(gbkCutLength("ABCDEF", 4), 4u);
    EXPECT_EQ(gbkCutLength("A\xd6\xd0" "B", 2), 1u);
    EXPECT_EQ(gbkCutLength("A\xd6\xd0" "B", 3), 3u);
    EXPECT_EQ(gbkCutLength("AB", 10), 2u);
    char small[4];
    EXPECT_EQ(copyText(small, "\xd6\xd0\xce\xc4"), 2u);
    EXPECT_STREQ(small, "\xd6\xd0");
}

}  // namespace
}  // namespace signdesk
