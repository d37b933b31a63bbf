// Dragging with the left button held: moves with the 20-pixel floor, resize
// floors, the rubber band, the date and time rows, tables and the window.
#include "signdesk/editor/tests/editor_fixture.h"

namespace signdesk::editor::testing {
namespace {

using Drag = EditorTest;

// Where the pointer is dragged to, and where the rectangle's corner must be afterwards.
struct FloorCase {
    int toX, toY;
    int expectedX, expectedY;
};

class DragFloor : public EditorTest, public ::testing::WithParamInterface<FloorCase> {};

// The corner follows at pointer minus 10. Pointer X 31 puts it at 21, which is applied; 30 would
// put it at 20, which is refused. A refusal covers both axes: dragging to (400, 30) fails on Y
// alone, yet X stays at 300 too.
TEST_P(DragFloor, ACornerAtTwentyOrLessStaysWhereItWas) {
    Digit_unit& rect = placeElement(group::kRectangles.first, 300, 200);
    rect.width = 60;
    rect.height = 40;
    hoverAt(310, 210);
    press(310, 210);  // grabbed 10 pixels right of and below the corner
    dragTo(GetParam().toX, GetParam().toY);
    EXPECT_EQ(rect.x, GetParam().expectedX);
    EXPECT_EQ(rect.y, GetParam().expectedY);
}

INSTANTIATE_TEST_SUITE_P(Moves, DragFloor,
                         ::testing::Values(FloorCase{400, 300, 390, 290}, FloorCase{31, 300, 21, 290},
                                           FloorCase{30, 300, 300, 200}, FloorCase{400, 30, 300, 200}));

TEST_F(Drag, RectangleResizesByItsCornersDownToFivePixels) {
    Digit_unit& rect = placeElement(group::kRectangles.first, 300, 200);
    rect.width = 60;
    rect.height = 40;
    press(310, 210);  // focus it
    release(310, 210);

    // The top-left corner moves the corner and keeps the far edges.
    hoverAt(301, 201);
    // The corner moves 10 pixels left and up while the right edge stays at 360 and the bottom edge
    // at 240, so the size grows from 60 x 40 to 70 x 50.
    press(301, 201);
    ASSERT_EQ(editor.state().pointer.handle, kTopLeft);
    dragTo(291, 191);
    release(291, 191);
    EXPECT_EQ(rect.x, 290);
    EXPECT_EQ(rect.y, 190);
    EXPECT_EQ(rect.width, 70);
    EXPECT_EQ(rect.height, 50);

    hoverAt(359, 239);
    press(359, 239);
    ASSERT_EQ(editor.state().pointer.handle, kBottomRight);
    // Moving one pixel at a time takes the size through each value on the way down, so it comes to
    // rest at exactly 5. The pointer goes far past that point, and the top-left corner must not be
    // pushed along.
    for (int x = 358; x >= 270; --x) dragTo(x, 239);
    for (int y = 238; y >= 170; --y) dragTo(270, y);
    release(270, 170);
    EXPECT_EQ(rect.width, 5);
    EXPECT_EQ(rect.height, 5);
    EXPECT_EQ(rect.x, 290);
    EXPECT_EQ(rect.y, 190);
}

// The pointer moves 20 pixels right and 20 down, but only the width takes it up: 50 becomes 70 and
// the height stays 8.
TEST_F(Drag, HorizontalLinesOnlyChangeTheirLength) {
    Digit_unit& line = placeElement(group::kHorizontalLines.first, 300, 200);
    line.width = 50;
    line.height = 8;
    press(310, 204);
    release(310, 204);
    hoverAt(349, 207);
    press(349, 207);
    ASSERT_EQ(editor.state().pointer.handle, kBottomRight);
    dragTo(369, 227);
    EXPECT_EQ(line.width, 70);
    EXPECT_EQ(line.height, 8);
    EXPECT_EQ(line.y, 200);
}

// The far corner is taken at (399, 289), just inside the box, and moved by 20 and 10 pixels, which
// is added to the box size.
TEST_F(Drag, ScrollingTextBoxResizes) {
    string_draw& t = placeText(5, 300, 250);
    t.text_kind = kScrollingConstant;
    t.box_width = 100;
    t.box_height = 40;
    press(310, 260);
    release(310, 260);
    hoverAt(399, 289);
    press(399, 289);
    dragTo(419, 299);
    EXPECT_EQ(t.box_width, 120);
    EXPECT_EQ(t.box_height, 50);
}

// Erase lines are stored as the table's corner minus the position, so a line at X 340 in a table
// at 300 has x1 = -40. When a border moves right, these values therefore become smaller.
TEST_F(Drag, TableColumnBorderMovesWithItsEraseLines) {
    Digit_unit& table = placeElement(group::kTables.first, 300, 200);
    table.row_heights[1] = 30;
    // An erase line at the right border of cell (1, 1) and one of column 0.
    table.erase_lines[0] = {1, 300 - 340, 200 - 212, 300 - 340, 200 - 238, 1, 1};
    table.erase_lines[1] = {1, 300 - 320, 200 - 202, 300 - 320, 200 - 208, 0, 0};
    table.erase_line_count = 2;
    // The click marks the cell first; the drags that follow take hold of this cell's borders.
    press(335, 220);  // cell (1, 1): X 320..340, Y 210..240
    release(335, 220);
    ASSERT_EQ(table.marked_cell_a[0], 1);
    hoverAt(339, 225);
    press(339, 225);
    ASSERT_EQ(editor.state().pointer.handle, kRight);
    // Six pixels to the right: the column grows from 20 to 26 and the line on its border moves
    // from 340 to 346.
    dragTo(345, 225);
    release(345, 225);
    EXPECT_EQ(table.column_widths[1], 26);
    EXPECT_EQ(table.erase_lines[0].x1, 300 - 346);
    EXPECT_EQ(table.erase_lines[0].x2, 300 - 346);
    EXPECT_EQ(table.erase_lines[1].x1, 300 - 320);  // left of the moved border

    // The bottom border of row 1: lines of that row stretch at their lower end.
    hoverAt(330, 239);
    press(330, 239);
    ASSERT_EQ(editor.state().pointer.handle, kBottom);
    // Ten pixels down: the row grows from 30 to 40 and the line's lower end moves from 238 to 248,
    // while its upper end stays at 212.
    dragTo(330, 249);
    EXPECT_EQ(table.row_heights[1], 40);
    EXPECT_EQ(table.erase_lines[0].y1, 200 - 212);
    EXPECT_EQ(table.erase_lines[0].y2, 200 - 248);
}

TEST_F(Drag, TableCellsNeverShrinkToFourPixels) {
    Digit_unit& table = placeElement(group::kTables.first, 300, 200);
    table.row_heights[1] = 30;
    press(335, 220);
    release(335, 220);
    hoverAt(339, 225);
    press(339, 225);
    dragTo(324, 225);  // 20 - 15 = 5: applied
    EXPECT_EQ(table.column_widths[1], 5);
    // A refused step keeps the last width applied, 5, and does not return to the 20 from before
    // the drag.
    dragTo(323, 225);  // 4: refused
    EXPECT_EQ(table.column_widths[1], 5);
}

// One rubber band by its start and end points; the name becomes the suffix of the test.
struct BandCase {
    const char* name;
    int fromX, fromY, toX, toY;
};

class DragRubberBand : public EditorTest, public ::testing::WithParamInterface<BandCase> {};

// The three bands cover about the same area from different starting corners, so the result must
// not depend on the direction of the drag.
TEST_P(DragRubberBand, SelectsWhatLiesInside) {
    const BandCase& c = GetParam();
    placeText(5, 300, 250);
    placeText(6, 350, 260);
    text(7).x = 320;  // hidden: a future prototype, never selected
    text(7).y = 255;
    placeText(8, 500, 250);  // outside
    Digit_unit& rect = placeElement(group::kRectangles.first, 310, 280);
    rect.width = 20;
    rect.height = 10;
    pressDragRelease(c.fromX, c.fromY, c.toX, c.toY);
    EXPECT_TRUE(text(5).selected);
    EXPECT_TRUE(text(6).selected);
    EXPECT_TRUE(element(group::kRectangles.first).selected);
    EXPECT_FALSE(text(7).selected);
    EXPECT_FALSE(text(8).selected);
    // The selection box is that of the last one found: texts come after elements.
    EXPECT_EQ(editor.state().selection.x, 350);
    EXPECT_EQ(editor.state().selection.y, 260);
    // The stored band starts at its top-left corner even when the drag began at the bottom right.
    EXPECT_EQ(model->rubber_band.x, 290);
    EXPECT_EQ(model->rubber_band.y, 240);
}

INSTANTIATE_TEST_SUITE_P(Selection, DragRubberBand,
                         ::testing::Values(BandCase{"left_to_right", 290, 240, 420, 320},
                                           BandCase{"right_to_left", 420, 320, 290, 240},
                                           BandCase{"bottom_left_to_top_right", 290, 320, 420, 240}),
                         [](const auto& param) { return std::string(param.param.name); });

// The year is grabbed 5 pixels inside its corner and lands at (300, 250). With label size 12 the
// gap is (12 + 2) * 2 = 28, so the month starts at 300 + 64 + 28 = 392.
TEST_F(Drag, DateRowFollowsItsYearWithGapsOfTheLabelSize) {
    pressDragRelease(85, 170, 305, 255);
    const Digit_unit &year = element(0), &month = element(3), &day = element(6);
    ASSERT_EQ(year.x, 300);
    ASSERT_EQ(year.y, 250);
    EXPECT_EQ(year.label_size, 12);
    EXPECT_EQ(year.width, 64);  // (4 + 2 + 2) * 2 pixels a digit, 4 digits
    EXPECT_EQ(month.x, year.x + year.width + 28);
    EXPECT_EQ(day.x, month.x + month.width + 28);
    EXPECT_EQ(month.y, 250);
    EXPECT_EQ(day.y, 250);
}

// The grab is at (2, 5) inside the minute, so its X ends at 405 - 2 = 403. Only the second is laid
// out again from there.
TEST_F(Drag, TimeRowFollowsAMovedMinuteOnlyToTheRight) {
    pressDragRelease(140, 320, 405, 255);  // minute prototype at (138, 315)
    const Digit_unit &hour = element(12), &minute = element(15), &second = element(18);
    EXPECT_EQ(minute.x, 403);
    EXPECT_EQ(second.x, minute.x + minute.width + 28);
    EXPECT_EQ(second.y, minute.y);
    EXPECT_EQ(hour.x, 90);  // the leader stays
}

TEST_F(Drag, MultiSelectionMovesTogether) {
    placeText(5, 300, 250);
    Digit_unit& rect = placeElement(group::kRectangles.first, 400, 200);
    rect.width = 60;
    rect.height = 40;
    // The key is sent again before the second press, so that the rectangle joins the text in the
    // selection.
    special(special::kF5);
    press(305, 255);
    release(305, 255);
    special(special::kF5);
    press(410, 210);
    // The steps of (10, 20) and (10, 10) must add up to (20, 30). Applying the whole distance
    // again at each step would move the items too far.
    dragTo(420, 230);
    dragTo(430, 240);
    release(430, 240);
    EXPECT_EQ(rect.x, 420);
    EXPECT_EQ(rect.y, 230);
    EXPECT_EQ(text(5).x, 320);
    EXPECT_EQ(text(5).y, 280);
}

// The rectangle moves as the focused item and the text as part of the selection, both by (5, 10).
// An X of 405 also shows that the rectangle was not shifted twice.
TEST_F(Drag, FocusedItemDragCarriesTheRestOfTheSelection) {
    placeText(5, 300, 250).selected = 1;
    Digit_unit& rect = placeElement(group::kRectangles.first, 400, 200);
    rect.width = 60;
    rect.height = 40;
    press(410, 210);  // focuses the rectangle; the text stays selected
    dragTo(415, 220);
    EXPECT_EQ(rect.x, 405);
    EXPECT_EQ(text(5).x, 305);
    EXPECT_EQ(text(5).y, 260);
}

// The distance has to come from the desktop cursor, because the pointer stays at (700, 100) within
// a window that follows it. Each step of (10, 5) moves the window on from its last position.
TEST_F(Drag, TopStripMovesTheWindowWithoutAJump) {
    press(700, 100);
    ASSERT_FALSE(editor.state().rubberBand.active);
    port.cursor.x += 10;
    port.cursor.y += 5;
    editor.drag(700, 100);  // the window follows, so the pointer stays put in it
    port.cursor.x += 10;
    port.cursor.y += 5;
    editor.drag(700, 100);
    ASSERT_EQ(port.moves.size(), 2u);
    EXPECT_EQ(port.moves[0], (DesktopPoint{-247, -108}));
    EXPECT_EQ(port.moves[1], (DesktopPoint{-237, -103}));
}

// The move starts from the position the port holds at the press, (0, 0), and not from an earlier
// one.
TEST_F(Drag, AWindowMovedByAnotherProgramDoesNotJumpBack) {
    port.position = DesktopPoint{0, 0};
    press(700, 100);
    port.cursor.x += 10;
    port.cursor.y += 5;
    editor.drag(700, 100);
    ASSERT_EQ(port.moves.size(), 1u);
    EXPECT_EQ(port.moves[0], (DesktopPoint{10, 5}));
}

TEST_F(Drag, APressOnAnItemNeverMovesTheWindow) {
    press(140, 370);  // text prototype, inside the top strip's X but below it
    dragTo(140, 150);
    press(1140, 85);  // the save button, in the top strip
    dragTo(1150, 95);
    EXPECT_TRUE(port.moves.empty());
}

// Same edge and same travel as in the resize test below, but with the right button, so the window
// must neither move nor change size.
TEST_F(Drag, MotionWithTheRightButtonHeldDragsNothing) {
    hoverAt(2913, 500);  // on the window's right edge
    pointAt(2913, 500);
    editor.mouse(kRightButton, kPress, 2913, 500);
    port.cursor.x += 20;
    editor.drag(2933, 500);
    EXPECT_TRUE(port.reshapes.empty());
    EXPECT_TRUE(port.moves.empty());
}

// The cursor travels 20 pixels on the desktop, and both the requested width and the stored outer
// width grow by that much.
TEST_F(Drag, WindowResizesByItsRightEdge) {
    hoverAt(2913, 500);
    press(2913, 500);
    ASSERT_EQ(editor.state().pointer.handle, kRight);
    port.cursor.x += 20;
    editor.drag(2933, 500);
    ASSERT_FALSE(port.reshapes.empty());
    EXPECT_EQ(port.reshapes.back(), (std::pair<int, int>{2900 + 20, 1790 + 1}));
    EXPECT_EQ(editor.state().window.outerWidth, 2916 + 20);
}

}  // namespace
}  // namespace signdesk::editor::testing
