// Frames drawn with kept painter output (the sign layer and kept blocks)
// and presented partly (recorded, compared with the frame before, and only
// the changed areas drawn again over the last frame's pixels) against the
// same frames painted afresh as plain GL points, every pixel, frame after
// frame while the layout is edited, the clock ticks and the editor selects
// and shows readouts. In-process OpenGL on a virtual X server of the test's own.
#include <GL/freeglut.h>
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "signdesk/derived_fields.h"
#include "signdesk/render/frame.h"
#include "signdesk/render/frame_recorder.h"
#include "signdesk/render/pixel_blocks.h"
#include "signdesk/render/gl_canvas.h"
#include "signdesk/start_values.h"
#include "signdesk/testing/test_painters.h"
#include "signdesk/text_metrics.h"
#include "signdesk/app/virtual_display.h"

#if defined(__SANITIZE_ADDRESS__)
#define SW_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SW_LEAK_CHECK 1
#endif
#endif
#ifdef SW_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

namespace signdesk::render {
namespace {

using testing::FixtureFile;

constexpr int kWindowWidth = 1240, kWindowHeight = 760;

// Every glyph the layout uses gets a busy pattern of dots of its own.
void fillGlyphs(testing::FontFixture& fonts) {
    struct Size {
        FixtureFile file;
        int columns, rows;
    };
    auto pattern = [](int code, int columns, int rows) {
        testing::Dots dots;
        for (int c = 0; c < columns; ++c)
            for (int r = 0; r < rows; ++r)
                if ((c * 3 + r * 5 + code) % 7 < 3) dots.push_back({c, r});
        return dots;
    };
    for (Size s : {Size{FixtureFile::Asc12, 8, 12}, {FixtureFile::Asc16, 8, 16}, {FixtureFile::Asc24, 12, 24},
                   {FixtureFile::Asc32, 16, 32}})
        for (int c = 33; c < 127; ++c) fonts.set(s.file, c, 0, pattern(c, s.columns, s.rows));
    // 中 国 年 月 日 时 分 秒 星 期 一 二 三 四 五 六 正 北 风
    const int gb[] = {0xD6D0, 0xB9FA, 0xC4EA, 0xD4C2, 0xC8D5, 0xCAB1, 0xB7D6, 0xC3EB, 0xD0C7, 0xC6DA,
                      0xD2BB, 0xB6FE, 0xC8FD, 0xCBC4, 0xCEE5, 0xC1F9, 0xD5FD, 0xB1B1, 0xB7E7};
    for (Size s : {Size{FixtureFile::Hzk12, 16, 12}, {FixtureFile::Hzk16, 16, 16}, {FixtureFile::Hzk24, 24, 24},
                   {FixtureFile::Hzk32, 32, 32}})
        for (int code : gb) fonts.set(s.file, code >> 8, code & 0xFF, pattern(code, s.columns, s.rows));
}

// A sign of every kind of item: texts in all sizes and colours (with the
// colour escapes, a line break, a blank, colour code 7 that keeps the
// colour before it and code 255), a boxed scrolling text, clock fields,
// the weekday, counters, blocks, lines, circles, rectangles and a table
// with an erased border, some reaching past the canvas edge.
void fillLayout(ScreenModel& m) {
    applyEditorStartValues(m, 420, 250);
    for (auto& t : m.texts) t.visible = 0;
    for (auto& e : m.elements) e.visible = 0;
    const uint8_t sizes[] = {12, 16, 24, 32, 48, 64, 16, 12};
    const char* texts[] = {"Ab\xD6\xD0\\C2x", "\xB9\xFA\\C4yz", "Q\\C5R\xD6\xD0", "Wg", "M\xB9\xFA", "Z", "12:30", "pq\\C3r"};
    for (int i = 0; i < 24; ++i) {
        string_draw& t = m.texts[static_cast<size_t>(i)];
        t.visible = t.enabled = 1;
        t.font_size = sizes[i % 8];
        t.colour = i % 9 == 7 ? 7 : (i % 9 == 8 ? 255 : i % 7);
        t.text_kind = static_cast<uint8_t>(i % 5 == 4 ? kScrollingConstant : kStaticConstant);
        t.box_width = 90;
        t.x = 270 + (i % 4) * 205;
        t.y = 150 + (i / 4) * 80;
        copyText(t.text, texts[i % 8]);
    }
    // One text hangs over the canvas's left edge, one over its bottom edge.
    m.texts[3].x = 240;
    m.texts[21].y = 600;
    int shown = 0;
    for (int i = 0; i < kElementCount; ++i) {
        Digit_unit& e = m.elements[static_cast<size_t>(i)];
        const bool fixedClock = i <= group::kFixedData.last;
        if (!fixedClock && i % 9 != 0) continue;
        e.visible = 1;
        e.colour = static_cast<uint8_t>(shown % 7);
        e.x = 290 + (shown % 12) * 70;
        e.y = 160 + (shown / 12) * 55;
        e.stroke = 1 + shown % 3;
        if (e.type == kDataElement) {
            e.digits = 2 + shown % 3;
            e.digit_size = 3 + shown % 4;
        }
        if (e.type == kTable) {
            e.table_columns = 3;
            e.table_rows = 2;
            e.erase_lines[0] = {1, -20, -10, -20, -20, 0, 0};
        }
        ++shown;
    }
}

class KeptDotsOnScreen : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!std::getenv("DISPLAY")) {
            std::string error;
            auto* display = app::VirtualDisplay::start(kWindowWidth + 40, kWindowHeight + 40, &error);
            ASSERT_NE(display, nullptr) << error;
            setenv("DISPLAY", display->name().c_str(), 1);
        }
        int argc = 1;
        char name[] = "kept_dots_gl_test";
        char* argv[] = {name, nullptr};
        glutInit(&argc, argv);
        glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB);
        glutInitWindowSize(kWindowWidth, kWindowHeight);
        glutCreateWindow("kept dots");
        GlCanvas::setUpState();
    }
    // The server started here ends with the process (after GLUT is done with it).

    void SetUp() override {
        fillGlyphs(painters.fonts);
        keptCanvas = std::make_unique<GlCanvas>();
        pointCanvas = std::make_unique<GlCanvas>();
        keptCanvas->calibrate(kWindowWidth, kWindowHeight);
        ASSERT_NE(keptCanvas->blockOutput(), nullptr) << "this renderer offers no pixel-exact block output";
        recorder = std::make_unique<FrameRecorder>(*keptCanvas);
        GlCanvas::reshape(kWindowWidth, kWindowHeight);
        ASSERT_TRUE(painters.ui) << painters.uiError;
        model = std::make_unique<ScreenModel>();
        fillLayout(*model);
        now = {2026, 12, 15, 23, 59, 58, 0, 2};
    }
    void TearDown() override { cache.signLayer().release(*keptCanvas); }

    // With the recorder: only the areas that changed since its last frame
    // are drawn, over what the back buffer holds.
    std::vector<uint8_t> frame(GlCanvas& canvas, RenderCache& renderCache, FrameRecorder* partly = nullptr) {
        RenderKit kit{painters.text, painters.ui.get()};
        kit.clock = [this] { return now; };
        refreshDerivedFields(*model);
        if (partly) {
            partly->begin(canvas.blockOutput());
            composeFrame(*partly, kit, renderCache, *model, inputs, partly->blocks());
            lastDamage = partly->damage({0, 0, kWindowWidth, kWindowHeight});
            for (const PixelArea& area : lastDamage) {
                canvas.setClip(area);
                partly->replay(area);
                canvas.clearClip();
            }
        } else {
            composeFrame(canvas, kit, renderCache, *model, inputs, canvas.blockOutput());
        }
        glFinish();
        std::vector<uint8_t> pixels(static_cast<size_t>(kWindowWidth) * kWindowHeight * 3);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, kWindowWidth, kWindowHeight, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    // The frame with kept output (the cache lives on between calls) and the
    // same frame painted afresh as points, pixel for pixel.
    void expectSameFrame(const std::string& step) {
        const auto kept = frame(*keptCanvas, cache, recorder.get());
        RenderCache freshCache;
        const auto painted = frame(*pointCanvas, freshCache);
        size_t differing = 0, lit = 0, first = kept.size();
        for (size_t i = 0; i < kept.size(); ++i) {
            lit += painted[i] != 0;
            if (kept[i] != painted[i]) {
                ++differing;
                if (first == kept.size()) first = i;
            }
        }
        const size_t pixel = first / 3;
        EXPECT_EQ(differing, 0u) << step << ": first difference at window pixel (" << pixel % kWindowWidth << ", "
                                 << kWindowHeight - 1 - static_cast<int>(pixel / kWindowWidth) << ")";
        EXPECT_GT(lit, 50000u) << step;
    }

    testing::TestPainters painters;
    std::unique_ptr<ScreenModel> model;
    std::unique_ptr<GlCanvas> keptCanvas, pointCanvas;
    std::unique_ptr<FrameRecorder> recorder;
    std::vector<PixelArea> lastDamage;
    RenderCache cache;
    FrameInputs inputs;
    platform::LocalTime now;
};

