// The fixed bars: their buttons and hit boxes.
#include <gtest/gtest.h>

#include <string>

#include "platform/code_page.h"
#include "signdesk/editor/fixed_bars.h"

namespace signdesk::editor {
namespace {

struct BarCase {
    // A pointer to member lets one table cover the four bars; the test applies it to its own
    // FixedBars object.
    const ButtonBar FixedBars::*bar;
    int index;
    const char* label;
    int x, y, width;
    float r, g, b;
};

// The first two alignment buttons and the two cell buttons have the same places, so a position
// alone does not tell which bar a click belongs to.
TEST(FixedBars, LabelsPlacesSizesAndColours) {
    const FixedBars bars = makeFixedBars();
    const BarCase cases[] = {
        {&FixedBars::canvas, 2, "删除所选", 1030, 90, 48, 0.3f, 0.4f, 0.5f},
        {&FixedBars::file, 2, "保存数据", 1130, 90, 48, 0.3f, 0.4f, 0.1f},
        {&FixedBars::file, 7, "关闭窗口", 1230, 90, 48, 0.5f, 0.1f, 0.1f},
        {&FixedBars::alignment, 0, "左对齐", 200, 55, 32, 0.3f, 0.3f, 0.6f},
        {&FixedBars::alignment, 1, "右对齐", 200, 95, 32, 0.3f, 0.3f, 0.6f},
        {&FixedBars::alignment, 2, "上对齐", 265, 55, 32, 0.3f, 0.3f, 0.6f},
        {&FixedBars::alignment, 3, "下对齐", 265, 95, 32, 0.3f, 0.3f, 0.6f},
        {&FixedBars::alignment, 4, "等长度", 330, 55, 32, 0.3f, 0.3f, 0.6f},
        {&FixedBars::alignment, 5, "等高度", 330, 95, 32, 0.3f, 0.3f, 0.6f},
        {&FixedBars::cell, 0, "合并", 200, 55, 32, 0.3f, 0.3f, 0.6f},
        {&FixedBars::cell, 1, "拆分", 200, 95, 32, 0.3f, 0.3f, 0.6f},
    };
    for (const BarCase& c : cases) {
        const ButtonBar& bar = bars.*(c.bar);
        const menu_unit& b = bar.buttons[static_cast<size_t>(c.index)];
        SCOPED_TRACE(c.label);
        EXPECT_TRUE(bar.used[static_cast<size_t>(c.index)]);
        // Labels are held in GBK while this table is UTF-8. A failed conversion becomes "?" and
        // shows up as a mismatch.
        EXPECT_EQ(platform::gbkToUtf8(b.label).value_or("?"), c.label);
        EXPECT_EQ(b.x, c.x);
        EXPECT_EQ(b.y, c.y);
        EXPECT_EQ(b.width, c.width);
        EXPECT_EQ(b.height, 15);
        EXPECT_FLOAT_EQ(b.fill_colour[0], c.r);
        EXPECT_FLOAT_EQ(b.fill_colour[1], c.g);
        EXPECT_FLOAT_EQ(b.fill_colour[2], c.b);
    }
    // A new bar starts idle: nothing pressed, nothing hovered.
    for (const ButtonBar* bar : {&bars.canvas, &bars.file, &bars.alignment, &bars.cell}) {
        EXPECT_EQ(bar->pressed, kNoButton);
        EXPECT_FALSE(bar->pressedFlag);
        EXPECT_EQ(bar->hovered, kNoButton);
    }
    // Unlisted buttons have no function.
    EXPECT_EQ(bars.file.hit(40, 60, 2), -1);
}

// A point and whether it should land on the save button.
struct HitCase {
    int x, y;
    bool hit;
};

class FixedBarsHitBox : public ::testing::TestWithParam<HitCase> {};

TEST_P(FixedBarsHitBox, FaceOfTheSaveButtonAtScaleTwo) {
    // X - 2 < x < X + 47 * 2 and Y - 30 < y < Y + 5 * 2 for (1130, 90), 48 x 15.
    const FixedBars bars = makeFixedBars();
    // Comparing with kSave makes a miss and a hit on another button count alike as false.
    EXPECT_EQ(bars.file.hit(GetParam().x, GetParam().y, 2) == bar::kSave, GetParam().hit);
}

// Points come in pairs one pixel apart across each edge. The bounds are exclusive: X runs from
// 1128 to 1224 (1130 + 94) and Y from 60 to 100 (90 + 10), so 1129 and 1223 hit while 1128 and
// 1224 miss.
INSTANTIATE_TEST_SUITE_P(Edges, FixedBarsHitBox,
                         ::testing::Values(HitCase{1129, 80, true}, HitCase{1128, 80, false}, HitCase{1223, 80, true},
                                           HitCase{1224, 80, false}, HitCase{1150, 61, true}, HitCase{1150, 60, false},
                                           HitCase{1150, 99, true}, HitCase{1150, 100, false}));

}  // namespace
}  // namespace signdesk::editor
