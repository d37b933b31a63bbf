// Pointer presses, releases and hover on the editor: picking, focus,
// prototypes, panels, bars and the start of the rubber band.
#include "signdesk/editor/tests/editor_fixture.h"
#include "signdesk/editor/panel_actions.h"

namespace signdesk::editor::testing {
namespace {

using PointerPress = EditorTest;

// The grab point is 5 pixels right of and below the text's corner, and the drag keeps that offset:
// 400 - 5 = 395 and 250 - 5 = 245. Text 1 must appear where text 0 stood, so that the toolbox
// still offers a prototype.
TEST_F(PointerPress, TextPrototypeLeavesANewPrototypeAndDragsOntoTheSign) {
    ASSERT_EQ(text(0).x, 135);  // dot scale 2
    ASSERT_EQ(text(0).y, 365);
    ASSERT_FALSE(text(1).visible);
    pressDragRelease(140, 370, 400, 250);
    EXPECT_EQ(model->focused_text, 0);
    EXPECT_TRUE(text(1).visible);
    EXPECT_EQ(text(1).x, 135);
    EXPECT_EQ(text(1).y, 365);
    EXPECT_EQ(text(0).x, 395);
    EXPECT_EQ(text(0).y, 245);
}

// One picking case: two overlapping rectangles and the index that must get the focus. The name
// becomes the test's suffix, so it may hold only letters, digits and underscores.
struct NestedCase {
    const char* name;
    int firstX, firstY, firstW, firstH;    // rectangle 353
    int secondX, secondY, secondW, secondH;  // rectangle 354
    int expected;
};

class PointerPressNested : public EditorTest, public ::testing::WithParamInterface<NestedCase> {};

TEST_P(PointerPressNested, TheInnermostWins) {
    const NestedCase& c = GetParam();
    // Both rectangles are set by hand in the model, so the outcome depends on their geometry and
    // index order alone.
    Digit_unit& a = placeElement(group::kRectangles.first, c.firstX, c.firstY);
    a.width = c.firstW;
    a.height = c.firstH;
    Digit_unit& b = placeElement(group::kRectangles.first + 1, c.secondX, c.secondY);
    b.width = c.secondW;
    b.height = c.secondH;
    // The point (330, 210) lies inside both rectangles in each of the three cases, so the pick has
    // to choose between two hits.
    press(330, 210);
    EXPECT_EQ(model->focused_element, c.expected);
}

// The first two cases swap the same pair of rectangles, which rules out a pick by index order. In
// the third neither contains the other: 353 covers X 300..360 and Y 180..240, 354 covers X
// 310..370 and Y 150..250, and 354 must win.
INSTANTIATE_TEST_SUITE_P(Picking, PointerPressNested,
                         ::testing::Values(NestedCase{"inner_first", 320, 200, 40, 30, 300, 180, 100, 80, 353},
                                           NestedCase{"outer_first", 300, 180, 100, 80, 320, 200, 40, 30, 354},
                                           NestedCase{"side_by_side_overlap", 300, 180, 60, 60, 310, 150, 60, 100, 354}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(PointerPress, CirclesAreHitByTheirOwnRule) {
    // Prototype circle 123 at (110, 669), width 40, height 20: hit for
    // 110 - 40*2 < x < 110 + 40 and 669 - 20 < y < 669 + 20.
    press(35, 670);
    // The left bound is 110 - 80 = 30, so X 35 hits although it lies well outside a symmetric 40
    // pixels.
    EXPECT_EQ(model->focused_element, group::kCircles.first);
    EXPECT_TRUE(element(group::kCircles.first + 1).visible);
    release(35, 670);
    // X 152 is 2 pixels past the right bound of 150. The circle still has the focus from the first
    // press, so the check passes only if this miss takes it away.
    press(152, 670);
    EXPECT_NE(model->focused_element, group::kCircles.first);
}

TEST_F(PointerPress, EmptyCanvasBelowTheTopStripClearsFocusAndSelection) {
    placeText(5, 300, 250);
    element(0).selected = 1;
    text(5).selected = 1;
    model->focused_element = 0;

    // Y 170 still counts as the top strip, where a press on nothing must leave focus and selection
    // alone.
    press(600, 170);  // top strip: kept
    release(600, 170);
    EXPECT_EQ(model->focused_element, 0);
    EXPECT_TRUE(element(0).selected);

    press(600, 300);
    // No focus is stored as an index at or above a limit rather than as a negative number, hence
    // the comparison with >=.
    EXPECT_GE(model->focused_element, kNoFocus);
    EXPECT_GE(model->focused_text, 429);
    EXPECT_FALSE(element(0).selected);
    EXPECT_FALSE(text(5).selected);
}

TEST_F(PointerPress, TableCellsAreMarkedAndMergedInCellMode) {
    // Table prototype 420 at (110, 455): columns of 20, rows of 10 pixels.
    press(135, 468);
    // The cell follows from the offset to the table's corner: (135 - 110) / 20 gives column 1 and
    // (468 - 455) / 10 gives row 1. Index 0 of a mark is the column, index 1 the row.
    release(135, 468);
    Digit_unit& table = element(group::kTables.first);
    ASSERT_EQ(model->focused_element, group::kTables.first);
    EXPECT_EQ(table.marked_cell_a[0], 1);
    EXPECT_EQ(table.marked_cell_a[1], 1);
    EXPECT_EQ(table.marked_cell_b[0], kNoCell);

    // F8 turns on cell mode, in which the next press marks cell B and leaves cell A as it was. X
    // 155 gives (155 - 110) / 20, column 2, in the same row.
    special(special::kF8);
    press(155, 468);
    release(155, 468);
    EXPECT_EQ(table.marked_cell_a[0], 1);
    EXPECT_EQ(table.marked_cell_b[0], 2);
    EXPECT_EQ(table.marked_cell_b[1], 1);

    press(210, 50);  // "合并"
    EXPECT_EQ(editor.state().bars.cell.pressed, bar::kMerge);
    release(210, 50);
    // Merging two neighbours adds one line that covers their common border; the count is asserted
    // first because the checks below read entry 0.
    ASSERT_EQ(table.erase_line_count, 1);
    const erase_line& line = table.erase_lines[0];
    EXPECT_TRUE(line.in_use);
    // Cell B starts at X 150; row 1 spans Y 465..475; stored as corner minus point.
    EXPECT_EQ(line.x1, 110 - 150);
    // The line runs from Y 467 to 473, 2 pixels short of the row's border at each end. Both X
    // values are equal, so it is vertical.
    EXPECT_EQ(line.y1, 455 - 467);
    EXPECT_EQ(line.x2, 110 - 150);
    EXPECT_EQ(line.y2, 455 - 473);
    // The line is filed under the left cell of the pair, column 1 and row 1.
    EXPECT_EQ(line.column, 1);
    EXPECT_EQ(line.row, 1);
    // A successful merge ends cell mode and clears mark B.
    EXPECT_FALSE(editor.state().cellMode);
    EXPECT_EQ(table.marked_cell_b[0], kNoCell);
}

TEST_F(PointerPress, CellsThatDoNotTouchAreNotMerged) {
    press(115, 458);  // cell (0, 0)
    release(115, 458);
    special(special::kF8);
    // Cell (2, 1) is two columns and one row away from (0, 0), so the two share no border that
    // could be erased.
    press(155, 468);  // cell (2, 1)
    release(155, 468);
    press(210, 50);
    EXPECT_EQ(element(group::kTables.first).erase_line_count, 0);
    // A refused merge leaves cell mode on, unlike a successful one.
    EXPECT_TRUE(editor.state().cellMode);
}

TEST_F(PointerPress, FontButtonOfTheFocusedTextFollowsThePanelHitRule) {
    placeText(5, 300, 250);
    press(305, 255);
    release(305, 255);
    // The panel buttons act on the focused text, so the presses below mean nothing unless this
    // holds.
    ASSERT_EQ(model->focused_text, 5);
    press(551, 60);  // below the baseline of "字体+": no hit
    release(551, 60);
    EXPECT_EQ(text(5).font_size_index, 1);
    // Same X as the miss above but 6 pixels higher, which brings the pointer above the baseline
    // and onto the button.
    press(551, 54);
    EXPECT_EQ(text(5).property_pressed, text_button::kFontUp);
    EXPECT_TRUE(text(5).property_pressed_flag);
    release(551, 54);
    // The flag lasts only from press to release, while the size step from index 1 to 2 remains.
    EXPECT_FALSE(text(5).property_pressed_flag);
    EXPECT_EQ(text(5).font_size_index, 2);
    EXPECT_EQ(text(5).font_size, 16);
}

TEST_F(PointerPress, ElementPanelButtonsLayOutTheDateRowAfterwards) {
    press(85, 170);  // the year prototype at (80, 165)
    release(85, 170);
    ASSERT_EQ(model->focused_element, 0);
    press(551, 54);  // "大小+"
    release(551, 54);
    EXPECT_EQ(element(0).digit_size, 5);
    // Only element 0 has the focus, yet elements 3 and 6 must take the same size so that the date
    // row stays uniform.
    EXPECT_EQ(element(3).digit_size, 5);
    EXPECT_EQ(element(6).digit_size, 5);
    // The expected X uses the width of element 0 after the size change, so the row has to be laid
    // out after the resize and not before it.
    EXPECT_EQ(element(3).x, element(0).x + element(0).width + (element(0).label_size + 2) * 2);
}

TEST_F(PointerPress, RightPressClearsFocusAndElementSelectionOnly) {
    placeText(5, 300, 250).selected = 1;
    element(0).selected = 1;
    model->focused_element = 0;
    model->focused_text = 5;
    rightClick(600, 300);
    // The exact no-focus values are checked here, 599 for elements and 429 for texts.
    EXPECT_EQ(model->focused_element, 599);
    EXPECT_EQ(model->focused_text, 429);
    EXPECT_FALSE(element(0).selected);
    // The text keeps its selection, whereas a left press on empty canvas clears it too.
    EXPECT_TRUE(text(5).selected);
}

TEST_F(PointerPress, SaveStoresLayoutAndProgramAndCloseStoresTheProgramAndEnds) {
    press(1140, 85);
    EXPECT_EQ(editor.state().bars.file.pressed, bar::kSave);
    EXPECT_TRUE(editor.state().bars.file.pressedFlag);
    release(1140, 85);
    EXPECT_FALSE(editor.state().bars.file.pressedFlag);
    // One click on save makes a single storage call that covers both files, and it must not end
    // the program.
    EXPECT_EQ(storage.calls, std::vector<std::string>{"layout+program"});
    EXPECT_TRUE(port.exits.empty());

    press(1240, 85);
    // The call list accumulates, so the close button adds just the second entry. It acts on the
    // press, without waiting for a release.
    EXPECT_EQ(storage.calls, (std::vector<std::string>{"layout+program", "program"}));
    EXPECT_EQ(port.exits, std::vector<int>{0});
}

TEST_F(PointerPress, DeleteButtonHidesTheSelectionBelowTheSign) {
    placeText(5, 300, 250).selected = 1;
    placeElement(group::kRectangles.first, 400, 200).selected = 1;
    press(1040, 85);
    // Deleted items stay in the model: they are hidden and parked at Y 2000. One press handles
    // texts and elements alike.
    for (int y : {text(5).y, element(group::kRectangles.first).y}) EXPECT_EQ(y, 2000);
    EXPECT_FALSE(text(5).visible);
    EXPECT_FALSE(element(group::kRectangles.first).visible);
    EXPECT_FALSE(element(group::kRectangles.first).selected);
}

TEST_F(PointerPress, PressOnEmptyCanvasDrawsARubberBandUntilRelease) {
    press(500, 300);
    EXPECT_TRUE(editor.state().rubberBand.active);
    EXPECT_TRUE(editor.frameInputs().rubberBandMode);
    // The frame routine yields while an interaction is in progress, so this must turn false again
    // at the release.
    EXPECT_TRUE(editor.interactionInProgress());
    release(520, 320);
    EXPECT_FALSE(editor.state().rubberBand.active);
    EXPECT_FALSE(editor.interactionInProgress());
    EXPECT_EQ(port.lastCursor(), PointerShape::Arrow);
}

TEST_F(PointerPress, PressInTheToolboxColumnStartsNoRubberBand) {
    // The spot is as empty as the canvas, but X 200 lies in the toolbox column.
    press(200, 900);
    EXPECT_FALSE(editor.state().rubberBand.active);
}

TEST_F(PointerPress, HoverMarksTheBarButtonsUnderThePointer) {
    hoverAt(1140, 85);
    EXPECT_EQ(editor.state().bars.file.hovered, bar::kSave);
    EXPECT_EQ(editor.state().bars.canvas.hovered, -1);
    hoverAt(1040, 85);
    // Moving on to another bar must reset the one left behind to -1, its value for no button.
    EXPECT_EQ(editor.state().bars.file.hovered, -1);
    EXPECT_EQ(editor.state().bars.canvas.hovered, bar::kDelete);
    // The alignment bar's hover rule reaches 15 pixels below the baseline.
    hoverAt(210, 68);
    EXPECT_EQ(editor.state().bars.alignment.hovered, 0);
}

TEST_F(PointerPress, HoverEndsMultiSelectModeAndShowsTheHandleCursor) {
    Digit_unit& rect = placeElement(group::kRectangles.first, 400, 200);
    rect.width = 60;
    rect.height = 40;
    press(410, 210);
    release(410, 210);
    special(special::kF5);
    EXPECT_TRUE(editor.state().multiSelect);
    // The corner is 400 + 60 = 460 and 200 + 40 = 240; the handle is offered because the click
    // above focused the rectangle.
    hoverAt(460, 240);  // bottom-right corner of the focused rectangle
    EXPECT_FALSE(editor.state().multiSelect);
    EXPECT_EQ(editor.state().pointer.handle, kBottomRight);
    EXPECT_EQ(port.lastCursor(), PointerShape::TopLeftCorner);
    // A point inside the rectangle, away from its corners, drops the handle and brings back the
    // arrow.
    hoverAt(430, 220);
    EXPECT_EQ(editor.state().pointer.handle, kNoHandle);
    EXPECT_EQ(port.lastCursor(), PointerShape::Arrow);
}

TEST_F(PointerPress, MultiSelectPressesAddToTheSelectionWithoutFocus) {
    placeText(5, 300, 250);
    placeElement(group::kRectangles.first, 400, 200).width = 60;
    element(group::kRectangles.first).height = 40;
    special(special::kF5);
    press(305, 255);
    release(305, 255);
    // F5 is sent again before the second press, and the text selected by the first one must
    // survive that.
    special(special::kF5);
    press(410, 210);
    release(410, 210);
    EXPECT_TRUE(text(5).selected);
    EXPECT_TRUE(element(group::kRectangles.first).selected);
    EXPECT_GE(model->focused_text, 429);
    EXPECT_GE(model->focused_element, kNoFocus);
    // The selection frame describes the rectangle pressed last, not the union of both items, which
    // would start at X 300.
    EXPECT_EQ(editor.state().selection.x, 400);
    EXPECT_EQ(editor.state().selection.width, 60);
}

}  // namespace
}  // namespace signdesk::editor::testing