TEST_F(KeptDotsOnScreen, EveryFrameMatchesThePaintersThroughEditsTicksAndSelection) {
    pointCanvas->setRunMerging(false);
    struct Step {
        const char* name;
        std::function<void(ScreenModel&, FrameInputs&, platform::LocalTime&)> change;
    };
    const std::vector<Step> steps{
        {"first frame", [](auto&, auto&, auto&) {}},
        {"unchanged", [](auto&, auto&, auto&) {}},
        {"clock tick", [](auto&, auto&, platform::LocalTime& t) { t.second = 59; }},
        {"clock past midnight", [](auto&, auto&, platform::LocalTime& t) { t = {2026, 12, 16, 0, 0, 0, 0, 3}; }},
        {"element moved", [](ScreenModel& m, auto&, auto&) { m.elements[54].x += 7; m.elements[54].y -= 3; }},
        {"text changed", [](ScreenModel& m, auto&, auto&) { copyText(m.texts[5].text, "\xD5\xFD\xB1\xB1 9"); }},
        {"value colour changed", [](ScreenModel& m, auto&, auto&) { m.elements[9].colour = 6; }},
        {"colour before a code-7 text changed", [](ScreenModel& m, auto&, auto&) { m.texts[6].colour = 3; }},
        {"text moved across the canvas edge", [](ScreenModel& m, auto&, auto&) { m.texts[10].x = 250; }},
        {"element selected", [](ScreenModel& m, auto&, auto&) { m.elements[63].selected = 1; }},
        {"text focused", [](ScreenModel& m, auto&, auto&) { m.focused_text = 2; }},
        {"selection readout", [](auto&, FrameInputs& in, auto&) { in.selectionX = 300; in.selectionY = 170; }},
        {"selection cleared", [](ScreenModel& m, FrameInputs& in, auto&) {
             m.elements[63].selected = 0;
             m.focused_text = kNoFocus + 1;
             in.selectionX = 0;
         }},
        {"pointer readout over the texts", [](auto&, FrameInputs& in, auto&) {
             in.coordinateDisplay = true;
             in.pointerX = 300;
             in.pointerY = 180;
         }},
        {"pointer readout off", [](auto&, FrameInputs& in, auto&) { in.coordinateDisplay = false; }},
        {"text hidden", [](ScreenModel& m, auto&, auto&) { m.texts[1].visible = 0; }},
        {"table widened", [](ScreenModel& m, auto&, auto&) { m.elements[423].column_widths[1] += 12; }},
        {"dot scale 3", [](ScreenModel& m, auto&, auto&) { m.dot_scale = 3; }},
        // Doubled glyphs are points of size 16 here, the largest kept.
        {"dot scale 8", [](ScreenModel& m, auto&, auto&) { m.dot_scale = 8; }},
        {"a text moved at dot scale 8", [](ScreenModel& m, auto&, auto&) { m.texts[4].x += 3; }},
        {"dot scale 2", [](ScreenModel& m, auto&, auto&) { m.dot_scale = 2; }},
        {"unchanged after all that", [](auto&, auto&, auto&) {}},
    };
    for (const Step& step : steps) {
        step.change(*model, inputs, now);
        expectSameFrame(step.name);
    }
}

