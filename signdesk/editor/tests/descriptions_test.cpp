/*
 * Checks the descriptions of texts and elements, the position readout on the sign, and the drawing
 * of both. The first tests compare strings: expected texts are written in UTF-8 and turned into
 * GBK, the encoding the descriptions come in. The drawing tests record what is painted on a canvas
 * and compare it with the glyph quads of the expected text, which ties them to the strings checked
 * before.
 */
#include "signdesk/editor/descriptions.h"

#include <gtest/gtest.h>

#include <memory>

#include "signdesk/editor/tests/panel_test_support.h"
#include "signdesk/editor/panels.h"

namespace signdesk::editor {
namespace {

using render::RecordedTexturedQuad;
using render::RecordingCanvas;
using testing::gbk;

// At dot scale 2 the box of 128 x 32 pixels reads as 64 x 16. Data id 41 reads as 4x40042, since
// ids count from 40001.
string_draw textOf(uint8_t kind, uint8_t direction) {
    string_draw t;
    t.text_kind = kind;
    t.direction = direction;
    t.font_size = 16;
    t.box_width = 128;
    t.box_height = 32;
    t.speed_term = 8;
    t.data_id = 41;
    return t;
}

// Kinds 0 and 2 are static, so even directions 9 and 7 give a text. Kinds 1 and 3 scroll and name
// their direction, so beyond direction 4 they have no description. Kind 4 has none at all.
TEST(Descriptions, EveryKindAndDirection) {
    struct Case {
        uint8_t kind, direction;
        const char* expected;  // nullptr: none
    };
    const Case cases[] = {
        {0, 0, "静态常显,字号=16"},
        {0, 9, "静态常显,字号=16"},
        {1, 0, "滚动常显字,字号16,宽64,高16,速度8,方向:左移"},
        {1, 1, "滚动常显字,字号16,宽64,高16,速度8,方向:右移"},
        {1, 2, "滚动常显字,字号16,宽64,高16,速度8,方向:上移"},
        {1, 3, "滚动常显字,字号16,宽64,高16,速度8,方向:下移"},
        {1, 4, "滚动常显字,字号16,宽64,高16,速度8,方向:换页"},
        {1, 5, nullptr},
        {2, 7, "静态可控字:4x40042,字号=16"},
        {3, 0, "滚动可控字:4x40042,字号16,宽64,高16,速度8,方向:左移"},
        {3, 1, "滚动可控字:4x40042,字号16,宽64,高16,速度8,方向:右移"},
        {3, 2, "滚动可控字:4x40042,字号16,宽64,高16,速度8,方向:上移"},
        {3, 3, "滚动可控字:4x40042,字号16,宽64,高16,速度8,方向:下移"},
        {3, 4, "滚动可控字:4x40042,字号16,宽64,高16,速度8,方向:换页"},
        {3, 255, nullptr},
        {4, 0, nullptr},
    };
    for (const auto& c : cases) {
        const auto description = textDescription(textOf(c.kind, c.direction), 2);
        if (c.expected) {
            // Asserted rather than expected, because the next line reads the value. The kind and
            // direction are printed to tell which case failed.
            ASSERT_TRUE(description) << int{c.kind} << "/" << int{c.direction};
            EXPECT_EQ(*description, gbk(c.expected));
        } else {
            EXPECT_FALSE(description) << int{c.kind} << "/" << int{c.direction};
        }
    }
}

TEST(Descriptions, Examples) {
    // A scrolling text of font size 16, box 128 x 32, speed term 8, to the right.
    EXPECT_EQ(textDescription(textOf(1, 1), 2), gbk("滚动常显字,字号16,宽64,高16,速度8,方向:右移"));
    // A controllable static text with data id 0 at font size 12.
    string_draw controllable;
    // The font size is not set here, so the 12 in the expected text is the default of a new text
    // item.
    controllable.text_kind = kStaticControllable;
    controllable.data_id = 0;
    EXPECT_EQ(textDescription(controllable, 2), gbk("静态可控字:4x40001,字号=12"));
    // The last data id still has four digits after "4x4".
    controllable.data_id = 255;
    // 40001 + 255 = 40256.
    EXPECT_EQ(textDescription(controllable, 2), gbk("静态可控字:4x40256,字号=12"));
    // Box sizes are shown in dots of the current scale.
    EXPECT_EQ(textDescription(textOf(1, 0), 4), gbk("滚动常显字,字号16,宽32,高8,速度8,方向:左移"));
}

// For a data element the numeric type picks the last part of the text, and values outside 0 to 7
// give no description. The weekday leaves that part out. Rectangles, tables and circles show their
// size and colour instead, so a table with numeric type 9 is still described.
TEST(Descriptions, ByTypeKindAndNumericType) {
    struct Case {
        uint8_t type;
        int kind;
        int numericType;
        const char* expected;
    };
    const Case cases[] = {
        {kDataElement, kind::kWeekday, 3, "大小=4,颜色=2"},
        {kDataElement, 41, 0, "大小=4,颜色=2，粗细=1,位数=2,类型=无符号16位整数"},
        {kDataElement, 41, 1, "大小=4,颜色=2，粗细=1,位数=2,类型=单精度小数"},
        {kDataElement, 41, 2, "大小=4,颜色=2，粗细=1,位数=2,类型=有符号整数"},
        {kDataElement, 41, 3, "大小=4,颜色=2，粗细=1,位数=2,类型=负单精度小数"},
        {kDataElement, 41, 4, "大小=4,颜色=2，粗细=1,位数=2,类型=单精度小数(反序)"},
        {kDataElement, 41, 5, "大小=4,颜色=2，粗细=1,位数=2,类型=无符号32位整数"},
        {kDataElement, 41, 6, "大小=4,颜色=2，粗细=1,位数=2,类型=负32位整数"},
        {kDataElement, 41, 7, "大小=4,颜色=2，粗细=1,位数=2,类型=tan(x)运算数"},
        {kDataElement, kind::kWindDirection, 0, "大小=4,颜色=2，粗细=1,位数=2,类型=无符号16位整数"},
        {kDataElement, 41, 8, nullptr},
        {kDataElement, 41, -1, nullptr},
        {kRectangle, 0, 0, "宽度=20,高度=10，颜色=2"},
        {kTable, 0, 9, "宽度=20,高度=10，颜色=2"},
        {kCircle, kind::kCircleKind, 0, "宽度=20,高度=10，颜色=2"},
    };
    for (const auto& c : cases) {
        // Digit size, stroke and number of digits keep their defaults, which the expected texts
        // show as 4, 1 and 2. The size of 40 x 20 pixels reads as 20 x 10 at dot scale 2.
        Digit_unit e;
        e.type = c.type;
        e.kind = c.kind;
        e.numeric_type = c.numericType;
        e.colour = 2;
        e.width = 40;
        e.height = 20;
        const auto description = elementDescription(e, 2);
        if (c.expected) {
            ASSERT_TRUE(description) << int{c.type} << "/" << c.kind << "/" << c.numericType;
            EXPECT_EQ(*description, gbk(c.expected));
        } else {
            EXPECT_FALSE(description) << int{c.type} << "/" << c.kind << "/" << c.numericType;
        }
    }
}

TEST(Descriptions, FullWidthCommasAreKept) {
    Digit_unit rectangle;
    rectangle.type = kRectangle;
    const std::string text = elementDescription(rectangle, 2).value();
    EXPECT_NE(text.find(gbk("，")), std::string::npos);
    // The first and the last match being the same proves that there is just one.
    EXPECT_EQ(text.find(gbk("，")), text.rfind(gbk("，")));  // one full-width, one plain comma
    // A byte search is enough: the plain comma is 0x2C, and the second byte of a GBK character is
    // never below 0x40.
    EXPECT_NE(text.find(','), std::string::npos);
}

// Points on the border count as outside on all four sides. Inside, the pixel distance from the
// origin is divided by the dot scale and rounded down: (392, 208) is 127 and 63 pixels away and
// gives x=63,y=31, while (266, 146) is one pixel away and gives 0 for both.
TEST(Descriptions, OnlyStrictlyInsideTheSign) {
    auto model = std::make_unique<ScreenModel>();
    model->modules[0].width = 64;   // 265 .. 393 at dot scale 2
    model->modules[0].height = 32;  // 145 .. 209
    struct Case {
        int x, y;
        const char* expected;
    };
    const Case cases[] = {
        {kCanvasOriginX, kCanvasOriginY, nullptr},  // the canvas origin itself
        {kCanvasOriginX, 200, nullptr},
        {300, kCanvasOriginY, nullptr},
        {267, 149, "x=1,y=2"},
        {266, 146, "x=0,y=0"},
        {392, 208, "x=63,y=31"},
        {393, 200, nullptr},
        {300, 209, nullptr},
        {135, 365, nullptr},  // the toolbox
    };
    for (const auto& c : cases) {
        const auto readout = positionReadout(*model, c.x, c.y);
        // The yes-or-no check and the readout must agree for each point, so both are tested
        // against the same expectation.
        EXPECT_EQ(cornerOnSign(*model, c.x, c.y), c.expected != nullptr) << c.x << "," << c.y;
        if (c.expected)
            EXPECT_EQ(readout, std::optional<std::string>(c.expected)) << c.x << "," << c.y;
        else
            EXPECT_FALSE(readout) << c.x << "," << c.y;
    }
}

class DescriptionsDrawing : public testing::WithUiPainter {};

TEST_F(DescriptionsDrawing, TextDescriptionInYellowAboveTheSign) {
    auto model = std::make_unique<ScreenModel>();
    string_draw text = textOf(1, 1);
    text.panel_x = 500;
    text.panel_y = 100;
    RecordingCanvas canvas;
    drawTextDescription(canvas, *ui, *model, text);
    const auto expected =
        glyphQuads("滚动常显字,字号16,宽64,高16,速度8,方向:右移", 30, 550, 120, 450, 25, {1, 1, 0});
    const auto drawn = canvas.opsOf<RecordedTexturedQuad>();
    // The equal count and the matching run together show that the description was drawn and no
    // other textured quad with it.
    ASSERT_EQ(drawn.size(), expected.size());
    EXPECT_TRUE(testing::containsRun(drawn, expected));
}

TEST_F(DescriptionsDrawing, ElementDescriptionInWhiteAndNothingWithoutOne) {
    auto model = std::make_unique<ScreenModel>();
    Digit_unit rectangle;
    rectangle.type = kRectangle;
    rectangle.width = 40;
    rectangle.height = 20;
    rectangle.colour = 2;
    RecordingCanvas canvas;
    drawElementDescription(canvas, *ui, *model, rectangle);
    const auto expected = glyphQuads("宽度=20,高度=10，颜色=2", 36, 550, 120, 450, 25, {1, 1, 1});
    EXPECT_EQ(canvas.opsOf<RecordedTexturedQuad>().size(), expected.size());
    EXPECT_TRUE(testing::containsRun(canvas.opsOf<RecordedTexturedQuad>(), expected));

    // Numeric type 8 has no description, so nothing may reach the canvas, not even an operation
    // without glyphs.
    Digit_unit odd;
    odd.numeric_type = 8;
    RecordingCanvas none;
    drawElementDescription(none, *ui, *model, odd);
    EXPECT_TRUE(none.ops().empty());
}

// The return value tells whether a readout was drawn. Point (267, 149) is 2 and 4 pixels from the
// origin, hence x=1,y=2. The origin itself lies on the border, so the call returns false and
// leaves the canvas empty.
TEST_F(DescriptionsDrawing, ReadoutDrawnOnlyOnTheSign) {
    auto model = std::make_unique<ScreenModel>();
    RecordingCanvas canvas;
    EXPECT_TRUE(drawPositionReadout(canvas, ui.get(), *model, 267, 149, 500, 100, {1, 1, 0}));
    const auto expected = glyphQuads("x=1,y=2", 36, 420, 120, 400, 25, {1, 1, 0});
    EXPECT_EQ(canvas.opsOf<RecordedTexturedQuad>().size(), expected.size());
    EXPECT_TRUE(testing::containsRun(canvas.opsOf<RecordedTexturedQuad>(), expected));
    RecordingCanvas atOrigin;
    EXPECT_FALSE(drawPositionReadout(atOrigin, ui.get(), *model, kCanvasOriginX, kCanvasOriginY, 500, 100, {1, 1, 0}));
    EXPECT_TRUE(atOrigin.ops().empty());
}

}  // namespace
}  // namespace signdesk::editor
