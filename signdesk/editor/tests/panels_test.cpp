/*
 * Follows the editor's button panels from building to drawing. Records are filled by the build
 * step, may be relabelled by type, take hover and press state from the pointer calls, and are
 * drawn onto a recording canvas whose operations are then read back. The drawing tests get their
 * expected glyphs by drawing the same text alone with the fixture's painter, so no glyph shape or
 * texture is written into the tests. A model is built anew in each test that needs one, and
 * changes to its records do not reach the next test.
 */
#include "signdesk/editor/panels.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "panel_test_support.h"

namespace signdesk::editor {
namespace {

using render::PointF;
using render::RecordedLineLoop;
using render::RecordedQuad;
using render::RecordedTexturedQuad;
using render::RecordingCanvas;
using render::Rgb;
using testing::gbk;

// The returned pointer must stay alive while a test holds references into texts or elements.
std::unique_ptr<ScreenModel> builtModel() {
    auto model = std::make_unique<ScreenModel>();
    buildPanels(*model);
    return model;
}

std::string labelOf(const menu_unit& button) { return button.label; }

// ---- Building ------------------------------------------------------------------

struct ButtonCase {
    int index;
    const char* label;
    int x, y;
    Rgb fill;
    int labelSize;
};

// Compares one built button with its table row; the caller gives the width, 28 for property
// buttons and 24 for move buttons.
void expectButton(const menu_unit& b, const ButtonCase& c, int width) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(labelOf(b), gbk(c.label));
    EXPECT_EQ(b.x, c.x);
    EXPECT_EQ(b.y, c.y);
    EXPECT_EQ(b.width, width);
    EXPECT_EQ(b.height, 15);
    EXPECT_EQ(b.label_size, c.labelSize);
    EXPECT_EQ((Rgb{b.fill_colour[0], b.fill_colour[1], b.fill_colour[2]}), c.fill);
}

TEST(PanelBuild, TextPanelLabelsPlacesAndColours) {
    // Each pair shares a column: X is 550 for indices 0 and 1, 608 for 2 and 3, up to 550 + 7 * 58
    // = 956 for 14 and 15. At dot scale 2 a face is 2 * 28 = 56 wide, which leaves a gap of 2
    // between neighbours.
    const ButtonCase cases[] = {
        {0, "字体+", 550, 55, {0.2f, 0.3f, 0.1f}, 36},  {1, "字体-", 550, 95, {0.2f, 0.3f, 0.1f}, 36},
        {2, "颜色+", 608, 55, {0.1f, 0.2f, 0.3f}, 36},  {3, "颜色-", 608, 95, {0.1f, 0.2f, 0.3f}, 30},
        {4, "类型+", 666, 55, {0.3f, 0.1f, 0.2f}, 36},  {5, "类型-", 666, 95, {0.3f, 0.1f, 0.2f}, 36},
        {6, "地址+", 724, 55, {0.3f, 0.1f, 0.2f}, 36},  {7, "地址-", 724, 95, {0.3f, 0.1f, 0.2f}, 36},
        {8, "宽度+", 782, 55, {0.3f, 0.2f, 0.2f}, 36},  {9, "宽度-", 782, 95, {0.3f, 0.2f, 0.2f}, 36},
        {10, "高度+", 840, 55, {0.3f, 0.2f, 0.2f}, 36}, {11, "高度-", 840, 95, {0.3f, 0.2f, 0.2f}, 36},
        {12, "速度+", 898, 55, {0.3f, 0.2f, 0.2f}, 36}, {13, "速度-", 898, 95, {0.3f, 0.2f, 0.2f}, 36},
        {14, "方向+", 956, 55, {0.3f, 0.2f, 0.2f}, 36}, {15, "方向-", 956, 95, {0.3f, 0.2f, 0.2f}, 36},
    };
    const auto model = builtModel();
    for (const auto& text : {model->texts[0], model->texts[429]})
        for (const auto& c : cases) expectButton(text.property_buttons[c.index], c, 28);
}

TEST(PanelBuild, ElementPanelLabelsPlacesAndColours) {
    const ButtonCase cases[] = {
        {0, "大小+", 550, 55, {0.4f, 0.5f, 0.1f}, 36},   {1, "大小-", 550, 95, {0.4f, 0.5f, 0.1f}, 36},
        {2, "颜色+", 608, 55, {0.5f, 0.4f, 0.1f}, 36},   {3, "颜色-", 608, 95, {0.5f, 0.4f, 0.1f}, 30},
        {4, "粗细+", 666, 55, {0.2f, 0.1f, 0.3f}, 36},   {5, "粗细-", 666, 95, {0.2f, 0.1f, 0.3f}, 36},
        {6, "位数+", 724, 55, {0.3f, 0.1f, 0.3f}, 36},   {7, "位数-", 724, 95, {0.3f, 0.1f, 0.3f}, 36},
        {8, "类型+", 782, 55, {0.3f, 0.1f, 0.4f}, 36},   {9, "类型-", 782, 95, {0.3f, 0.1f, 0.4f}, 36},
        {10, "地址+", 840, 55, {0.3f, 0.1f, 0.45f}, 36}, {11, "地址-", 840, 95, {0.3f, 0.1f, 0.45f}, 36},
        {12, "小数+", 898, 55, {0.3f, 0.1f, 0.45f}, 36}, {13, "小数-", 898, 95, {0.3f, 0.1f, 0.45f}, 36},
    };
    const auto model = builtModel();
    for (const auto& element : {model->elements[0], model->elements[425]})
        for (const auto& c : cases) expectButton(element.property_buttons[c.index], c, 28);
}

TEST(PanelBuild, MoveButtonsOfBothPanels) {
    const ButtonCase textCases[] = {
        {0, "X+", 420, 55, {0.1f, 0.4f, 0.2f}, 36},
        {1, "X-", 420, 95, {0.1f, 0.4f, 0.2f}, 36},
        {2, "Y+", 470, 55, {0.2f, 0.5f, 0.4f}, 36},
        {3, "Y-", 470, 95, {0.2f, 0.5f, 0.4f}, 36},
    };
    const ButtonCase elementCases[] = {
        {0, "X+", 420, 55, {0.5f, 0.2f, 0.3f}, 36},
        {1, "X-", 420, 95, {0.5f, 0.2f, 0.3f}, 36},
        {2, "Y+", 470, 55, {0.3f, 0.5f, 0.3f}, 36},
        {3, "Y-", 470, 95, {0.3f, 0.5f, 0.3f}, 36},
    };
    const auto model = builtModel();
    for (const auto& c : textCases) expectButton(model->texts[7].move_buttons[c.index], c, 24);
    for (const auto& c : elementCases) expectButton(model->elements[7].move_buttons[c.index], c, 24);
}

TEST(PanelBuild, PlacedFromTheRecordsPanelPosition) {
    string_draw text;
    text.panel_x = 600;
    text.panel_y = 200;
    buildTextPanel(text);
    // Button 15 stays 456 right of panel_x and 5 above panel_y. In the table above it stands at
    // 956, 95, which puts the panel of a built model at 500, 100.
    EXPECT_EQ(text.property_buttons[15].x, 600 + 50 + 7 * 58);
    EXPECT_EQ(text.property_buttons[15].y, 195);
    EXPECT_EQ(text.move_buttons[2].x, 570);
    EXPECT_EQ(text.move_buttons[2].y, 155);
}

// ---- Face and hit rule -------------------------------------------------------------

TEST(PanelButton, FaceOfFontUpAtDotScaleTwo) {
    const auto model = builtModel();
    const auto face = buttonFace(model->texts[0].property_buttons[0], 2);
    // The face does not start at X, Y: it begins 2 left of X and runs 10 below Y. Across, that is
    // 548 to 548 + 2 * 28 = 604; upward it reaches 55 - 2 * 15 = 25. The corners go lower left,
    // upper left, upper right, lower right, and the comparison depends on that order.
    const std::array<PointF, 4> expected{PointF{548, 65}, PointF{548, 25}, PointF{604, 25}, PointF{604, 65}};
    EXPECT_EQ(face, expected);
}

TEST(PanelButton, HitRuleIsStrictAndEndsAtTheBaseline) {
    const auto model = builtModel();
    const menu_unit& fontUp = model->texts[0].property_buttons[0];  // X 550, Y 55, 28 x 15
    struct Case {
        int x, y;
        bool hit;
    };
    // A hit needs X < x < X + q * width and Y - q * height < y < Y, with q the dot scale. At scale
    // 2 that is 550 < x < 606 and 25 < y < 55, so the area reaches past the face on the right,
    // misses its left strip and leaves out its bottom 10.
    const Case cases[] = {
        {551, 54, true},   // inside
        {551, 60, false},  // on the face but below the baseline
        {551, 55, false},  // on the baseline itself
        {550, 54, false},  // on the left edge
        {549, 40, false},  // on the face's left strip
        {605, 54, true},   // one dot past the face's right edge
        {606, 54, false},  // X + q * width
        {551, 26, true},
        {551, 25, false},  // Y - q * height
    };
    for (const auto& c : cases)
        EXPECT_EQ(hitsPanelButton(fontUp, 2, c.x, c.y), c.hit) << c.x << "," << c.y;
    // The hit area grows with the dot scale.
    EXPECT_TRUE(hitsPanelButton(fontUp, 3, 600, 15));
    // At scale 3 the top bound is 55 - 3 * 15 = 10, which lets Y 15 in; at scale 2 it is 25, which
    // does not.
    EXPECT_FALSE(hitsPanelButton(fontUp, 2, 600, 15));
}

TEST(PanelButton, FirstHitAmongAGroup) {
    const auto model = builtModel();
    const auto& buttons = model->texts[0].property_buttons;
    EXPECT_EQ(firstPanelButtonHit(buttons, 2, 551, 54), 0);
    // The lower row takes 65 < y < 95, so Y 94 finds index 1, while Y 60 falls between the two
    // rows and gives kNotHovered.
    EXPECT_EQ(firstPanelButtonHit(buttons, 2, 551, 94), 1);
    EXPECT_EQ(firstPanelButtonHit(buttons, 2, 957, 94), 15);
    EXPECT_EQ(firstPanelButtonHit(buttons, 2, 551, 60), kNotHovered);
}

// ---- Shown buttons and relabelling ----------------------------------------------------

TEST(PanelShown, TextButtonsByKind) {
    const std::pair<uint8_t, int> cases[] = {{0, 6}, {1, 16}, {2, 8}, {3, 16}, {4, 16}};
    for (const auto& [kind, shown] : cases) {
        string_draw text;
        text.text_kind = kind;
        EXPECT_EQ(shownTextButtons(text), shown) << int{kind};
    }
}

TEST(PanelShown, ElementButtonsByTypeAndKind) {
    struct Case {
        uint8_t type;
        int kind;
        int shown;
    };
    // The 14 of a register takes in the decimals pair at 12 and 13; 12 stops before that pair, and
    // 4 leaves only size and colour. Both ends of the register range are listed, so a bound that
    // is off by one fails.
    const Case cases[] = {
        {kDataElement, kind::kRegisterFirst, 14}, {kDataElement, kind::kRegisterLast, 14},
        {kDataElement, 40, 12},                   {kDataElement, kind::kSolarYear, 12},
        {kDataElement, kind::kWeekday, 4},        {kDataElement, kind::kWindDirection, 4},
        {kRectangle, 0, 12},                      {kTable, 0, 12},
        {kRectangle, 300, 12},                    {kDotBlock, 0, 4},
        {kHorizontalLine, 0, 4},                  {kVerticalLine, 0, 4},
        {kCircle, kind::kCircleKind, 4},
    };
    for (const auto& c : cases) {
        Digit_unit element;
        element.type = c.type;
        element.kind = c.kind;
        EXPECT_EQ(shownElementButtons(element), c.shown) << int{c.type} << "/" << c.kind;
    }
}

TEST(PanelRelabel, RectangleAndTableLabelsStayInTheirOwnRecords) {
    auto model = builtModel();
    Digit_unit& rectangle = model->elements[353];
    Digit_unit& table = model->elements[420];
    Digit_unit& data = model->elements[203];
    rectangle.type = kRectangle;
    table.type = kTable;
    data.type = kDataElement;
    data.kind = 41;
    for (Digit_unit* e : {&rectangle, &table, &data}) e->visible = 1;
    rectangle.selected = 1;
    table.selected = 1;
    // The data element is reached through the focus and not through its selected field;
    // prepareSelectedPanels has to handle both.
    model->focused_element = 203;
    prepareSelectedPanels(*model);

    const char* rectangleLabels[] = {"宽度+", "宽度-", "高度+", "高度-", "类型+", "类型-", "地址+", "地址-"};
    const char* tableLabels[] = {"行数+", "行数-", "列数+", "列数-", "宽度+", "宽度-", "高度+", "高度-"};
    const char* dataLabels[] = {"粗细+", "粗细-", "位数+", "位数-", "类型+", "类型-", "地址+", "地址-"};
    // Three records of different types are prepared in one pass and read back afterwards. If they
    // shared their label storage, the last one prepared would overwrite the others and the
    // comparisons for those would fail.
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(labelOf(rectangle.property_buttons[4 + i]), gbk(rectangleLabels[i]));
        EXPECT_EQ(labelOf(table.property_buttons[4 + i]), gbk(tableLabels[i]));
        EXPECT_EQ(labelOf(data.property_buttons[4 + i]), gbk(dataLabels[i]));
    }
    EXPECT_EQ(rectangle.buttons_shown, 12);
    EXPECT_EQ(table.buttons_shown, 12);
    EXPECT_EQ(data.buttons_shown, 14);
    // A rectangle that was never drawn selected keeps the panel's own labels.
    EXPECT_EQ(labelOf(model->elements[354].property_buttons[4]), gbk("粗细+"));
    // Labels stay after the selection ends.
    rectangle.selected = 0;
    prepareSelectedPanels(*model);
    EXPECT_EQ(labelOf(rectangle.property_buttons[4]), gbk("宽度+"));
}

