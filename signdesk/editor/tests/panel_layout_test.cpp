/*
 * Checks the laid-out button panels of texts and elements: where each button stands, what it says
 * and how it is coloured, then how many buttons a record shows and how its type changes the
 * wording. The layout tests compare built records with tables of literal values through one
 * helper. The later tests set type, kind or selection by hand and read back what the panel
 * functions make of it. Each test builds its own model or record, so none relies on another.
 */
#include "signdesk/editor/panels.h"

#include <gtest/gtest.h>

#include "signdesk/editor/tests/panel_test_support.h"

namespace signdesk::editor {
namespace {

using render::Rgb;
using testing::gbk;

using testing::builtModel;

using testing::labelOf;

// ---- Building ------------------------------------------------------------------

struct ButtonCase {
    // Index into property_buttons or move_buttons. In the tables below an even index is a "+"
    // button in the upper row, and the odd one after it is its "-" partner 40 lower.
    int index;
    const char* label;
    int x, y;
    Rgb fill;
    int labelSize;
};

// Property buttons are 28 wide and move buttons 24, so the caller passes the width; the height of
// 15 is common to both. A mismatch does not stop the test, so one run reports all differing
// fields.
void expectButton(const menu_unit& b, const ButtonCase& c, int width) {
    SCOPED_TRACE(c.label);
    // The stored label is GBK and the literal in the table is UTF-8, so the literal is converted
    // before comparing.
    EXPECT_EQ(labelOf(b), gbk(c.label));
    EXPECT_EQ(b.x, c.x);
    EXPECT_EQ(b.y, c.y);
    EXPECT_EQ(b.width, width);
    EXPECT_EQ(b.height, 15);
    EXPECT_EQ(b.label_size, c.labelSize);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ((Rgb{b.fill_colour[0], b.fill_colour[1], b.fill_colour[2]}), c.fill);
}

TEST(PanelLayout, TextPanelLabelsPlacesAndColours) {
    // Columns are 58 apart, starting at X 550, with two buttons to a column: index 13 is in column
    // 6, so its X is 550 + 6 * 58 = 898, and being odd it has Y 95.
    const ButtonCase cases[] = {
        {0, "字体+", 550, 55, {0.2f, 0.3f, 0.1f}, 36},  {1, "字体-", 550, 95, {0.2f, 0.3f, 0.1f}, 36},
        {2, "颜色+", 608, 55, {0.1f, 0.2f, 0.3f}, 36},  {3, "颜色-", 608, 95, {0.1f, 0.2f, 0.3f}, 30},
        {4, "类型+", 666, 55, {0.3f, 0.1f, 0.2f}, 36},  {5, "类型-", 666, 95, {0.3f, 0.1f, 0.2f}, 36},
        {6, "地址+", 724, 55, {0.3f, 0.1f, 0.2f}, 36},  {7, "地址-", 724, 95, {0.3f, 0.1f, 0.2f}, 36},
        {8, "宽度+", 782, 55, {0.3f, 0.2f, 0.2f}, 36},  {9, "宽度-", 782, 95, {0.3f, 0.2f, 0.2f}, 36},
        {10, "高度+", 840, 55, {0.3f, 0.2f, 0.2f}, 36}, {11, "高度-", 840, 95, {0.3f, 0.2f, 0.2f}, 36},
        {12, "速度+", 898, 55, {0.3f, 0.2f, 0.2f}, 36}, {13, "速度-", 898, 95, {0.3f, 0.2f, 0.2f}, 36},
        {14, "方向+", 956, 55, {0.3f, 0.2f, 0.2f}, 36}, {15, "方向-", 956, 95, {0.3f, 0.2f, 0.2f}, 36},
    };
    const auto model = builtModel();
    for (const auto& text : {model->texts[0], model->texts[429]})
        for (const auto& c : cases) expectButton(text.property_buttons[c.index], c, 28);
}

TEST(PanelLayout, ElementPanelLabelsPlacesAndColours) {
    const ButtonCase cases[] = {
        {0, "大小+", 550, 55, {0.4f, 0.5f, 0.1f}, 36},   {1, "大小-", 550, 95, {0.4f, 0.5f, 0.1f}, 36},
        {2, "颜色+", 608, 55, {0.5f, 0.4f, 0.1f}, 36},   {3, "颜色-", 608, 95, {0.5f, 0.4f, 0.1f}, 30},
        {4, "粗细+", 666, 55, {0.2f, 0.1f, 0.3f}, 36},   {5, "粗细-", 666, 95, {0.2f, 0.1f, 0.3f}, 36},
        {6, "位数+", 724, 55, {0.3f, 0.1f, 0.3f}, 36},   {7, "位数-", 724, 95, {0.3f, 0.1f, 0.3f}, 36},
        {8, "类型+", 782, 55, {0.3f, 0.1f, 0.4f}, 36},   {9, "类型-", 782, 95, {0.3f, 0.1f, 0.4f}, 36},
        {10, "地址+", 840, 55, {0.3f, 0.1f, 0.45f}, 36}, {11, "地址-", 840, 95, {0.3f, 0.1f, 0.45f}, 36},
        {12, "小数+", 898, 55, {0.3f, 0.1f, 0.45f}, 36}, {13, "小数-", 898, 95, {0.3f, 0.1f, 0.45f}, 36},
    };
    const auto model = builtModel();
    // The second record comes from the table group. Building gives it the same labels as record 0;
    // the wording for tables is put in later, by prepareSelectedPanels.
    for (const auto& element : {model->elements[0], model->elements[group::kTables.first + 5]})
        for (const auto& c : cases) expectButton(element.property_buttons[c.index], c, 28);
}

TEST(PanelLayout, MoveButtonsOfBothPanels) {
    const ButtonCase textCases[] = {
        {0, "X+", 420, 55, {0.1f, 0.4f, 0.2f}, 36},
        {1, "X-", 420, 95, {0.1f, 0.4f, 0.2f}, 36},
        {2, "Y+", 470, 55, {0.2f, 0.5f, 0.4f}, 36},
        {3, "Y-", 470, 95, {0.2f, 0.5f, 0.4f}, 36},
    };
    const ButtonCase elementCases[] = {
        {0, "X+", 420, 55, {0.5f, 0.2f, 0.3f}, 36},
        {1, "X-", 420, 95, {0.5f, 0.2f, 0.3f}, 36},
        {2, "Y+", 470, 55, {0.3f, 0.5f, 0.3f}, 36},
        {3, "Y-", 470, 95, {0.3f, 0.5f, 0.3f}, 36},
    };
    const auto model = builtModel();
    for (const auto& c : textCases) expectButton(model->texts[7].move_buttons[c.index], c, 24);
    for (const auto& c : elementCases) expectButton(model->elements[7].move_buttons[c.index], c, 24);
}

TEST(PanelLayout, PlacedFromTheRecordsPanelPosition) {
    string_draw text;
    text.panel_x = 600;
    text.panel_y = 200;
    buildTextPanel(text);
    // Offsets from the panel position are fixed: the last column is 50 + 7 * 58 = 456 right of
    // panel_x, so 1056 here, and the lower row is 5 above panel_y.
    EXPECT_EQ(text.property_buttons[15].x, 600 + 50 + 7 * 58);
    EXPECT_EQ(text.property_buttons[15].y, 195);
    EXPECT_EQ(text.move_buttons[2].x, 570);
    EXPECT_EQ(text.move_buttons[2].y, 155);
}

// ---- Shown buttons and relabelling ----------------------------------------------------

TEST(PanelLayout, TextButtonsByKind) {
    // Counted from index 0, six buttons are the font, colour and type pairs, eight add the address
    // pair, and sixteen add width, height, speed and direction.
    const std::pair<uint8_t, int> cases[] = {{0, 6}, {1, 16}, {2, 8}, {3, 16}, {4, 16}};
    for (const auto& [kind, shown] : cases) {
        string_draw text;
        text.text_kind = kind;
        // The int prints as a number; a uint8_t would go to the stream as a character.
        EXPECT_EQ(shownTextButtons(text), shown) << int{kind};
    }
}

TEST(PanelLayout, ElementButtonsByTypeAndKind) {
    struct Case {
        uint8_t type;
        int kind;
        int shown;
    };
    const Case cases[] = {
        {kDataElement, kind::kRegisterFirst, 14}, {kDataElement, kind::kRegisterLast, 14},
        {kDataElement, 40, 12},                   {kDataElement, kind::kSolarYear, 12},
        {kDataElement, kind::kWeekday, 4},        {kDataElement, kind::kWindDirection, 4},
        {kRectangle, 0, 12},                      {kTable, 0, 12},
        {kRectangle, 300, 12},                    {kDotBlock, 0, 4},
        {kHorizontalLine, 0, 4},                  {kVerticalLine, 0, 4},
        {kCircle, kind::kCircleKind, 4},
    };
    for (const auto& c : cases) {
        Digit_unit element;
        element.type = c.type;
        element.kind = c.kind;
        EXPECT_EQ(shownElementButtons(element), c.shown) << int{c.type} << "/" << c.kind;
    }
}

TEST(PanelLayout, RectangleAndTableLabelsStayInTheirOwnRecords) {
    auto model = builtModel();
    Digit_unit& rectangle = model->elements[group::kRectangles.first];
    Digit_unit& table = model->elements[group::kTables.first];
    Digit_unit& data = model->elements[group::kRegisters.first];
    rectangle.type = kRectangle;
    table.type = kTable;
    data.type = kDataElement;
    data.kind = 41;
    for (Digit_unit* e : {&rectangle, &table, &data}) e->visible = 1;
    rectangle.selected = 1;
    table.selected = 1;
    // The data element is focused but not selected, and the call below still has to prepare it:
    // its buttons_shown is checked too.
    model->focused_element = group::kRegisters.first;
    prepareSelectedPanels(*model);

    const char* rectangleLabels[] = {"宽度+", "宽度-", "高度+", "高度-", "类型+", "类型-", "地址+", "地址-"};
    const char* tableLabels[] = {"行数+", "行数-", "列数+", "列数-", "宽度+", "宽度-", "高度+", "高度-"};
    const char* dataLabels[] = {"粗细+", "粗细-", "位数+", "位数-", "类型+", "类型-", "地址+", "地址-"};
    // Buttons 4 to 11 change meaning with the type: button 4 is width on the rectangle, rows on
    // the table and thickness on the data element.
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(labelOf(rectangle.property_buttons[4 + i]), gbk(rectangleLabels[i]));
        EXPECT_EQ(labelOf(table.property_buttons[4 + i]), gbk(tableLabels[i]));
        EXPECT_EQ(labelOf(data.property_buttons[4 + i]), gbk(dataLabels[i]));
    }
    EXPECT_EQ(rectangle.buttons_shown, 12);
    EXPECT_EQ(table.buttons_shown, 12);
    EXPECT_EQ(data.buttons_shown, 14);
    // A rectangle that was never drawn selected keeps the panel's own labels.
    EXPECT_EQ(labelOf(model->elements[group::kRectangles.first + 1].property_buttons[4]), gbk("粗细+"));
    // Labels stay after the selection ends.
    rectangle.selected = 0;
    prepareSelectedPanels(*model);
    EXPECT_EQ(labelOf(rectangle.property_buttons[4]), gbk("宽度+"));
}

}  // namespace
}  // namespace signdesk::editor
