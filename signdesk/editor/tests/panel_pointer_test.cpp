/*
 * Drives the focused text panel and the focused element panel with pointer positions and a
 * release, and checks the hover and press fields left in the records. One hover call looks at both
 * panels, so a single point can hit a button in each. The focus indices choose the records and
 * must be set before the call.
 */
#include "signdesk/editor/panels.h"

#include <gtest/gtest.h>

#include "signdesk/editor/tests/panel_test_support.h"

namespace signdesk::editor {
namespace {

using testing::builtModel;

// ---- Hover and release -------------------------------------------------------------------

TEST(PanelPointer, HoverFollowsThePointerOnTheFocusedPanelsOnly) {
    auto model = builtModel();
    model->focused_text = 3;
    model->focused_element = 5;
    hoverPanels(*model, 551, 54);  // "字体+" / "大小+"
    EXPECT_EQ(model->texts[3].property_hovered, 0);
    EXPECT_EQ(model->elements[5].property_hovered, 0);
    EXPECT_EQ(model->texts[3].move_hovered, kNotHovered);
    EXPECT_EQ(model->texts[4].property_hovered, kNoButton);  // not focused: untouched
    // Button 13 starts at X 898 with its baseline at Y 95, so this point lies just inside its
    // lower left corner.
    hoverPanels(*model, 899, 94);  // "速度-" / "小数-", hovered even where not shown
    EXPECT_EQ(model->texts[3].property_hovered, 13);
    EXPECT_EQ(model->elements[5].property_hovered, 13);
    hoverPanels(*model, 471, 54);  // "Y+"
    EXPECT_EQ(model->texts[3].move_hovered, 2);
    EXPECT_EQ(model->elements[5].move_hovered, 2);
    EXPECT_EQ(model->texts[3].property_hovered, kNotHovered);
    hoverPanels(*model, 10, 10);
    EXPECT_EQ(model->elements[5].move_hovered, kNotHovered);
}

TEST(PanelPointer, NoFocusNoHover) {
    auto model = builtModel();
    model->focused_text = 429;  // 429 counts as none
    model->focused_element = 599;
    hoverPanels(*model, 551, 54);
    // The point would hit button 0 of a focused panel, so the unchanged field shows that this
    // record was not scanned.
    EXPECT_EQ(model->texts[429].property_hovered, kNoButton);
    EXPECT_EQ(focusedText(*model), nullptr);
    EXPECT_EQ(focusedElement(*model), nullptr);
}

TEST(PanelPointer, ReleaseClearsThePressedFlagsOfTheFocusedPanels) {
    auto model = builtModel();
    model->focused_text = 1;
    model->focused_element = 2;
    for (auto* flag : {&model->texts[1].property_pressed_flag, &model->texts[1].move_pressed_flag,
                       &model->elements[2].property_pressed_flag, &model->elements[2].move_pressed_flag})
        *flag = 1;
    model->texts[1].property_pressed = 3;
    releasePanels(*model);
    EXPECT_EQ(model->texts[1].property_pressed_flag, 0);
    EXPECT_EQ(model->texts[1].move_pressed_flag, 0);
    EXPECT_EQ(model->elements[2].property_pressed_flag, 0);
    EXPECT_EQ(model->elements[2].move_pressed_flag, 0);
    // Release drops the flags but keeps the index of the button last pressed.
    EXPECT_EQ(model->texts[1].property_pressed, 3);
}

}  // namespace
}  // namespace signdesk::editor