// ---- Hover and release -------------------------------------------------------------------

TEST(PanelPointer, HoverFollowsThePointerOnTheFocusedPanelsOnly) {
    auto model = builtModel();
    model->focused_text = 3;
    model->focused_element = 5;
    // One point serves both panels because their property buttons stand in the same places. It
    // lies right of the move buttons, whose second column ends at 470 + 2 * 24 = 518 at dot scale
    // 2.
    hoverPanels(*model, 551, 54);  // "字体+" / "大小+"
    EXPECT_EQ(model->texts[3].property_hovered, 0);
    EXPECT_EQ(model->elements[5].property_hovered, 0);
    EXPECT_EQ(model->texts[3].move_hovered, kNotHovered);
    EXPECT_EQ(model->texts[4].property_hovered, kNoButton);  // not focused: untouched
    hoverPanels(*model, 899, 94);  // "速度-" / "小数-", hovered even where not shown
    EXPECT_EQ(model->texts[3].property_hovered, 13);
    EXPECT_EQ(model->elements[5].property_hovered, 13);
    hoverPanels(*model, 471, 54);  // "Y+"
    EXPECT_EQ(model->texts[3].move_hovered, 2);
    EXPECT_EQ(model->elements[5].move_hovered, 2);
    EXPECT_EQ(model->texts[3].property_hovered, kNotHovered);
    hoverPanels(*model, 10, 10);
    EXPECT_EQ(model->elements[5].move_hovered, kNotHovered);
}

