/*
 * Composes whole frames of a small model onto a RecordingCanvas and checks what was drawn and in
 * which order. The Frame fixture hides the model's texts and elements, so a test sees only what it
 * puts in, next to the parts composeFrame adds itself, such as the canvas, the toolbox and the
 * sign's edge. Panels and buttons go to a CountingOverlay. The last test passes a BlockOutput too,
 * which lets composeFrame keep an element's dots in the RenderCache instead of painting them as
 * points.
 */
#include <gtest/gtest.h>

#include <memory>

#include "signdesk/render/frame.h"
#include "signdesk/render/recording_canvas.h"
#include "signdesk/testing/test_painters.h"
#include "signdesk/text_metrics.h"

namespace signdesk::render {
namespace {

// The overrides leave the canvas alone, so the exact counts of quads and lines in the tests cover
// composeFrame's own output only. The panel lists keep the order of the calls.
struct CountingOverlay : EditorOverlay {
    int fixed = 0, alignment = 0;
    std::vector<std::pair<int, bool>> elementPanels, textPanels;
    void drawFixedButtons(Canvas&) override { ++fixed; }
    void drawAlignmentButtons(Canvas&) override { ++alignment; }
    void drawElementPanel(Canvas&, int index, bool focusedOnly) override { elementPanels.push_back({index, focusedOnly}); }
    void drawTextPanel(Canvas&, int index, bool focusedOnly) override { textPanels.push_back({index, focusedOnly}); }
};

class Frame : public ::testing::Test {
protected:
    void SetUp() override {
        painters.fonts.set(testing::FixtureFile::Asc16, 'T', 0, {{0, 0}});
        // A failed assertion in SetUp keeps the test body from running, so kit() does not hand on
        // a null ui pointer.
        ASSERT_TRUE(painters.ui) << painters.uiError;
        model = std::make_unique<ScreenModel>();
        for (auto& t : model->texts) t.visible = 0;
        for (auto& e : model->elements) e.visible = 0;
        model->modules[0].width = 64;
        model->modules[0].height = 32;
    }
    RenderKit kit() {
        RenderKit k{painters.text, painters.ui.get()};
        k.overlay = &overlay;
        return k;
    }
    // The red horizontal line of 10 dots at (300, 160).
    Digit_unit& placeLine() {
        // The slot is reset before it is filled, so no start value of the model remains in it. The
        // returned reference points into model.
        Digit_unit& line = model->elements[group::kHorizontalLines.first];
        line = {};
        line.visible = 1;
        line.type = kHorizontalLine;
        line.x = 300;
        line.y = 160;
        line.width = 10;
        line.colour = 0;
        return line;
    }
    testing::TestPainters painters;
    std::unique_ptr<ScreenModel> model;
    CountingOverlay overlay;
    RenderCache cache;
};

TEST_F(Frame, StackingOrderOfAFrame) {
    placeLine();
    Digit_unit& table = model->elements[group::kTables.first];
    table.visible = 1;
    table.type = kTable;
    table.x = 300;
    table.y = 170;
    table.table_columns = 1;
    table.table_rows = 1;
    table.column_widths[0] = 20;
    table.row_heights[0] = 10;
    // Table, line and text each have their own colour, because the order check below tells them
    // apart by colour alone.
    table.colour = 1;
    string_draw& text = model->texts[0];
    text.visible = 1;
    text.x = 300;
    text.y = 180;
    text.font_size = 16;
    text.colour = 2;
    copyText(text.text, "T");

    RecordingCanvas canvas;
    composeFrame(canvas, kit(), cache, *model, {});
    const auto& ops = canvas.ops();
    ASSERT_FALSE(ops.empty());
    EXPECT_TRUE(std::holds_alternative<RecordedClear>(ops.front()));
    // The black canvas: (265, 145) to (265 + 64 * 2, 145 + 32 * 2).
    // Then, at the end, the four grey strips of the sign's edge.
    const auto quads = canvas.opsOf<RecordedQuad>();
    ASSERT_EQ(quads.size(), 5u);
    EXPECT_EQ(quads[0].colour, (Rgb{0, 0, 0}));
    EXPECT_EQ(quads[0].corners[2], (PointF{393, 209}));
    for (size_t i = 1; i < quads.size(); ++i) EXPECT_EQ(quads[i].colour, kSignEdgeColour);
    // Toolbox grid: 3 vertical and 40 horizontal white lines, shifted down 145.
    const auto lines = canvas.opsOf<RecordedLine>();
    ASSERT_EQ(lines.size(), 43u);
    EXPECT_EQ(lines[0].from, (PointF{25, 145}));
    EXPECT_EQ(lines[0].to, (PointF{25, 1345}));
    EXPECT_EQ(lines.back().from, (PointF{225, 145 + 1950}));
    for (const auto& l : lines) EXPECT_EQ(l.colour, (Rgb{1, 1, 1}));
    // Points: the table (green) before the line (red), the text (yellow) last.
    std::vector<Rgb> order;
    // A colour is added only where it differs from the one before, so a run of points shrinks to
    // one entry. Three entries therefore also show that no item is resumed later: a second green
    // run would add a fourth.
    for (const auto& p : canvas.points())
        if (order.empty() || !(order.back() == p.colour)) order.push_back(p.colour);
    EXPECT_EQ(order, (std::vector<Rgb>{{0, 1, 0}, {1, 0, 0}, {1, 1, 0}}));
    // Toolbox labels are drawn (shifted) and the fixed buttons were asked for.
    const auto glyphs = canvas.opsOf<RecordedTexturedQuad>();
    ASSERT_FALSE(glyphs.empty());
    EXPECT_GT(glyphs.front().bottom, 145);
    EXPECT_EQ(overlay.fixed, 1);
    EXPECT_EQ(overlay.alignment, 0);
}

TEST_F(Frame, PointerReadoutOnlyRightOfAndBelowTheOrigin) {
    // Counts the glyph quads in a window around the pointer. With the display off the window at
    // (267, 200) holds none, so those found there with it on belong to the readout.
    auto glyphCount = [&](int x, int y, bool on) {
        RecordingCanvas canvas;
        FrameInputs inputs;
        inputs.coordinateDisplay = on;
        inputs.pointerX = x;
        inputs.pointerY = y;
        composeFrame(canvas, kit(), cache, *model, inputs);
        int atPointer = 0;
        for (const auto& q : canvas.opsOf<RecordedTexturedQuad>())
            atPointer += q.left >= x - 4 && q.left < x + 200 && q.bottom < y + 15;
        return atPointer;
    };
    EXPECT_EQ(glyphCount(267, 200, false), 0);
    // A pointer exactly on the origin's column 265 or row 145 shows nothing; both coordinates must
    // be greater.
    EXPECT_EQ(glyphCount(265, 200, true), 0);
    EXPECT_EQ(glyphCount(300, 145, true), 0);
    // (267 - 265) / 2 = 1 and (200 - 145) / 2 = 27, with the half dropped. The 8 quads include the
    // two spaces.
    EXPECT_EQ(glyphCount(267, 200, true), 8);  // "[1 , 27]"
}

TEST_F(Frame, SelectedFormsPanelsAndSelectionReadout) {
    Digit_unit& block = model->elements[group::kDotBlocks.first];
    block.visible = 1;
    block.type = kDotBlock;
    block.x = 300;
    block.y = 160;
    block.height = 2;
    // The block is only focused and the text further down only selected. The panel calls tell
    // these apart: focusedOnly is true for the block in slot 53 and false for text 3.
    model->focused_element = group::kDotBlocks.first;
    string_draw& text = model->texts[3];
    text.visible = 1;
    text.selected = 1;
    text.font_size = 16;
    text.x = 280;
    text.y = 150;
    RecordingCanvas canvas;
    FrameInputs inputs;
    inputs.selectionX = 280;
    inputs.selectionY = 150;
    composeFrame(canvas, kit(), cache, *model, inputs);
    EXPECT_EQ(overlay.elementPanels, (std::vector<std::pair<int, bool>>{{53, true}}));
    EXPECT_EQ(overlay.textPanels, (std::vector<std::pair<int, bool>>{{3, false}}));
    EXPECT_EQ(overlay.alignment, 1);
    EXPECT_EQ(canvas.opsOf<RecordedLineLoop>().size(), 1u);  // the text's dashed frame
    int atReadout = 0;
    // (280 - 265) / 2 = 7 and (150 - 145) / 2 = 2, both rounded down. The readout has 17
    // characters with one quad each and sits above the canvas top at y 145.
    for (const auto& q : canvas.opsOf<RecordedTexturedQuad>()) atReadout += q.left >= 190 && q.bottom < 140;
    EXPECT_EQ(atReadout, 17);  // "[x=7,y=2,w=0,h=0]"
}

// Block output without pictures: every kept item comes as its rectangles.
struct RectsOutput final : BlockOutput {
    size_t rects = 0;
    PixelArea blockArea() const override { return {0, 0, 4000, 4000}; }
    void fillPixelRects(std::span<const PixelRect> r, uint64_t) override { rects += r.size(); }
    PixelImageId createPixelImage(int, int) override { return 0; }
    void updatePixelImage(PixelImageId, const PixelArea&, std::span<const uint8_t>, int) override {}
    void copyPixelImage(PixelImageId, int, int, const PixelArea&) override {}
    void releasePixelImage(PixelImageId) override {}
};

TEST_F(Frame, KeptOutputStaysWithinItsMemoryBoundAndIsPaintedBeyondIt) {
    placeLine();
    auto pointsOf = [](const RecordingCanvas& c) { return c.points().size(); };

    // Room left: the line's dots are kept and drawn as rectangles.
    RectsOutput kept;
    RecordingCanvas keptCanvas;
    composeFrame(keptCanvas, kit(), cache, *model, {}, &kept);
    EXPECT_GT(kept.rects, 0u);
    EXPECT_EQ(pointsOf(keptCanvas), 0u);
    EXPECT_GT(cache.keptBytes(), 0u);
    EXPECT_LE(cache.keptBytes(), RenderCache::kKeptBytesBound);

    // The bound reached: the same line is painted, nothing more is kept.
    RenderCache full;
    // Fills the budget to exactly the bound, which is still allowed, while one byte more is
    // refused. This needs a cache of its own, since the first one already holds bytes for the same
    // line.
    ASSERT_TRUE(full.reserveKeptBytes(0, RenderCache::kKeptBytesBound));
    EXPECT_FALSE(full.reserveKeptBytes(0, 1));
    RectsOutput refused;
    RecordingCanvas paintedCanvas;
    composeFrame(paintedCanvas, kit(), full, *model, {}, &refused);
    EXPECT_EQ(refused.rects, 0u);
    EXPECT_GT(pointsOf(paintedCanvas), 0u);
    EXPECT_EQ(full.keptBytes(), RenderCache::kKeptBytesBound);
}

}  // namespace
}  // namespace signdesk::render
