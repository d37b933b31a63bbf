/*
 * Draws single sign elements onto a RecordingCanvas and checks the points and lines it recorded.
 * The first tests call the shape routines directly, while the Elements fixture goes through
 * drawElementPlain and drawElementSelected, with glyphs it supplies itself and a clock the tests
 * can set. A character without a fixture glyph leaves no points, so the few dots given identify
 * both the character drawn and its place. Selected drawing also takes a RenderCache, which holds
 * the corners of marked table cells from one call to the next.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>

#include "signdesk/testing/font_fixture.h"
#include "platform/code_page.h"
#include "signdesk/render/digits.h"
#include "signdesk/render/elements.h"
#include "signdesk/render/recording_canvas.h"

namespace signdesk::render {
namespace {

using Pixels = std::set<std::pair<int, int>>;

// Rounds to whole pixels and drops duplicates, so comparisons through it ignore overdraw and
// drawing order. Checks that depend on either look at canvas.points() itself.
Pixels positions(const std::vector<RecordedPoint>& points) {
    Pixels out;
    for (const auto& p : points) out.insert({static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y))});
    return out;
}

// For the run from 100 to 110, three plots of the start and 10 further pixels make 13 points on 11
// distinct pixels. A line of zero length keeps the three start plots, so it still shows as one
// dot.
TEST(ElementsShapes, LinePlotsItsStartThreeTimesAndEveryOtherPixelOnce) {
    RecordingCanvas canvas;
    drawLine({canvas, 2}, 0, 100, 50, 110, 50);
    EXPECT_EQ(canvas.points().size(), 13u);
    EXPECT_EQ(positions(canvas.points()).size(), 11u);
    EXPECT_EQ(canvas.points().back().x, 110);
    RecordingCanvas dot;
    drawLine({dot, 2}, 0, 100, 50, 100, 50);
    EXPECT_EQ(dot.points().size(), 3u);
    EXPECT_EQ(positions(dot.points()), (Pixels{{100, 50}}));
    // A slanted line reaches its end point, leftward and upward included.
    RecordingCanvas slant;
    drawLine({slant, 1}, 0, 10, 10, 4, 7);
    const auto pixels = positions(slant.points());
    EXPECT_TRUE(pixels.count({4, 7}));
    EXPECT_EQ(pixels.size(), 7u);
}

TEST(ElementsShapes, CircleBlockAndRectangle) {
    RecordingCanvas zero;
    // Radius 0 is not empty: it plots the centre. drawBlock differs, as its size 0 plots nothing.
    drawCircle({zero, 2}, 1, 40, 40, 0);
    EXPECT_EQ(positions(zero.points()), (Pixels{{40, 40}}));
    RecordingCanvas circle;
    drawCircle({circle, 2}, 1, 40, 40, 10);
    for (const auto& [x, y] : positions(circle.points())) {
        const double r = std::hypot(x - 40, y - 40);
        EXPECT_NEAR(r, 10, 1.0);  // the decision steps of the card's circle stay within a pixel
    }
    RecordingCanvas block;
    drawBlock({block, 2}, 2, 5, 6, 3);
    EXPECT_EQ(positions(block.points()).size(), 9u);
    RecordingCanvas none;
    drawBlock({none, 2}, 2, 5, 6, 0);
    EXPECT_TRUE(none.points().empty());
    RecordingCanvas rect;
    drawRectangle({rect, 2}, 3, 0, 0, 4, 2);
    EXPECT_EQ(positions(rect.points()).size(), 12u);  // the border of a 5 x 3 box
}

// Members are built in the order declared: files needs the directory of fonts, and painter needs
// files, so keep that order. The constructor body puts the glyphs in after these exist but before
// a test draws.
class Elements : public ::testing::Test {
protected:
    Elements() {
        fonts.set(testing::FixtureFile::Hzk12, 0xC8, 0xD5, {{0, 0}});  // the day character
        fonts.set(testing::FixtureFile::Hzk12, 0xC4, 0xEA, {{1, 1}});  // the year character
    }
    RenderKit kit() {
        RenderKit k{painter};
        // The clock reads now when it is called, not when the kit is made, so a test can change
        // now between draws. It captures this, so the kit must not outlive the fixture.
        k.clock = [this] { return now; };
        return k;
    }
    testing::FontFixture fonts;
    BitmapFontFiles files{fonts.directory()};
    BitmapTextPainter painter{files};
    platform::LocalTime now{2026, 3, 8, 14, 5, 9, 0, 0};  // a Sunday
};

// label_size and stroke keep their Digit_unit defaults. The year test counts on a default stroke
// of 1, which its expected drawNumber call passes.
Digit_unit dataElement(int kind, int digits, int size = 4) {
    Digit_unit e;
    e.visible = 1;
    e.type = kDataElement;
    e.kind = kind;
    e.digits = digits;
    e.digit_size = size;
    e.x = 300;
    e.y = 200;
    e.colour = 1;
    return e;
}

TEST_F(Elements, WeekdayWordFollowsTheClock) {
    Digit_unit e = dataElement(kind::kWeekday, 2);
    e.label_size = 12;
    RecordingCanvas canvas;
    // Two characters of 12 dots at scale 2 come before the day character, so it starts at 300 + 48
    // = 348.
    drawElementPlain({canvas, 2}, kit(), e);
    // Only the third character (Sunday's) has dots in the fixture.
    EXPECT_EQ(positions(canvas.points()), (Pixels{{300 + 2 * 12 * 2, 200}}));
    now.weekday = 1;
    RecordingCanvas monday;
    drawElementPlain({monday, 2}, kit(), e);
    EXPECT_TRUE(monday.points().empty());
    EXPECT_EQ(weekdayWord(0), platform::utf8ToGbk("星期日").value());
}

TEST_F(Elements, ClockKindsShowLocalTimeWithUnitCharacter) {
    for (const auto& [digits, value] : {std::pair{4, 2026u}, std::pair{2, 26u}}) {
        Digit_unit e = dataElement(kind::kSolarYear, digits);
        RecordingCanvas canvas;
        drawElementPlain({canvas, 2}, kit(), e);
        // A digit takes 4 + 2 + 2 = 8 dots, or 16 pixels at scale 2, so the number is 64 wide with
        // four digits and 32 with two. The unit character's dot then lands at x 366 or 334.
        const int width = (4 + 2 + 2) * 2 * digits;
        EXPECT_EQ(digitsExtent(e, 2).width, width);
        auto points = canvas.points();
        ASSERT_FALSE(points.empty());
        // The unit character comes first, at (X + width, Y - 2), dot (1, 1).
        EXPECT_EQ(points[0].x, 300 + width + 2);
        EXPECT_EQ(points[0].y, 200 - 2 + 2);
        // Leaves only the digits' points to compare. This relies on the unit character being
        // plotted first and having a single dot.
        points.erase(points.begin());
        RecordingCanvas expected;
        drawNumber({expected, 2}, 1, 300, 200, value, static_cast<uint8_t>(digits), 4, 1, 0);
        EXPECT_EQ(positions(points), positions(expected.points()));
    }
}

TEST_F(Elements, OtherKindsShowEights) {
    Digit_unit e = dataElement(kind::kTemperature, 3, 6);
    e.stroke = 2;
    RecordingCanvas canvas;
    drawElementPlain({canvas, 1}, kit(), e);
    RecordingCanvas expected;
    drawNumber({expected, 1}, 1, 300, 200, 888, 3, 6, 2, 0);
    EXPECT_EQ(positions(canvas.points()), positions(expected.points()));
}

TEST(ElementsLabels, FollowsDigitSize) {
    const std::pair<int, int> cases[] = {{5, 12}, {6, 16}, {11, 16}, {12, 24}, {15, 24}, {16, 32}, {61, 32}};
    for (auto [size, label] : cases) EXPECT_EQ(labelSizeForDigitSize(size), label) << size;
}

TEST(ElementsLabels, NamesAndOffsets) {
    // Labels are held in GBK and converted here to match the literals. The number in a label does
    // not follow one rule for all kinds: kind 4 reads 5 and kind 20 reads 40021, while kind 41
    // reads 40001.
    auto utf8 = [](int kind) { return platform::gbkToUtf8(kindLabelOf(kind).gbk).value(); };
    EXPECT_EQ(utf8(0), "计数 1");
    EXPECT_EQ(utf8(4), "计数 5");
    EXPECT_EQ(utf8(20), "风向寄存器:4x40021");
    EXPECT_EQ(utf8(25), "安全生产计数器:3");
    EXPECT_EQ(utf8(41), "寄存器:4x40001");
    EXPECT_EQ(kindLabelOf(41).offsetX, -8);
    EXPECT_EQ(kindLabelOf(9).offsetX, 0);
    for (int k : {12, 14, 15, 21, 40}) EXPECT_TRUE(kindLabelOf(k).gbk.empty()) << k;
}

// Fills every width and height, also those past the given counts, so only table_columns and
// table_rows decide how much of the table counts.
Digit_unit table(int columns, int rows) {
    Digit_unit t;
    t.visible = 1;
    t.type = kTable;
    t.x = 400;
    t.y = 300;
    t.colour = 2;
    t.table_columns = static_cast<uint8_t>(columns);
    t.table_rows = static_cast<uint8_t>(rows);
    for (int i = 0; i < kTableLines - 1; ++i) {
        t.column_widths[i] = 20;
        t.row_heights[i] = 10;
    }
    return t;
}

TEST_F(Elements, TableGridEraseLinesAndSize) {
    // Without columns nothing is drawn, yet the extent still adds up the rows: 3 x 10 = 30.
    Digit_unit empty = table(0, 3);
    RecordingCanvas none;
    drawElementPlain({none, 2}, kit(), empty);
    EXPECT_TRUE(none.points().empty());
    EXPECT_EQ(tableExtent(empty).width, 0);
    EXPECT_EQ(tableExtent(empty).height, 30);

    Digit_unit t = table(2, 2);
    t.column_widths[1] = 30;
    t.erase_lines[0] = {1, -20, -1, -20, -9, 1, 0};  // the inner border of the first row
    t.erase_lines[1] = {0, -5, -5, -6, -6, 0, 0};    // not in use
    RecordingCanvas canvas;
    drawElementPlain({canvas, 2}, kit(), t);
    EXPECT_EQ(tableExtent(t).width, 50);
    EXPECT_EQ(tableExtent(t).height, 20);
    Pixels yellow, black;
    for (const auto& p : canvas.points()) {
        if (p.colour == Rgb{1, 1, 0}) yellow.insert({int(p.x), int(p.y)});
        if (p.colour == Rgb{0, 0, 0}) {
            black.insert({int(p.x), int(p.y)});
            EXPECT_EQ(p.size, 2);
        }
    }
    EXPECT_TRUE(yellow.count({400, 300}) && yellow.count({450, 320}) && yellow.count({420, 310}));
    // Only y 301 to 309 turn black. The ends at 300 and 310 belong to the horizontal grid lines as
    // well, and erasing them would leave gaps there.
    Pixels expectedBlack;
    for (int y = 301; y <= 309; ++y) expectedBlack.insert({420, y});
    EXPECT_EQ(black, expectedBlack);
    // Erase lines come after the whole grid.
    const auto points = canvas.points();
    EXPECT_EQ(points.back().colour, (Rgb{0, 0, 0}));
}

TEST_F(Elements, SelectedTableOutlinesMarkedCellsInWhiteAndKeepsTheirCorners) {
    Digit_unit t = table(3, 2);
    // Index 0 is the column and index 1 the row, so cell (1, 1) starts at (400 + 20, 300 + 10).
    t.marked_cell_a[0] = 1;
    t.marked_cell_a[1] = 1;
    RenderCache cache;
    RecordingCanvas plain;
    drawElementPlain({plain, 2}, kit(), t);
    EXPECT_EQ(cache.cellCorners(421).a, (CellCorner{0, 0}));  // the plain form records nothing
    RecordingCanvas canvas;
    drawElementSelected({canvas, 2}, kit(), cache, t, 421, false);
    EXPECT_EQ(cache.cellCorners(421).a, (CellCorner{420, 310}));
    EXPECT_EQ(cache.cellCorners(420).a, (CellCorner{0, 0}));  // keyed by slot
    EXPECT_EQ(cache.cellCorners(-1).a, (CellCorner{0, 0}));
    EXPECT_EQ(cache.cellCorners(kElementCount).a, (CellCorner{0, 0}));
    // Cell B marked outside the table: A moves, B keeps what it had.
    t.marked_cell_a[0] = 0;
    t.marked_cell_b[0] = 9;
    t.marked_cell_b[1] = 0;
    RecordingCanvas again;
    drawElementSelected({again, 2}, kit(), cache, t, 421, false);
    EXPECT_EQ(cache.cellCorners(421).a, (CellCorner{400, 310}));
    EXPECT_EQ(cache.cellCorners(421).b, (CellCorner{0, 0}));
    // Looks at the first selected drawing, with A on cell (1, 1), not at the second. The sets must
    // be equal, so white from any other cell would fail the test.
    Pixels white;
    for (const auto& p : canvas.points())
        if (p.colour == Rgb{1, 1, 1}) white.insert({int(p.x), int(p.y)});
    Pixels border;
    for (int x = 420; x <= 440; ++x) border.insert({x, 310}), border.insert({x, 320});
    for (int y = 310; y <= 320; ++y) border.insert({420, y}), border.insert({440, y});
    EXPECT_EQ(white, border);
}

TEST_F(Elements, SelectedShapesUseStippledGlLines) {
    RenderCache cache;
    Digit_unit line;
    line.type = kHorizontalLine;
    line.x = 10;
    line.y = 20;
    line.width = 50;
    line.colour = 3;
    RecordingCanvas canvas;
    drawElementSelected({canvas, 2}, kit(), cache, line, 83, false);
    const auto lines = canvas.opsOf<RecordedLine>();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].width, 2);
    EXPECT_EQ(lines[0].stippleFactor, 2);
    // 0xAAAA sets every second bit and the factor stretches each bit to two pixels, so the line
    // alternates two pixels on and two off.
    EXPECT_EQ(lines[0].stipplePattern, 0xAAAA);
    EXPECT_EQ(lines[0].colour, (Rgb{0, 0, 1}));
    EXPECT_EQ(lines[0].to.x, 60);
    EXPECT_EQ(canvas.lineWidth(), 2);  // stays in force

    Digit_unit circle;
    circle.type = kCircle;
    circle.x = 100;
    circle.y = 100;
    // For a circle, height is the radius. The 8 points lie 45 degrees apart, so index 0 is at x
    // 108 and index 2, a quarter turn on, at y 108. Radius 0 gives no points here, unlike in
    // drawCircle.
    circle.height = 8;
    RecordingCanvas dots;
    drawElementSelected({dots, 2}, kit(), cache, circle, 123, false);
    ASSERT_EQ(dots.points().size(), 8u);
    EXPECT_FLOAT_EQ(dots.points()[0].x, 108);
    EXPECT_NEAR(dots.points()[2].y, 108, 1e-4);
    circle.height = 0;
    RecordingCanvas noDots;
    drawElementSelected({noDots, 2}, kit(), cache, circle, 123, false);
    EXPECT_TRUE(noDots.points().empty());
}

TEST_F(Elements, SelectedWeekdayIsDrawnInTheLabelSizeTheModelHolds) {
    Digit_unit e = dataElement(kind::kWeekday, 2, 12);
    e.label_size = 12;
    RenderCache cache;
    RecordingCanvas canvas;
    drawElementSelected({canvas, 2}, kit(), cache, e, 9, true);
    EXPECT_EQ(canvas.points().size(), 1u);  // size 12, not the 24 of its digit size
    e.label_size = 24;                      // as refreshDerivedFields() sets it
    RecordingCanvas next;
    drawElementSelected({next, 2}, kit(), cache, e, 9, true);
    EXPECT_TRUE(next.points().empty());  // the fixture has no 24-dot glyphs
}

}  // namespace
}  // namespace signdesk::render