int64_t pixelsIn(const std::vector<PixelArea>& areas) {
    int64_t sum = 0;
    for (const PixelArea& a : areas) sum += int64_t{a.right - a.left} * (a.bottom - a.top);
    return sum;
}

TEST_F(KeptDotsOnScreen, AnUnchangedFrameRecomposesAndDrawsNothingAndAMoveOnlyItsSurroundings) {
    expectSameFrame("first frame");
    const uint64_t whole = cache.signLayer().lastRecomposedPixels();
    EXPECT_GT(whole, 400000u);
    EXPECT_EQ(lastDamage, (std::vector<PixelArea>{{0, 0, kWindowWidth, kWindowHeight}}));
    expectSameFrame("unchanged");
    EXPECT_EQ(cache.signLayer().lastRecomposedPixels(), 0u);
    EXPECT_TRUE(lastDamage.empty()) << lastDamage.size() << " areas, the first " << lastDamage[0].left << ","
                                    << lastDamage[0].top << " " << lastDamage[0].right << "," << lastDamage[0].bottom;
    model->texts[0].x += 4;
    expectSameFrame("one text moved");
    EXPECT_GT(cache.signLayer().lastRecomposedPixels(), 0u);
    EXPECT_LT(cache.signLayer().lastRecomposedPixels(), whole / 20);
    ASSERT_FALSE(lastDamage.empty());
    EXPECT_LT(pixelsIn(lastDamage), int64_t{kWindowWidth} * kWindowHeight / 50);
}

