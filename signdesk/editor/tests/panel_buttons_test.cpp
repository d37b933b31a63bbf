#include "signdesk/editor/panels.h"

#include <gtest/gtest.h>

#include "signdesk/editor/tests/panel_test_support.h"

namespace signdesk::editor {
namespace {

using render::PointF;

using testing::builtModel;

// ---- Face and hit rule -------------------------------------------------------------

TEST(PanelButtons, FaceOfFontUpAtDotScaleTwo) {
    const auto model = builtModel();
    const auto face = buttonFace(model->texts[0].property_buttons[0], 2);
    const std::array<PointF, 4> expected{PointF{548, 65}, PointF{548, 25}, PointF{604, 25}, PointF{604, 65}};
    EXPECT_EQ(face, expected);
}

TEST(PanelButtons, HitRuleIsStrictAndEndsAtTheBaseline) {
    const auto model = builtModel();
    const menu_unit& fontUp = model->texts[0].property_buttons[0];  // X 550, Y 55, 28 x 15
    struct Case {
        int x, y;
        bool hit;
    };
    const Case cases[] = {
        {551, 54, true},   // inside
        {551, 60, false},  // on the face but below the baseline
        {551, 55, false},  // on the baseline itself
        {550, 54, false},  // on the left edge
        {549, 40, false},  // on the face's left strip
        {605, 54, true},   // one dot past the face's right edge
        {606, 54, false},  // X + q * width
        {551, 26, true},
        {551, 25, false},  // Y - q * height
    };
    for (const auto& c : cases)
        EXPECT_EQ(hitsPanelButton(fontUp, 2, c.x, c.y), c.hit) << c.x << "," << c.y;
    // The hit area grows with the dot scale.
    EXPECT_TRUE(hitsPanelButton(fontUp, 3, 600, 15));
    EXPECT_FALSE(hitsPanelButton(fontUp, 2, 600, 15));
}

TEST(PanelButtons, FirstHitAmongAGroup) {
    const auto model = builtModel();
    const auto& buttons = model->texts[0].property_buttons;
    EXPECT_EQ(firstPanelButtonHit(buttons, 2, 551, 54), 0);
    EXPECT_EQ(firstPanelButtonHit(buttons, 2, 551, 94), 1);
    EXPECT_EQ(firstPanelButtonHit(buttons, 2, 957, 94), 15);
    EXPECT_EQ(firstPanelButtonHit(buttons, 2, 551, 60), kNotHovered);
}

}  // namespace
}  // namespace signdesk::editor
