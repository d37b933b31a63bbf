/*
 * Checks which dots the digit drawing code plots, by drawing on a canvas that records points and
 * comparing the recorded positions as sets. One group of tests draws single glyphs straight
 * through the glyph table and compares them with rows and columns built by hand for the thin,
 * medium and thick styles. The other draws whole numbers and compares them with the same table
 * glyphs placed at a computed advance, so the layout tests build on the glyph shapes. Sets drop
 * repeated dots and plotting order, so tests where order or colour matters read the recorded
 * vector directly.
 */
#include <gtest/gtest.h>

#include <set>

#include "signdesk/render/digits.h"
#include "signdesk/render/recording_canvas.h"

namespace signdesk::render {
namespace {

using Pixels = std::set<std::pair<int, int>>;  // (column, row) relative to the box

// w and h are final pixel sizes; scale goes only to the surface and does not enlarge them. Drawing
// at (100, 200) keeps dots left of or above the box positive: column -1 is recorded as x = 99 and
// comes back as -1.
Pixels glyph(int digit, uint8_t stroke, uint8_t w, uint8_t h, uint8_t scale = 1) {
    RecordingCanvas canvas;
    digitGlyphTable()[digitGlyphIndex(digit, stroke)]({canvas, scale}, 0, 100, 200, w, h);
    Pixels out;
    for (const auto& p : canvas.points()) out.insert({static_cast<int>(p.x) - 100, static_cast<int>(p.y) - 200});
    return out;
}

// Both ends are included, and from > to adds nothing.
void addRow(Pixels& p, int row, int from, int to) {
    for (int c = from; c <= to; ++c) p.insert({c, row});
}
void addColumn(Pixels& p, int column, int from, int to) {
    for (int r = from; r <= to; ++r) p.insert({column, r});
}

TEST(Digits, ThinEightLightsSevenSegmentsAndLeavesCornersDark) {
    // With W = 8 and H = 16 the middle row is M = 8. Horizontals run from column 1 to W - 1 and
    // verticals stop one row short of rows 0, M and H, so the six points where segments would meet
    // stay dark.
    Pixels expected;
    for (int row : {0, 8, 16}) addRow(expected, row, 1, 7);
    for (int column : {0, 8}) {
        addColumn(expected, column, 1, 7);
        addColumn(expected, column, 9, 15);
    }
    const Pixels got = glyph(8, 1, 8, 16);
    EXPECT_EQ(got, expected);
    for (auto corner : {std::pair{0, 0}, {8, 0}, {0, 16}, {8, 16}, {0, 8}, {8, 8}}) EXPECT_FALSE(got.count(corner));
}

TEST(Digits, ThinGlyphsAreUnionsOfTheirSegments) {
    // Segments of the thin style, W = 6, H = 12, M = 6.
    Pixels a, b, c, d, e, f, g;
    addRow(a, 0, 1, 5);
    addRow(g, 6, 1, 5);
    addRow(d, 12, 1, 5);
    addColumn(f, 0, 1, 5);
    addColumn(b, 6, 1, 5);
    addColumn(e, 0, 7, 11);
    addColumn(c, 6, 7, 11);
    // Indexed by digit, 0 to 9. The pointers refer to the seven sets above, so those must outlive
    // this table. 6 has its top bar, 9 its bottom bar, and 7 has no upper left stroke.
    const std::vector<std::vector<const Pixels*>> lit = {
        {&a, &b, &c, &d, &e, &f}, {&b, &c}, {&a, &b, &g, &e, &d}, {&a, &b, &g, &c, &d}, {&f, &g, &b, &c},
        {&a, &f, &g, &c, &d}, {&a, &f, &g, &e, &c, &d}, {&a, &b, &c}, {&a, &b, &c, &d, &e, &f, &g},
        {&a, &b, &c, &d, &f, &g}};
    for (int digit = 0; digit < 10; ++digit) {
        Pixels expected;
        for (const Pixels* s : lit[digit]) expected.insert(s->begin(), s->end());
        EXPECT_EQ(glyph(digit, 1, 6, 12), expected) << digit;
        // Style 0 falls back to the thin glyph here, while drawDecimalPoint() plots nothing for
        // it.
        EXPECT_EQ(glyph(digit, 0, 6, 12), expected) << "unknown style draws thin " << digit;
    }
}

TEST(Digits, MediumStyleDoublesStrokes) {
    // W = 5, H = 10: G on rows 4 and 5, F and B on rows 1-3 only.
    Pixels expected;
    // A second line runs beside each stroke. The top, left and right strokes grow outwards, to row
    // -1, column -1 and column W + 1 = 6, but the bottom one grows inwards to row H - 1 = 9, and
    // the middle one takes M - 1 and M with M = 5.
    for (int row : {-1, 0, 4, 5, 9, 10}) addRow(expected, row, 1, 4);
    for (int column : {-1, 0, 5, 6}) {
        addColumn(expected, column, 1, 3);
        addColumn(expected, column, 6, 8);
    }
    EXPECT_EQ(glyph(8, 2, 5, 10), expected);
}

TEST(Digits, ThickStyleBevelsAndNeedsWidthAboveThreeForBevelRows) {
    // With W = 3 the bevel rows beside A would run from column 2 to W - 2 = 1, an empty range, so
    // only row 0 is lit. The verticals keep their bevels: B fills column 3 on rows 0 to M - 1 = 4
    // and its neighbours on rows 1 to 3, one dot shorter at each end.
    Pixels w3 = glyph(7, 3, 3, 10);  // A only as row 0 columns 1-2, plus B and C
    Pixels expected;
    addRow(expected, 0, 1, 2);
    addColumn(expected, 3, 0, 4);
    addColumn(expected, 2, 1, 3);
    addColumn(expected, 4, 1, 3);
    addColumn(expected, 3, 6, 10);
    addColumn(expected, 2, 7, 9);
    addColumn(expected, 4, 7, 9);
    EXPECT_EQ(w3, expected);

    Pixels one = glyph(1, 3, 8, 16);  // bevel rows present only for horizontals; 1 has none
    Pixels b;
    addColumn(b, 8, 0, 7);
    addColumn(b, 7, 1, 6);
    addColumn(b, 9, 1, 6);
    addColumn(b, 8, 9, 16);
    addColumn(b, 7, 10, 15);
    addColumn(b, 9, 10, 15);
    EXPECT_EQ(one, b);

    // This is an eight, which has all three horizontals. Their bevels lie one row above and below
    // rows 0, M = 8 and H = 16, from column 2 to W - 2 = 6; its other dots are not checked here.
    Pixels minus = glyph(8, 3, 8, 16);
    for (int col = 2; col <= 6; ++col)
        for (int row : {-1, 1, 7, 9, 15, 17}) EXPECT_TRUE(minus.count({col, row})) << col << "," << row;
}

TEST(Digits, ShortBoxesDropUpperVerticals) {
    // Thin: H below 4 drops F and B, E and C remain.
    Pixels thin = glyph(8, 1, 4, 3);  // M = 1: E, C rows 2..2
    EXPECT_TRUE(thin.count({0, 2}));
    EXPECT_TRUE(thin.count({4, 2}));
    EXPECT_FALSE(thin.count({0, 0}));
    for (const auto& p : thin) EXPECT_TRUE(p.second == 0 || p.second == 1 || p.second == 2 || p.second == 3);
    // Medium: H = 5 drops F and B.
    Pixels medium = glyph(4, 2, 6, 5);  // 4 = F G B C; only G and C remain
    Pixels expected;
    addRow(expected, 1, 1, 5);
    addRow(expected, 2, 1, 5);
    addColumn(expected, 6, 3, 3);
    addColumn(expected, 7, 3, 3);
    EXPECT_EQ(medium, expected);
    // Thick: H = 5 keeps column 0 and column W of the upper verticals.
    Pixels thick = glyph(4, 3, 6, 5);
    EXPECT_TRUE(thick.count({0, 0}));
    EXPECT_TRUE(thick.count({0, 1}));
    EXPECT_TRUE(thick.count({6, 1}));
    EXPECT_FALSE(thick.count({-1, 1}));
    EXPECT_FALSE(thick.count({7, 1}));
}

struct Drawn {
    std::vector<RecordedPoint> points;
};

// Draws in colour code 1 with the first digit at (1000, 500). The points come back in plotting
// order, which the decimal point test depends on.
std::vector<RecordedPoint> number(uint32_t value, uint8_t digits, uint8_t size, uint8_t stroke, uint8_t point,
                                  uint8_t scale) {
    RecordingCanvas canvas;
    drawNumber({canvas, scale}, 1, 1000, 500, value, digits, size, stroke, point);
    return canvas.points();
}

Pixels positions(const std::vector<RecordedPoint>& points) {
    Pixels out;
    for (const auto& p : points) out.insert({static_cast<int>(p.x), static_cast<int>(p.y)});
    return out;
}

// Builds the expected picture of a number from table glyphs. w, h and advance must already include
// the scale and any 8-bit wrap, since nothing is computed from a digit size here.
Pixels glyphsAt(const std::vector<int>& digits, int advance, uint8_t w, uint8_t h, uint8_t stroke, uint8_t scale) {
    RecordingCanvas canvas;
    for (size_t k = 0; k < digits.size(); ++k)
        digitGlyphTable()[digitGlyphIndex(digits[k], stroke)]({canvas, scale}, 1, 1000 + static_cast<int>(k) * advance,
                                                              500, w, h);
    return positions(canvas.points());
}

TEST(Digits, ShowsLowestDigitsWithLeadingZeros) {
    // Size 4 at scale 2: W 8, H 16, advance (2 + 4 + 2) * 2 = 16.
    EXPECT_EQ(positions(number(1234, 2, 4, 1, 0, 2)), glyphsAt({3, 4}, 16, 8, 16, 1, 2));
    EXPECT_EQ(positions(number(5, 3, 4, 2, 0, 2)), glyphsAt({0, 0, 5}, 16, 8, 16, 2, 2));
    EXPECT_EQ(positions(number(888888, 4, 4, 3, 0, 2)), glyphsAt({8, 8, 8, 8}, 16, 8, 16, 3, 2));
    // Half of size 5 rounds down to 2, so the advance is 2 + 5 + 2 = 9. The value is the largest
    // uint32_t, and its low six digits are 967295.
    EXPECT_EQ(positions(number(4294967295u, 6, 5, 1, 0, 1)), glyphsAt({9, 6, 7, 2, 9, 5}, 9, 5, 10, 1, 1));
    for (const auto& p : number(5, 3, 4, 1, 0, 2)) EXPECT_EQ(p.colour, (Rgb{0, 1, 0}));
}

TEST(Digits, DigitCountsOutsideOneToSixDrawNothing) {
    // The limit is on the digit count, not on the value: 12 has two digits, yet six places are
    // drawn and seven give an empty canvas.
    EXPECT_TRUE(number(12, 0, 4, 1, 1, 2).empty());
    EXPECT_TRUE(number(12, 7, 4, 1, 1, 2).empty());
    EXPECT_FALSE(number(12, 6, 4, 1, 0, 2).empty());
}

TEST(Digits, EightBitTruncations) {
    // Size 64, scale 2: H 256 -> 0, W 128, advance 98 * 2 = 196; everything on row Y.
    const auto collapsed = number(88, 2, 64, 1, 0, 2);
    ASSERT_FALSE(collapsed.empty());
    int maxX = 0;
    for (const auto& p : collapsed) {
        // H = 0 leaves no rows for the verticals, and the three horizontals fall on one row.
        EXPECT_EQ(p.y, 500);
        maxX = std::max(maxX, static_cast<int>(p.x));
    }
    EXPECT_EQ(positions(collapsed), glyphsAt({8, 8}, 196, 128, 0, 1, 2));
    // The second glyph starts at 1196 and its horizontals end at column W - 1 = 127.
    EXPECT_EQ(maxX, 1000 + 196 + 127);
    // Size 61, scale 3: W 183, H 366 -> 110; advance (30 + 61 + 2) * 3 = 279 -> 23.
    const auto wrapped = positions(number(8, 1, 61, 1, 0, 3));
    // Column W holds the right strokes, which end at row H - 1 = 109; the bottom bar lies on row
    // 110.
    EXPECT_TRUE(wrapped.count({1000 + 183, 500 + 109}));
    EXPECT_TRUE(wrapped.count({1000 + 1, 500 + 110}));
    EXPECT_FALSE(wrapped.count({1000 + 1, 500 + 111}));
    // An advance of 23 is far less than W = 183, so the two glyphs overlap.
    EXPECT_EQ(positions(number(88, 2, 61, 1, 0, 3)), glyphsAt({8, 8}, 23, 183, 110, 1, 3));
    // Size 61, scale 2 still fits: W 122, H 244.
    EXPECT_EQ(positions(number(8, 1, 61, 1, 0, 2)), glyphsAt({8}, 0, 122, 244, 1, 2));
}

TEST(Digits, DecimalPointGoesInFrontOfItsDigitAndFirst) {
    // Size 4, scale 2, 4 digits, point 1: reference X = 1000 + 16; PX = 1016 - 2 - 2 = 1012.
    const auto withPoint = number(1234, 4, 4, 1, 1, 2);
    ASSERT_GE(withPoint.size(), 2u);
    EXPECT_EQ(withPoint[0].x, 1012);
    EXPECT_EQ(withPoint[0].y, 500 + 2 * 7);
    EXPECT_EQ(withPoint[1].x, 1012);
    EXPECT_EQ(withPoint[1].y, 500 + 2 * 8);
    // Point equal to the digit count: after the last digit.
    EXPECT_EQ(number(1234, 4, 4, 1, 4, 2)[0].x, 1000 + 4 * 16 - 4);
    // One digit: no point at all.
    EXPECT_EQ(positions(number(7, 1, 4, 1, 1, 2)), glyphsAt({7}, 16, 8, 16, 1, 2));
}

TEST(Digits, StrokeStylesPlotOneTwoOrNineDots) {
    // Style 1 is two dots in column PX, style 2 adds the same pair at PX - 2, and style 3 is a 3 x
    // 3 grid around (PX, R1) with neighbours 2 pixels apart. Styles 0 and 4 plot nothing.
    struct Case {
        uint8_t stroke;
        Pixels expected;
    };
    // q = 2, S = 4, reference 100, Y 0: PX = 100 - 2 - 2 = 96; R0 12, R1 14, R2 16.
    const Case cases[] = {
        {1, {{96, 14}, {96, 16}}},
        {2, {{96, 14}, {96, 16}, {94, 14}, {94, 16}}},
        {3, {{94, 12}, {96, 12}, {98, 12}, {94, 14}, {96, 14}, {98, 14}, {94, 16}, {96, 16}, {98, 16}}},
        {0, {}},
        {4, {}},
    };
    for (const auto& c : cases) {
        RecordingCanvas canvas;
        drawDecimalPoint({canvas, 2}, 0, 100, 0, 4, c.stroke);
        EXPECT_EQ(positions(canvas.points()), c.expected) << int(c.stroke);
    }
}

}  // namespace
}  // namespace signdesk::render
