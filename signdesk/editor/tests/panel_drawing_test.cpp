/*
 * Draws buttons and whole panels onto a RecordingCanvas and checks the recorded operations instead
 * of pixels. Line loops stand for outlines, plain quads for button faces and textured quads for
 * glyphs. Each test first puts the state into the record, such as kind, position or pressed flag,
 * then draws and reads the operations back by type. Button tests compare the output of one button
 * in full, while panel tests count faces by fill colour and look for label runs at known places.
 */
#include "signdesk/editor/panels.h"

#include <gtest/gtest.h>

#include "signdesk/editor/tests/panel_test_support.h"

namespace signdesk::editor {
namespace {

using render::PointF;
using render::RecordedLineLoop;
using render::RecordedQuad;
using render::RecordedTexturedQuad;
using render::RecordingCanvas;
using render::Rgb;

using testing::builtModel;

// ---- Drawing -------------------------------------------------------------------------------

class PanelDrawing : public testing::WithUiPainter {};

TEST_F(PanelDrawing, PlainButtonOutlineFillAndWhiteLabel) {
    const auto model = builtModel();
    const menu_unit& button = model->texts[0].property_buttons[2];  // "颜色+"
    RecordingCanvas canvas;
    drawButton(canvas, ui.get(), button, 2, false, false);
    const auto face = buttonFace(button, 2);
    // This stops the test before the first operation is read from an empty list.
    ASSERT_FALSE(canvas.ops().empty());
    // The outline has to be the very first operation, ahead of the fill.
    const auto* loop = std::get_if<RecordedLineLoop>(&canvas.ops()[0]);
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(loop->corners, std::vector<PointF>(face.begin(), face.end()));
    EXPECT_EQ(loop->colour, (Rgb{0.8f, 0.8f, 0.8f}));
    EXPECT_EQ(loop->width, 1.f);
    const auto quads = canvas.opsOf<RecordedQuad>();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].corners, face);
    EXPECT_EQ(quads[0].colour, (Rgb{0.1f, 0.2f, 0.3f}));
    const auto label = glyphQuads("颜色+", 36, 608, 55, 500, 300, {1, 1, 1});
    // One glyph for each character. An empty expected label would make the search below
    // meaningless.
    EXPECT_EQ(label.size(), 3u);
    EXPECT_TRUE(testing::containsRun(canvas.opsOf<RecordedTexturedQuad>(), label));
    // Equal counts mean that no glyphs were drawn beyond this one label.
    EXPECT_EQ(canvas.opsOf<RecordedTexturedQuad>().size(), label.size());
}

TEST_F(PanelDrawing, PressedAndHoveredForms) {
    const auto model = builtModel();
    const menu_unit& button = model->texts[0].property_buttons[0];  // "字体+"
    const auto face = buttonFace(button, 2);
    const auto whiteLabel = glyphQuads("字体+", 36, 550, 55, 500, 300, {1, 1, 1});
    const auto greyLabel = glyphQuads("字体+", 36, 550, 55, 500, 300, {0.9f, 0.9f, 0.9f});
    struct Case {
        bool pressed, hovered;
        // Faces and labels are listed in drawing order, because later ones cover earlier ones.
        std::vector<Rgb> faces;
        bool outline;
        std::vector<const std::vector<RecordedTexturedQuad>*> labels;
    };
    const Rgb fill{0.2f, 0.3f, 0.1f}, pressed{0.2f, 0.2f, 0.2f}, hovered{0.5f, 0.5f, 0.5f};
    // Pressing replaces the fill, drops the outline and greys the label. Hovering draws a second
    // face and a white label on top of what is there, so pressed and hovered together give two
    // faces and two labels.
    const Case cases[] = {
        {true, false, {pressed}, false, {&greyLabel}},
        {false, true, {fill, hovered}, true, {&whiteLabel, &whiteLabel}},
        {true, true, {pressed, hovered}, false, {&greyLabel, &whiteLabel}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.pressed << c.hovered);
        RecordingCanvas canvas;
        drawButton(canvas, ui.get(), button, 2, c.pressed, c.hovered);
        const auto quads = canvas.opsOf<RecordedQuad>();
        // The loop below indexes c.faces by the drawn quads, so the counts have to agree first.
        ASSERT_EQ(quads.size(), c.faces.size());
        for (size_t i = 0; i < quads.size(); ++i) {
            EXPECT_EQ(quads[i].colour, c.faces[i]);
            EXPECT_EQ(quads[i].corners, face);
        }
        EXPECT_EQ(canvas.opsOf<RecordedLineLoop>().size(), c.outline ? 1u : 0u);
        const auto glyphs = canvas.opsOf<RecordedTexturedQuad>();
        std::vector<RecordedTexturedQuad> expected;
        for (const auto* label : c.labels) expected.insert(expected.end(), label->begin(), label->end());
        ASSERT_EQ(glyphs.size(), expected.size());
        // With equal counts, containing the run means that the glyphs match it exactly, order
        // included.
        EXPECT_TRUE(testing::containsRun(glyphs, expected));
    }
}

