// Which fixed bars the frame draws, and in which form, through the
// recording canvas.
#include <algorithm>

#include "signdesk/editor/tests/editor_fixture.h"
#include "signdesk/editor/frame_overlay.h"
#include "signdesk/render/recording_canvas.h"

namespace signdesk::editor::testing {
namespace {

using render::RecordedQuad;
using render::RecordingCanvas;
using render::Rgb;

// Buttons are recognised by face colour alone, so a test counts quads of a colour instead of
// looking at places.
class FrameOverlayTest : public EditorTest {
protected:
    // A new canvas and overlay for each call, so the result holds one frame's faces and nothing
    // from an earlier call. Operations other than quads are skipped.
    std::vector<Rgb> fixedButtonFaces() {
        RecordingCanvas canvas;
        FrameOverlay overlay(editor, nullptr);
        overlay.drawFixedButtons(canvas);
        std::vector<Rgb> faces;
        for (const auto& op : canvas.ops())
            if (const auto* quad = std::get_if<RecordedQuad>(&op)) faces.push_back(quad->colour);
        return faces;
    }
    static int count(const std::vector<Rgb>& faces, Rgb colour) {
        return static_cast<int>(std::count(faces.begin(), faces.end(), colour));
    }
    // The cell and alignment bars share one colour; only the count, 2 or 6, tells them apart.
    static constexpr Rgb kSave{0.3f, 0.4f, 0.1f}, kClose{0.5f, 0.1f, 0.1f}, kDelete{0.3f, 0.4f, 0.5f},
        kCellOrAlign{0.3f, 0.3f, 0.6f}, kPressed{0.2f, 0.2f, 0.2f}, kHovered{0.5f, 0.5f, 0.5f};
};

TEST_F(FrameOverlayTest, FileBarAlwaysDeleteOnlyWithAFocusCellBarInCellMode) {
    auto faces = fixedButtonFaces();
    // Exactly two faces also proves that the delete button is absent while nothing has the focus.
    EXPECT_EQ(faces.size(), 2u);
    EXPECT_EQ(count(faces, kSave), 1);
    EXPECT_EQ(count(faces, kClose), 1);

    press(140, 370);  // the text prototype takes the focus
    release(140, 370);
    faces = fixedButtonFaces();
    EXPECT_EQ(count(faces, kDelete), 1);
    EXPECT_EQ(count(faces, kCellOrAlign), 0);

    special(special::kF8);
    faces = fixedButtonFaces();
    EXPECT_EQ(count(faces, kCellOrAlign), 2);
}

TEST_F(FrameOverlayTest, PressedAndHoveredForms) {
    hoverAt(1240, 85);  // over "关闭窗口"
    // press() sends no hover event, so the close button stays the hovered one while the save
    // button is held.
    press(1140, 85);    // "保存数据", held
    const auto faces = fixedButtonFaces();
    // The pressed form replaces the plain face, so the button's own colour is gone.
    EXPECT_EQ(count(faces, kSave), 0);
    EXPECT_EQ(count(faces, kPressed), 1);
    EXPECT_EQ(count(faces, kClose), 1);
    EXPECT_EQ(count(faces, kHovered), 1);  // drawn over the plain close button
}

TEST_F(FrameOverlayTest, AlignmentBarHasSixButtons) {
    RecordingCanvas canvas;
    FrameOverlay overlay(editor, nullptr);
    overlay.drawAlignmentButtons(canvas);
    int faces = 0;
    for (const auto& op : canvas.ops())
        if (const auto* quad = std::get_if<RecordedQuad>(&op)) faces += quad->colour == kCellOrAlign;
    EXPECT_EQ(faces, 6);
}

}  // namespace
}  // namespace signdesk::editor::testing
