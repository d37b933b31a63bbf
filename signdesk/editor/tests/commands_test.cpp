// The delete, alignment and merge commands.
#include "signdesk/editor/tests/editor_fixture.h"

namespace signdesk::editor::testing {
namespace {

using Commands = EditorTest;

// Compares visibility and height on the screen of each element and text before and after the
// command.
TEST_F(Commands, DeleteWithNothingSelectedOrFocusedChangesNothing) {
    std::vector<std::pair<int, int>> before;
    for (const auto& e : model->elements) before.push_back({e.visible, e.y});
    for (const auto& t : model->texts) before.push_back({t.visible, t.y});
    editor.deleteSelection();
    std::vector<std::pair<int, int>> after;
    for (const auto& e : model->elements) after.push_back({e.visible, e.y});
    for (const auto& t : model->texts) after.push_back({t.visible, t.y});
    EXPECT_EQ(before, after);
}

// Text 6 is found last by the rubber band, so its left edge at 350 is the target. Only X changes:
// text 5 keeps its Y of 250.
TEST_F(Commands, LeftAlignOfTwoTextsUsesTheBoxOfTheLastSelected) {
    placeText(5, 300, 250);
    placeText(6, 350, 290);
    pressDragRelease(290, 240, 420, 330);  // rubber band over both
    ASSERT_TRUE(text(5).selected && text(6).selected);
    press(210, 50);  // "左对齐"
    EXPECT_EQ(editor.state().bars.alignment.pressed, 0);
    release(210, 50);
    EXPECT_EQ(text(5).x, 350);
    EXPECT_EQ(text(6).x, 350);
    EXPECT_EQ(text(5).y, 250);
    EXPECT_EQ(model->focused_text, 5);  // the first selected takes the focus
}

// The button is the index passed to align. Position and size are both listed, so a command that
// changes more than its own value fails.
struct AlignCase {
    int button;
    int x, y, width, height;  // of rectangle 353 afterwards
};

class CommandsAlignment : public EditorTest, public ::testing::WithParamInterface<AlignCase> {};

// Rectangle 354 is the reference at (400, 260), 60 x 40. Button 1 lines up the right edges: 400 +
// 60 - 20 = 440. Button 3 does so for the bottom edges: 260 + 40 - 10 = 290. Buttons 4 and 5 copy
// its width and height.
TEST_P(CommandsAlignment, AppliesToEverySelectedElement) {
    Digit_unit& a = placeElement(group::kRectangles.first, 300, 200);
    a.width = 20;
    a.height = 10;
    a.selected = 1;
    Digit_unit& b = placeElement(group::kRectangles.first + 1, 400, 260);
    b.width = 60;
    b.height = 40;
    b.selected = 1;
    special(special::kF5);  // the selection box: rectangle 354 taken last
    press(410, 270);
    release(410, 270);
    // The expected values hold only if the selection box is that of rectangle 354, so this is
    // checked before aligning.
    ASSERT_EQ(editor.state().selection.x, 400);
    editor.align(GetParam().button);
    EXPECT_EQ(a.x, GetParam().x);
    EXPECT_EQ(a.y, GetParam().y);
    EXPECT_EQ(a.width, GetParam().width);
    EXPECT_EQ(a.height, GetParam().height);
    EXPECT_EQ(model->focused_element, group::kRectangles.first);
}

INSTANTIATE_TEST_SUITE_P(Buttons, CommandsAlignment,
                         ::testing::Values(AlignCase{0, 400, 200, 20, 10}, AlignCase{1, 440, 200, 20, 10},
                                           AlignCase{2, 300, 260, 20, 10}, AlignCase{3, 300, 290, 20, 10},
                                           AlignCase{4, 300, 200, 60, 10}, AlignCase{5, 300, 200, 20, 40}));

// Two different cells are marked, so the merge has something to do and fails only for want of a
// free erase line. The count stays at 50 and cell mode stays on.
TEST_F(Commands, MergeIsRefusedWhenEveryEraseLineIsInUse) {
    Digit_unit& table = placeElement(group::kTables.first, 300, 200);
    table.erase_line_count = 50;
    for (auto& line : table.erase_lines) line.in_use = 1;
    model->focused_element = group::kTables.first;
    table.marked_cell_a[0] = 0;
    table.marked_cell_a[1] = 0;
    table.marked_cell_b[0] = 1;
    table.marked_cell_b[1] = 0;
    special(special::kF8);
    editor.mergeCells();
    EXPECT_EQ(table.erase_line_count, 50);
    EXPECT_TRUE(editor.state().cellMode);
}

// The table is focused but no cell has been marked, so no erase line may be added.
TEST_F(Commands, MergeWithoutMarkedCellsDoesNothing) {
    placeElement(group::kTables.first, 300, 200);
    model->focused_element = group::kTables.first;
    editor.mergeCells();
    EXPECT_EQ(element(group::kTables.first).erase_line_count, 0);
}

}  // namespace
}  // namespace signdesk::editor::testing