TEST(PanelPointer, NoFocusNoHover) {
    auto model = builtModel();
    // Record 429 exists and its panel is built, yet as a focus value the index means no text; 599
    // does the same for elements. With a real focus the point would hit button 0.
    model->focused_text = 429;  // 429 counts as none
    model->focused_element = 599;
    hoverPanels(*model, 551, 54);
    EXPECT_EQ(model->texts[429].property_hovered, kNoButton);
    EXPECT_EQ(focusedText(*model), nullptr);
    EXPECT_EQ(focusedElement(*model), nullptr);
}

TEST(PanelPointer, ReleaseClearsThePressedFlagsOfTheFocusedPanels) {
    auto model = builtModel();
    model->focused_text = 1;
    model->focused_element = 2;
    for (auto* flag : {&model->texts[1].property_pressed_flag, &model->texts[1].move_pressed_flag,
                       &model->elements[2].property_pressed_flag, &model->elements[2].move_pressed_flag})
        *flag = 1;
    model->texts[1].property_pressed = 3;
    releasePanels(*model);
    EXPECT_EQ(model->texts[1].property_pressed_flag, 0);
    EXPECT_EQ(model->texts[1].move_pressed_flag, 0);
    EXPECT_EQ(model->elements[2].property_pressed_flag, 0);
    EXPECT_EQ(model->elements[2].move_pressed_flag, 0);
    // The index can stay because drawing looks at the flag as well:
    // PressedAndHoveredStateComesFromTheRecord covers an index without its flag.
    EXPECT_EQ(model->texts[1].property_pressed, 3);
}