// Counts the button faces (outline loops of plain buttons) and the face fills
// in a fill colour of `fills`.
int countFills(const RecordingCanvas& canvas, Rgb fill) {
    int n = 0;
    // Each match adds 1. Colours are compared exactly, so callers have to pass the same literals
    // that the drawing uses.
    for (const auto& q : canvas.opsOf<RecordedQuad>()) n += q.colour == fill;
    return n;
}

TEST_F(PanelDrawing, TextPanelShowsButtonsByKindAndMoveButtonsOnlyOnTheSign) {
    struct Case {
        uint8_t kind;
        int x, y;
        bool focusedOnly;
        int propertyFaces;
        int moveFaces;
    };
    // The kind decides whether 6, 8 or 16 property buttons show. The four move buttons also need a
    // text placed on the sign and focusedOnly set.
    const Case cases[] = {
        {kStaticConstant, 300, 200, true, 6, 4},
        {kStaticControllable, 300, 200, true, 8, 4},
        {kScrollingConstant, 300, 200, true, 16, 4},
        {kStaticConstant, kCanvasOriginX, kCanvasOriginY, true, 6, 0},  // at the origin: no readout
        {kStaticConstant, 135, 365, true, 6, 0},                        // in the toolbox
        {kScrollingControllable, 300, 200, false, 16, 0},               // part of a selection
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << int{c.kind} << " at " << c.x << "," << c.y);
        auto model = builtModel();
        string_draw& text = model->texts[4];
        text.text_kind = c.kind;
        text.x = c.x;
        text.y = c.y;
        RecordingCanvas canvas;
        drawTextPanel(canvas, ui.get(), *model, 4, c.focusedOnly);
        // Nothing is pressed here, so each button has exactly one outline and the loops count
        // property and move buttons together.
        EXPECT_EQ(static_cast<int>(canvas.opsOf<RecordedLineLoop>().size()), c.propertyFaces + c.moveFaces);
        // The move buttons use two fill colours, so both counts are added.
        const int moveFills = countFills(canvas, {0.1f, 0.4f, 0.2f}) + countFills(canvas, {0.2f, 0.5f, 0.4f});
        EXPECT_EQ(moveFills, c.moveFaces);
        // Eight buttons have this fill, and they appear only when all 16 are shown.
        EXPECT_EQ(countFills(canvas, {0.3f, 0.2f, 0.2f}), c.propertyFaces == 16 ? 8 : 0);
        const auto glyphs = canvas.opsOf<RecordedTexturedQuad>();
        // Only the start of the readout is matched, so the check does not depend on the numbers
        // after it.
        const bool readout = testing::containsRun(glyphs, glyphQuads("x=", 36, 420, 120, 400, 25, {1, 1, 0}));
        EXPECT_EQ(readout, c.moveFaces > 0);
    }
}