// One tick of the seconds: only the areas of the elements that show them.
TEST_F(KeptDotsOnScreen, ASecondsTickDrawsOnlyWhereTheSecondsAre) {
    expectSameFrame("first frame");
    now.second = 59;
    expectSameFrame("next second");
    ASSERT_FALSE(lastDamage.empty());
    EXPECT_LT(pixelsIn(lastDamage), int64_t{kWindowWidth} * kWindowHeight / 50);
}

TEST_F(KeptDotsOnScreen, ScrollingTextsShowWhatFitsTheirBoxAsTheBoxChanges) {
    pointCanvas->setRunMerging(false);
    string_draw& boxed = model->texts[4];
    ASSERT_EQ(boxed.text_kind, kScrollingConstant);
    copyText(boxed.text, "ABCDEFGHIJ\xD6\xD0\xB9\xFA");
    for (int width : {40, 90, 130, 170, 210}) {
        boxed.box_width = width;
        expectSameFrame("box width " + std::to_string(width));
    }
}

}  // namespace
}  // namespace signdesk::render

// The GL driver frees its process-lifetime state only as it is unloaded at
// exit, after which the leak checker no longer finds its pointers: check for
// leaks while it is loaded and end without running its teardown (as
// signdesk itself does).
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
#ifdef SW_LEAK_CHECK
    if (__lsan_do_recoverable_leak_check() != 0 && result == 0) {
        std::fflush(nullptr);
        std::_Exit(1);
    }
#endif
    std::fflush(nullptr);
    signdesk::app::VirtualDisplay::stopStarted();
    std::_Exit(result);
}