// ---- Drawing -------------------------------------------------------------------------------

class PanelDrawing : public testing::WithUiPainter {};

TEST_F(PanelDrawing, PlainButtonOutlineFillAndWhiteLabel) {
    const auto model = builtModel();
    const menu_unit& button = model->texts[0].property_buttons[2];  // "颜色+"
    RecordingCanvas canvas;
    drawButton(canvas, ui.get(), button, 2, false, false);
    const auto face = buttonFace(button, 2);
    ASSERT_FALSE(canvas.ops().empty());
    // The outline must be the first operation, ahead of the fill. The ASSERTs around this line
    // guard the index and the pointer that are used next.
    const auto* loop = std::get_if<RecordedLineLoop>(&canvas.ops()[0]);
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(loop->corners, std::vector<PointF>(face.begin(), face.end()));
    EXPECT_EQ(loop->colour, (Rgb{0.8f, 0.8f, 0.8f}));
    EXPECT_EQ(loop->width, 1.f);
    const auto quads = canvas.opsOf<RecordedQuad>();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].corners, face);
    EXPECT_EQ(quads[0].colour, (Rgb{0.1f, 0.2f, 0.3f}));
    // The label starts at the button's X and Y in a box of 500 by 300, far larger than the face,
    // so the face does not limit it. Two characters and the plus sign make three glyph quads.
    const auto label = glyphQuads("颜色+", 36, 608, 55, 500, 300, {1, 1, 1});
    EXPECT_EQ(label.size(), 3u);
    EXPECT_TRUE(testing::containsRun(canvas.opsOf<RecordedTexturedQuad>(), label));
    // With the run found and the counts equal, the label is drawn once and nothing else is
    // textured.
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
        std::vector<Rgb> faces;
        bool outline;
        std::vector<const std::vector<RecordedTexturedQuad>*> labels;
    };
    const Rgb fill{0.2f, 0.3f, 0.1f}, pressed{0.2f, 0.2f, 0.2f}, hovered{0.5f, 0.5f, 0.5f};
    // Pressing replaces the plain form: a dark grey face, a slightly greyed label and no outline.
    // Hovering adds to the form below it: a lighter grey face and a second, white label. A button
    // that is only hovered therefore records two faces and 2 * 3 = 6 glyph quads.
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
        // Equal lengths leave containsRun a single starting place, so this compares the whole
        // sequence, including the order of the two labels.
        EXPECT_TRUE(testing::containsRun(glyphs, expected));
    }
}