TEST_F(PanelDrawing, WeekdayElementShowsOnlySizeAndColour) {
    auto model = builtModel();
    Digit_unit& weekday = model->elements[9];
    weekday.type = kDataElement;
    weekday.kind = kind::kWeekday;
    // With y 161, this position reads as dot 18, 8 in the readout below, which counts dots and not
    // pixels.
    weekday.x = 301;
    weekday.y = 161;
    RecordingCanvas canvas;
    drawElementPanel(canvas, ui.get(), *model, 9, true);
    EXPECT_EQ(canvas.opsOf<RecordedLineLoop>().size(), 4u + 4u);  // 4 property, 4 move buttons
    const auto glyphs = canvas.opsOf<RecordedTexturedQuad>();
    EXPECT_TRUE(testing::containsRun(glyphs, glyphQuads("大小+", 36, 550, 55, 500, 300, {1, 1, 1})));
    EXPECT_TRUE(testing::containsRun(glyphs, glyphQuads("大小-", 36, 550, 95, 500, 300, {1, 1, 1})));
    EXPECT_TRUE(testing::containsRun(glyphs, glyphQuads("颜色+", 36, 608, 55, 500, 300, {1, 1, 1})));
    EXPECT_TRUE(testing::containsRun(glyphs, glyphQuads("颜色-", 30, 608, 95, 500, 300, {1, 1, 1})));
    // On other data elements this label would come next, so its absence shows that the row ends
    // after colour.
    EXPECT_FALSE(testing::containsRun(glyphs, glyphQuads("粗细+", 36, 666, 55, 500, 300, {1, 1, 1})));
    // The readout in white with the dot position, the description above the sign.
    EXPECT_TRUE(testing::containsRun(glyphs, glyphQuads("x=18,y=8", 36, 420, 120, 400, 25, {1, 1, 1})));
    EXPECT_TRUE(testing::containsRun(glyphs, glyphQuads("大小=4,颜色=0", 36, 550, 120, 450, 25, {1, 1, 1})));
}

TEST_F(PanelDrawing, PressedAndHoveredStateComesFromTheRecord) {
    auto model = builtModel();
    Digit_unit& rectangle = model->elements[group::kRectangles.first];
    rectangle.type = kRectangle;
    // Labels depend on the type, so they are set again after the type changes; otherwise "宽度+"
    // would not be found below.
    relabelElementPanel(rectangle);
    // Different buttons are pressed and hovered, so each special face has to appear exactly once.
    rectangle.property_pressed = 4;
    rectangle.property_pressed_flag = 1;
    rectangle.property_hovered = 6;
    RecordingCanvas canvas;
    // 353 has to equal group::kRectangles.first, the record prepared above. The last argument
    // leaves out the move buttons.
    drawElementPanel(canvas, ui.get(), *model, 353, false);
    EXPECT_EQ(countFills(canvas, {0.2f, 0.2f, 0.2f}), 1);
    EXPECT_EQ(countFills(canvas, {0.5f, 0.5f, 0.5f}), 1);
    const auto glyphs = canvas.opsOf<RecordedTexturedQuad>();
    EXPECT_TRUE(testing::containsRun(glyphs, glyphQuads("宽度+", 36, 666, 55, 500, 300, {0.9f, 0.9f, 0.9f})));
    EXPECT_TRUE(testing::containsRun(glyphs, glyphQuads("高度+", 36, 724, 55, 500, 300, {1, 1, 1})));
    // A pressed index without the flag draws the plain form.
    rectangle.property_pressed_flag = 0;
    RecordingCanvas plain;
    drawElementPanel(plain, ui.get(), *model, 353, false);
    EXPECT_EQ(countFills(plain, {0.2f, 0.2f, 0.2f}), 0);
    // All 12 property buttons have an outline again. The hovered one keeps its outline, while a
    // pressed one has none.
    EXPECT_EQ(plain.opsOf<RecordedLineLoop>().size(), 12u);
}

TEST_F(PanelDrawing, WithoutAPainterOnlyFacesAreDrawn) {
    auto model = builtModel();
    // A position on the sign brings in the four move buttons, which with the six of a static text
    // make the 10 outlines below.
    model->texts[0].x = 300;
    model->texts[0].y = 200;
    RecordingCanvas canvas;
    drawTextPanel(canvas, nullptr, *model, 0, true);
    EXPECT_EQ(canvas.opsOf<RecordedLineLoop>().size(), 10u);
    EXPECT_TRUE(canvas.opsOf<RecordedTexturedQuad>().empty());
    RecordingCanvas none;
    // A painter is passed this time, so the empty result comes from the index alone.
    drawTextPanel(none, ui.get(), *model, kTextCount, true);  // outside the table: nothing
    EXPECT_TRUE(none.ops().empty());
}

}  // namespace
}  // namespace signdesk::editor
