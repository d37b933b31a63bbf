// Layout values reach the painters unchecked (a crafted cmd.txt can hold
// any 32-bit number): lines and circles walk only what can reach a window,
// sums never wrap, and sane values draw exactly what the walk always drew.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include "signdesk/testing/font_fixture.h"
#include "signdesk/derived_fields.h"
#include "signdesk/interpreter.h"
#include "signdesk/render/frame.h"
#include "signdesk/render/recording_canvas.h"
#include "signdesk/render/shapes.h"
#include "signdesk/start_values.h"
#include "signdesk/text_metrics.h"

namespace signdesk::render {
namespace {

using Points = std::vector<std::pair<int64_t, int64_t>>;

// The line walk as the card defines it, without bounds: the start, then
// M + 2 steps.
Points referenceLine(int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
    const int64_t dx = std::abs(x1 - x0), dy = std::abs(y1 - y0), m = std::max(dx, dy);
    const int sx = x1 > x0 ? 1 : x1 < x0 ? -1 : 0, sy = y1 > y0 ? 1 : y1 < y0 ? -1 : 0;
    Points out{{x0, y0}};
    // An axis moves only once its counter exceeds m, so the start is recorded three times before
    // the first move. From (0, 0) to (3, 1), m is 3 and the result is (0, 0) three times, then (1,
    // 0), (2, 0) and (3, 1): m + 3 points, ending on the end point. With m = 0 the start alone is
    // recorded three times.
    int64_t x = x0, y = y0, ex = 0, ey = 0;
    for (int64_t step = 0; step < m + 2; ++step) {
        out.push_back({x, y});
        ex += dx;
        ey += dy;
        if (ex > m) x += sx, ex -= m;
        if (ey > m) y += sy, ey -= m;
    }
    return out;
}

// Keeps the drawing order and repeated points, so a comparison with the reference also notices a
// missing repeat or a line walked from the wrong end.
Points recorded(const RecordingCanvas& canvas) {
    Points out;
    for (const auto& p : canvas.points()) out.push_back({static_cast<int64_t>(p.x), static_cast<int64_t>(p.y)});
    return out;
}

TEST(PainterBounds, LinesDrawTheReferenceWalkLimitedToTheBounds) {
    const PixelBounds bounds{0, 0, 99, 79};
    std::mt19937 random(7);
    // Reaches past all four sides of the bounds, so lines can start outside, pass through or miss
    // the area. The fixed seed gives the same lines on each run.
    std::uniform_int_distribution<int> coordinate(-60, 160);
    for (int round = 0; round < 3000; ++round) {
        const int x0 = coordinate(random), y0 = coordinate(random), x1 = coordinate(random), y1 = coordinate(random);
        // The expected points come from filtering the full walk, not from walking a shortened
        // line. A painter that skips ahead to the bounds must therefore arrive with the counters
        // it would have had after taking every step.
        Points expected;
        for (const auto& p : referenceLine(x0, y0, x1, y1))
            if (bounds.contains(p.first, p.second)) expected.push_back(p);
        RecordingCanvas canvas;
        drawLine({canvas, 2, bounds}, 1, x0, y0, x1, y1);
        ASSERT_EQ(recorded(canvas), expected) << x0 << "," << y0 << " - " << x1 << "," << y1;
    }
    // Inside the default bounds every sane line is the whole walk.
    RecordingCanvas whole;
    // The longer axis spans 1000 pixels, so all 1003 recorded points must come through.
    drawLine({whole, 2}, 1, 300, 200, 1300, 650);
    EXPECT_EQ(recorded(whole), referenceLine(300, 200, 1300, 650));
}

TEST(PainterBounds, ExtremeLinesAndCirclesStayBounded) {
    struct Case {
        int x0, y0, x1, y1;
    };
    const Case lines[] = {
        {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {INT_MAX, 5, INT_MIN, 5},  {0, INT_MIN, 0, INT_MAX},
        {INT_MIN, 100, INT_MAX, 101},         {INT_MAX, INT_MAX, INT_MAX, INT_MAX}, {-5, -5, INT_MIN, INT_MIN},
    };
    // The cap depends on the width of the reachable area, not on the length of the line.
    // Unbounded, the first case would take 4294967295 + 2 steps.
    const auto limit = static_cast<size_t>(2 * (kReachableBounds.right - kReachableBounds.left) + 4);
    for (const Case& c : lines) {
        RecordingCanvas canvas;
        drawLine({canvas, 2}, 1, c.x0, c.y0, c.x1, c.y1);
        EXPECT_LE(canvas.points().size(), limit) << c.x0 << "," << c.y0 << " - " << c.x1 << "," << c.y1;
        for (const auto& p : canvas.points()) ASSERT_TRUE(kReachableBounds.contains(int64_t(p.x), int64_t(p.y)));
    }
    // The diagonal through the origin lights the diagonal of the bounds.
    RecordingCanvas diagonal;
    // Halving keeps the difference of the ends at 2147483647 on both axes, so x and y step
    // together and stay equal. The lower limit matters because a painter that drew nothing would
    // pass the checks above.
    drawLine({diagonal, 2}, 1, INT_MIN / 2, INT_MIN / 2, INT_MAX / 2, INT_MAX / 2);
    EXPECT_GT(diagonal.points().size(), 30000u);

    // Radii outside the accepted range draw nothing, even around a centre near the sign.
    // kMaxCircleRadius + 1 is the first one too large; kMaxCircleRadius itself still draws below.
    for (const int radius : {INT_MAX, INT_MIN, kMaxCircleRadius + 1, -1}) {
        RecordingCanvas canvas;
        drawCircle({canvas, 2}, 1, 100, 100, radius);
        EXPECT_TRUE(canvas.points().empty()) << radius;
    }
    RecordingCanvas far;
    // The radius is acceptable here, but centre plus radius exceeds INT_MAX, so the sum needs more
    // than 32 bits.
    drawCircle({far, 2}, 1, INT_MAX, INT_MAX, 1000);
    EXPECT_TRUE(far.points().empty());
    RecordingCanvas large;
    drawCircle({large, 2}, 1, 600 - kMaxCircleRadius, 100, kMaxCircleRadius);  // its right edge at x = 600
    for (const auto& p : large.points()) ASSERT_TRUE(kReachableBounds.contains(int64_t(p.x), int64_t(p.y)));
    EXPECT_FALSE(large.points().empty());
}

// A whole layout of extreme values, replayed from command lines and set
// directly, drawn as a frame in both forms.
TEST(PainterBounds, CraftedLayoutDrawsAFrameOfBoundedSize) {
    testing::FontFixture fonts;
    BitmapFontFiles files{fonts.directory()};
    BitmapTextPainter painter{files};
    RenderKit kit{painter};
    auto model = std::make_unique<ScreenModel>();
    applyEditorStartValues(*model, 64, 32);
    std::FILE* sink = std::tmpfile();
    CommandInterpreter interpreter(*model, sink);
    const char* lines[] = {
        "led l 1 0 0 4294967295 4294967295",
        "led l 1 2147483647 3 2147483647 3",
        "led c 2 10 10 2147483647",
        "led c 2 1073741823 1073741823 1073741823",
        "led r 3 4294967295 0 2147483647 4294967295",
        "led p_mutle 4 2147483647 2147483647 255",
        "led 16t 1 2147483647 2147483647 far",
        "led 64st 1 2147483640 5 4294967295 4294967295 1 1 0 far and wide",
        "led begin r 8 8",
    };
    for (const char* line : lines) interpreter.interpretLine(0, line);
    // One rectangle for each of the 64 cells announced by "led begin r 8 8", sent before "led end
    // r".
    for (int cell = 0; cell < 8 * 8; ++cell) interpreter.interpretLine(0, "led r 1 0 0 2147483647 2147483647");
    interpreter.interpretLine(0, "led l 255 0 0 4294967295 2147483647");
    interpreter.interpretLine(0, "led end r");
    std::fclose(sink);
    // Fields the commands cannot reach.
    Digit_unit& number = model->elements[5];
    number.visible = 1;
    number.kind = kind::kSolarYear;
    number.x = INT_MAX;
    number.digit_size = INT_MAX;
    number.digits = INT_MAX;
    Digit_unit& colon = model->elements[6];
    colon.visible = 1;
    colon.type = 3;
    // Start plus height goes far beyond INT_MAX, as does the sum of two column widths below: 2 *
    // INT_MAX would wrap to -2 in 32 bits.
    colon.y = INT_MAX - 1;
    colon.height = INT_MAX;
    Digit_unit& table = model->elements[group::kTables.first];
    table.marked_cell_a[0] = table.marked_cell_a[1] = 1;
    for (auto& w : table.column_widths) w = INT_MAX;

    for (const bool selected : {false, true}) {
        for (auto& e : model->elements) e.selected = selected;
        for (auto& t : model->texts) t.selected = selected;
        // Runs after the selection flags and extreme fields are set, so the derived values belong
        // to the state about to be drawn.
        refreshDerivedFields(*model);
        RecordingCanvas canvas;
        // A new cache for each pass, so the selected frame cannot reuse anything kept from the
        // plain one.
        RenderCache cache;
        FrameInputs inputs;
        inputs.rubberBandMode = true;
        model->rubber_band.width = INT_MAX;
        model->rubber_band.x = INT_MAX;
        composeFrame(canvas, kit, cache, *model, inputs);
        EXPECT_LT(canvas.ops().size(), 2'000'000u) << (selected ? "selected" : "plain");
        std::printf("%s frame: %zu primitives\n", selected ? "selected" : "plain", canvas.ops().size());
    }
}

}  // namespace
}  // namespace signdesk::render
