// The sign's edge, the notes below it and the newcomer's help: drawn
// around the sign, never on a pixel of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "signdesk/render/recording_canvas.h"
#include "signdesk/render/sign_notes.h"
#include "signdesk/start_values.h"

namespace signdesk::render {
namespace {

struct Box {
    float left, top, right, bottom;
};

Box boxOf(const std::array<PointF, 4>& corners) {
    // Starts from a real corner instead of zeros, which would stretch the box to the window
    // origin. The corners may come in any order.
    Box b{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
    for (const PointF& c : corners) {
        b.left = std::min(b.left, c.x);
        b.right = std::max(b.right, c.x);
        b.top = std::min(b.top, c.y);
        b.bottom = std::max(b.bottom, c.y);
    }
    return b;
}

// The sign's own pixels: [265, 265 + W * q) x [145, 145 + H * q).
bool overlapsSign(const Box& b, const ScreenModel& m) {
    const float x1 = static_cast<float>(m.modules[0].origin_x + m.modules[0].width * m.dot_scale);
    const float y1 = static_cast<float>(m.modules[0].origin_y + m.modules[0].height * m.dot_scale);
    // Strict comparisons let a box touch the sign without overlapping it: a quad spanning x 264 to
    // 265 ends where the sign begins. The left and top limits are fixed, so this holds for a sign
    // whose origin is (265, 145).
    return b.left < x1 && b.right > 265.f && b.top < y1 && b.bottom > 145.f;
}

class SignNotesTest : public ::testing::Test {
protected:
    void SetUp() override {
        applyEditorStartValues(*model, 100, 40);
        const auto choice = chooseUiFont("");
        faces = UiFaces::open(choice.file, choice.faceIndex, nullptr);
        // A fatal failure here keeps the test body from running, so no test reaches a null ui.
        ASSERT_TRUE(faces);
        ui = std::make_unique<UiTextPainter>(*faces);
    }
    std::unique_ptr<ScreenModel> model = std::make_unique<ScreenModel>();
    std::unique_ptr<UiFaces> faces;
    // Declared after faces, and so destroyed before the faces it was built from.
    std::unique_ptr<UiTextPainter> ui;
};

TEST_F(SignNotesTest, TheEdgeIsTheOnePixelRingAroundTheSign) {
    for (uint8_t scale : {1, 2, 3}) {
        model->dot_scale = scale;
        RecordingCanvas canvas;
        drawSignEdge(canvas, *model);
        const auto quads = canvas.opsOf<RecordedQuad>();
        ASSERT_EQ(quads.size(), 4u);
        // Inverted limits, so the first quad replaces all four; the loop then gathers the outer
        // box of the ring.
        float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
        for (const auto& q : quads) {
            const Box b = boxOf(q.corners);
            EXPECT_FALSE(overlapsSign(b, *model)) << "scale " << int{scale};
            EXPECT_TRUE(b.right - b.left == 1.f || b.bottom - b.top == 1.f);  // one pixel thin
            EXPECT_EQ(q.colour, kSignEdgeColour);
            left = std::min(left, b.left), top = std::min(top, b.top);
            right = std::max(right, b.right), bottom = std::max(bottom, b.bottom);
        }
        EXPECT_EQ(left, 264.f);
        EXPECT_EQ(top, 144.f);
        // The sign is 100 by 40 dots, so at scale 2 its pixels end at 465 and 225, and the ring's
        // outer edges lie at 466 and 226.
        EXPECT_EQ(right, 265.f + 100 * scale + 1);
        EXPECT_EQ(bottom, 145.f + 40 * scale + 1);
    }
    // No sign size: nothing to outline.
    model->modules[0].width = 0;
    RecordingCanvas canvas;
    drawSignEdge(canvas, *model);
    EXPECT_TRUE(canvas.ops().empty());
}

TEST_F(SignNotesTest, NotesBelowTheSignAndTheHelpOnlyWhileTheLayoutIsEmpty) {
    SignNotes notes;
    notes.lines.push_back({NoteKind::Warning, u"缺少字库文件：HZK16S"});
    notes.lines.push_back({NoteKind::Info, u"联机：关闭"});
    // Draws on a fresh canvas and returns the number of textured quads, checking each one's place
    // on the way. It reads the model at each call, so the same lambda measures the layout before
    // and after an item is added.
    const auto glyphRows = [&] {
        RecordingCanvas canvas;
        drawSignNotes(canvas, ui.get(), *model, notes);
        for (const auto& q : canvas.opsOf<RecordedTexturedQuad>()) {
            EXPECT_FALSE(overlapsSign({q.left, q.top, q.right, q.bottom}, *model));
            EXPECT_GE(q.left, 265.f - 2);
        }
        return canvas.opsOf<RecordedTexturedQuad>().size();
    };
    ASSERT_TRUE(layoutEmpty(*model));  // only the toolbox's prototypes
    // Must be counted before the text below becomes visible, since that is what makes the layout
    // non-empty.
    const size_t withHelp = glyphRows();
    // An item on the sign: the help goes, the notes stay.
    model->texts[0].x = 300;
    model->texts[0].y = 160;
    model->texts[0].visible = 1;
    ASSERT_FALSE(layoutEmpty(*model));
    const size_t withoutHelp = glyphRows();
    EXPECT_GT(withoutHelp, 10u);
    // Counts UTF-16 units other than spaces. The check asks for only half that many extra quads,
    // so it does not depend on one quad for each unit.
    size_t helpUnits = 0;
    for (const auto& line : newcomerHelp())
        helpUnits += static_cast<size_t>(std::count_if(line.begin(), line.end(), [](char16_t c) { return c != u' '; }));
    EXPECT_GE(withHelp - withoutHelp, helpUnits / 2) << "the help lines";
    // The first baseline lies at least 20 pixels below the sign's bottom edge; at dot scale 2 that
    // is y = 245 or more.
    EXPECT_GE(firstNoteBaseline(*model), 145 + 40 * model->dot_scale + 20);
}

}  // namespace
}  // namespace signdesk::render