// Counts the button faces (outline loops of plain buttons) and the face fills
// in a fill colour of `fills`.
int countFills(const RecordingCanvas& canvas, Rgb fill) {
    int n = 0;
    // Matching is by colour alone, so buttons that share a fill are counted together; glyphs and
    // outlines are other kinds of operation and do not count.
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
    // Move buttons and readout need both focusedOnly and a text placed on the sign, and the last
    // three cases each take one of these away. The number of property buttons follows the kind in
    // all six.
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
        // Nothing is pressed or hovered here, and a plain button records one outline, so the
        // number of outlines is the number of buttons drawn.
        EXPECT_EQ(static_cast<int>(canvas.opsOf<RecordedLineLoop>().size()), c.propertyFaces + c.moveFaces);
        const int moveFills = countFills(canvas, {0.1f, 0.4f, 0.2f}) + countFills(canvas, {0.2f, 0.5f, 0.4f});
        EXPECT_EQ(moveFills, c.moveFaces);
        // Text buttons 8 to 15 share this fill: eight matches mean the full panel, and none means
        // that the panel stops at button 7 or earlier.
        EXPECT_EQ(countFills(canvas, {0.3f, 0.2f, 0.2f}), c.propertyFaces == 16 ? 8 : 0);
        const auto glyphs = canvas.opsOf<RecordedTexturedQuad>();
        // Only the leading "x=" is looked for, so the check does not depend on the coordinates
        // after it. The readout is yellow for a text and white for an element.
        const bool readout = testing::containsRun(glyphs, glyphQuads("x=", 36, 420, 120, 400, 25, {1, 1, 0}));
        EXPECT_EQ(readout, c.moveFaces > 0);
    }
}

