/*
 * Pins the values a new ScreenModel starts with, before anything is loaded into it. Other code and
 * tests build on these defaults, so changing one here can alter layouts that never set the field.
 */
#include <gtest/gtest.h>

#include <memory>

#include "signdesk/model.h"

namespace signdesk {
namespace {

TEST(SigndeskModel, RecordsHaveTheirStartValues) {
    const auto model = std::make_unique<ScreenModel>();
    EXPECT_EQ(model->dot_scale, 2);
    EXPECT_EQ(model->focused_element, kNoFocus);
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
    // Index 33 is row 1, column 1 counted from zero, which fits 32 modules to a row: 33 = 1 * 32 +
    // 1.
    EXPECT_EQ(model->modules[33].row, 1);
    EXPECT_EQ(model->modules[33].column, 1);
    EXPECT_EQ(model->modules[5].width, 64);
}

// From index 215 on, the id is the index less 165, kept to eight bits: 215 gives 50, 420 gives
// 255, and 421 gives 256, which wraps to 0.
TEST(SigndeskModel, TextDataIdsWrapToEightBits) {
    const auto model = std::make_unique<ScreenModel>();
    const struct {
        int index;
        int id;
    } cases[] = {{0, 0}, {214, 214}, {215, 50}, {420, 255}, {421, 0}, {429, 8}};
    for (const auto& c : cases) EXPECT_EQ(model->texts[static_cast<size_t>(c.index)].data_id, c.id) << c.index;
}

}  // namespace
}  // namespace signdesk