TEST_F(PanelDrawing, WeekdayElementShowsOnlySizeAndColour) {
    auto model = builtModel();
    Digit_unit& weekday = model->elements[9];
    weekday.type = kDataElement;
    weekday.kind = kind::kWeekday;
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
    EXPECT_FALSE(testing::containsRun(glyphs, glyphQuads("粗细+", 36, 666, 55, 500, 300, {1, 1, 1})));
    // The readout in white with the dot position, the description above the sign.
    EXPECT_TRUE(testing::containsRun(glyphs, glyphQuads("x=18,y=8", 36, 420, 120, 400, 25, {1, 1, 1})));
    // The test sets neither size nor colour, so 4 and 0 are the values the built record already
    // holds.
    EXPECT_TRUE(testing::containsRun(glyphs, glyphQuads("大小=4,颜色=0", 36, 550, 120, 450, 25, {1, 1, 1})));
}

TEST_F(PanelDrawing, PressedAndHoveredStateComesFromTheRecord) {
    auto model = builtModel();
    Digit_unit& rectangle = model->elements[353];
    rectangle.type = kRectangle;
    // Relabelling has to come before drawing, since the labels are read from the record. Button 4
    // then says width at X 666, and button 6 says height at X 724.
    relabelElementPanel(rectangle);
    rectangle.property_pressed = 4;
    rectangle.property_pressed_flag = 1;
    rectangle.property_hovered = 6;
    RecordingCanvas canvas;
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
    // Button 6 is still hovered, but hovering keeps the outline, so all 12 buttons have one. With
    // focusedOnly false there are no move buttons to add to the count.
    EXPECT_EQ(plain.opsOf<RecordedLineLoop>().size(), 12u);
}

TEST_F(PanelDrawing, WithoutAPainterOnlyFacesAreDrawn) {
    auto model = builtModel();
    model->texts[0].x = 300;
    model->texts[0].y = 200;
    RecordingCanvas canvas;
    drawTextPanel(canvas, nullptr, *model, 0, true);
    // A text with its kind left alone shows 6 property buttons, and being focused on the sign adds
    // the 4 move buttons. Labels and readout need the painter, so a null one leaves no glyph
    // quads.
    EXPECT_EQ(canvas.opsOf<RecordedLineLoop>().size(), 10u);
    EXPECT_TRUE(canvas.opsOf<RecordedTexturedQuad>().empty());
    RecordingCanvas none;
    drawTextPanel(none, ui.get(), *model, kTextCount, true);  // outside the table: nothing
    EXPECT_TRUE(none.ops().empty());
}

}  // namespace
}  // namespace signdesk::editor
