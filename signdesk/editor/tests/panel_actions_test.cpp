/*
 * Checks what the panel buttons do to texts, elements and tables, on two levels. The step tests
 * call applyTextButton or applyElementButton on a record of their own and compare its fields. The
 * press tests take a built model, focus a record, aim at one of its buttons and go through
 * pressTextPanel or pressElementPanel, which find the button, apply it and mark it as pressed.
 * Many expected values build on the defaults of a new record, so changing a default also changes
 * what these tests expect.
 */
#include "signdesk/editor/panel_actions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "signdesk/editor/tests/panel_test_support.h"
#include "signdesk/editor/panels.h"

namespace signdesk::editor {
namespace {

using testing::builtModel;

// A press point inside a panel button (one pixel right of X, one above Y).
struct Point {
    int x, y;
};
// The button's y is its lower edge, so a point inside it has a smaller y. Taking the position from
// the record keeps a press on target when the panel layout moves.
Point inside(const menu_unit& button) { return {button.x + 1, button.y - 1}; }

// ---- Text item buttons ----------------------------------------------------------

struct TextCase {
    // Shown by SCOPED_TRACE when a check fails, as the cases share one test.
    const char* name;
    // Plain function pointers, so the lambdas in the table cannot capture; each case has to carry
    // its own values.
    void (*setUp)(string_draw&);
    int button;
    void (*check)(const string_draw&);
};

// A case with an empty setUp relies on the defaults of string_draw: font index 1 with size 12,
// speed 8, and 0 for kind, data id, direction, colour and box.
TEST(PanelActions, StepsAndLimits) {
    using namespace text_button;
    const TextCase cases[] = {
        {"font up from 1", [](string_draw&) {}, kFontUp,
         [](const string_draw& t) {
             // The size comes from the index, and the box height is twice the size: index 2 gives
             // 16 and 32.
             EXPECT_EQ(t.font_size_index, 2);
             EXPECT_EQ(t.font_size, 16);
             EXPECT_EQ(t.box_height, 32);
         }},
        {"font up stops at index 4",
         [](string_draw& t) {
             // A height of 70 does not belong to index 4. It shows that a step already at its
             // limit still sets size and height from the index.
             t.font_size_index = 4;
             t.font_size = 32;
             t.box_height = 70;
         },
         kFontUp,
         [](const string_draw& t) {
             EXPECT_EQ(t.font_size_index, 4);
             EXPECT_EQ(t.font_size, 32);
             EXPECT_EQ(t.box_height, 64);  // follows the index again
         }},
        {"font down from 1 to index 0 leaves size 12", [](string_draw& t) { t.box_height = 30; }, kFontDown,
         [](const string_draw& t) {
             // Index 0 brings no size of its own, so size and height keep what they had before the
             // step.
             EXPECT_EQ(t.font_size_index, 0);
             EXPECT_EQ(t.font_size, 12);
             EXPECT_EQ(t.box_height, 30);
         }},
        {"font down stops at 0", [](string_draw& t) { t.font_size_index = 0; }, kFontDown,
         [](const string_draw& t) { EXPECT_EQ(t.font_size_index, 0); }},
        {"font down from 3", [](string_draw& t) { t.font_size_index = 3; }, kFontDown,
         [](const string_draw& t) {
             // Index 3 goes to 2, and the size is then looked up for index 2. The record still had
             // size 12 here, so a step counted from the old size would not give 16.
             EXPECT_EQ(t.font_size, 16);
             EXPECT_EQ(t.box_height, 32);
         }},
        {"colour up past white", [](string_draw& t) { t.colour = 6; }, kColourUp,
         [](const string_draw& t) { EXPECT_EQ(t.colour, 7); }},
        {"colour down stops at red", [](string_draw& t) { t.colour = 0; }, kColourDown,
         [](const string_draw& t) { EXPECT_EQ(t.colour, 0); }},
        {"kind up stops at 3", [](string_draw& t) { t.text_kind = 3; }, kKindUp,
         [](const string_draw& t) { EXPECT_EQ(t.text_kind, 3); }},
        {"kind up", [](string_draw& t) { t.text_kind = 1; }, kKindUp,
         [](const string_draw& t) { EXPECT_EQ(t.text_kind, 2); }},
        {"kind down stops at 0", [](string_draw&) {}, kKindDown,
         [](const string_draw& t) { EXPECT_EQ(t.text_kind, 0); }},
        {"data id wraps", [](string_draw& t) { t.data_id = 255; }, kDataIdUp,
         [](const string_draw& t) { EXPECT_EQ(t.data_id, 0); }},
        {"scrolling controllable id up stops at 49",
         [](string_draw& t) {
             // A scrolling controllable text may only have data ids up to 49. For the static
             // constant text of the case before, the id is a plain byte that wraps from 255 to 0.
             t.text_kind = kScrollingControllable;
             t.data_id = 49;
         },
         kDataIdUp, [](const string_draw& t) { EXPECT_EQ(t.data_id, 49); }},
        {"kind up to scrolling controllable refused from id 50",
         [](string_draw& t) {
             // The same limit seen from the other side: id 50 is fine for a static controllable
             // text, but the next kind could not hold it, so the kind stays.
             t.text_kind = kStaticControllable;
             t.data_id = 50;
         },
         kKindUp, [](const string_draw& t) { EXPECT_EQ(t.text_kind, kStaticControllable); }},
        {"kind up to scrolling controllable below id 50",
         [](string_draw& t) {
             // 49 is the last id with which the change of kind goes through.
             t.text_kind = kStaticControllable;
             t.data_id = 49;
         },
         kKindUp, [](const string_draw& t) { EXPECT_EQ(t.text_kind, kScrollingControllable); }},
        {"data id down stops at 0", [](string_draw&) {}, kDataIdDown,
         [](const string_draw& t) { EXPECT_EQ(t.data_id, 0); }},
        {"data id down", [](string_draw& t) { t.data_id = 9; }, kDataIdDown,
         [](const string_draw& t) { EXPECT_EQ(t.data_id, 8); }},
        {"width up", [](string_draw& t) { t.box_width = 40; }, kWidthUp,
         [](const string_draw& t) { EXPECT_EQ(t.box_width, 41); }},
        {"width down past 0", [](string_draw&) {}, kWidthDown,
         [](const string_draw& t) { EXPECT_EQ(t.box_width, -1); }},
        {"height up", [](string_draw&) {}, kHeightUp, [](const string_draw& t) { EXPECT_EQ(t.box_height, 1); }},
        {"height down", [](string_draw& t) { t.box_height = 24; }, kHeightDown,
         [](const string_draw& t) { EXPECT_EQ(t.box_height, 23); }},
        {"speed up", [](string_draw&) {}, kSpeedUp, [](const string_draw& t) { EXPECT_EQ(t.speed_term, 9); }},
        {"speed down", [](string_draw&) {}, kSpeedDown, [](const string_draw& t) { EXPECT_EQ(t.speed_term, 7); }},
        {"direction up stops at 4", [](string_draw& t) { t.direction = 4; }, kDirectionUp,
         [](const string_draw& t) { EXPECT_EQ(t.direction, 4); }},
        {"direction up", [](string_draw&) {}, kDirectionUp, [](const string_draw& t) { EXPECT_EQ(t.direction, 1); }},
        {"direction down stops at 0", [](string_draw&) {}, kDirectionDown,
         [](const string_draw& t) { EXPECT_EQ(t.direction, 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new record for each case, so no step builds on the one before.
        string_draw text;
        c.setUp(text);
        // The result tells whether the index names a button, not whether a field changed: it is
        // true for the cases that stop at a limit, too.
        EXPECT_TRUE(applyTextButton(text, c.button));
        c.check(text);
    }
}

TEST(PanelActions, IndexOutsideThePanelDoesNothing) {
    string_draw text;
    // The eight up and down pairs take the indexes 0 to 15, so 16 is the first one past the end.
    for (int button : {-1, 16, 100}) EXPECT_FALSE(applyTextButton(text, button));
    EXPECT_EQ(text.font_size_index, 1);
    EXPECT_EQ(text.speed_term, 8);
}

TEST(PanelActions, PressOnTheFocusedTextsPanel) {
    auto model = builtModel();
    model->focused_text = 2;
    string_draw& text = model->texts[2];
    // The point comes from the focused text's own button, so the press passes through the hit test
    // instead of naming an index.
    const auto [x, y] = inside(text.property_buttons[text_button::kFontUp]);
    EXPECT_TRUE(pressTextPanel(*model, x, y));
    EXPECT_EQ(text.font_size, 16);
    // The index of the pressed button and the flag are separate fields, and a hit has to set both.
    EXPECT_EQ(text.property_pressed, text_button::kFontUp);
    EXPECT_EQ(text.property_pressed_flag, 1);
    EXPECT_EQ(model->texts[3].font_size, 12);  // other records keep theirs
    // Below the baseline of "字体+" nothing is hit.
    EXPECT_FALSE(pressTextPanel(*model, 551, 60));
    EXPECT_EQ(text.font_size, 16);
}

TEST(PanelActions, StaticTextStillReactsWhereAHiddenButtonLies) {
    auto model = builtModel();
    model->focused_text = 0;
    string_draw& text = model->texts[0];
    ASSERT_EQ(text.text_kind, kStaticConstant);  // shows 6 buttons only
    // The hit test goes over all the buttons, not only those drawn for this kind of text. Limiting
    // it to the shown ones would change what a press here does.
    const auto [x, y] = inside(text.property_buttons[text_button::kSpeedUp]);
    EXPECT_TRUE(pressTextPanel(*model, x, y));
    EXPECT_EQ(text.speed_term, 9);
}

TEST(PanelActions, MoveButtonsStepByOneDot) {
    struct Case {
        // dx and dy are in pixels, dotScale is pixels per dot.
        int dotScale, button, dx, dy;
    };
    // One press moves by one dot, so by 1 pixel at scale 1 and by 2 at scale 2. "Y+" makes y
    // larger.
    const Case cases[] = {{1, move_button::kXUp, 1, 0}, {2, move_button::kXUp, 2, 0},
                          {2, move_button::kXDown, -2, 0}, {1, move_button::kYUp, 0, 1},
                          {2, move_button::kYUp, 0, 2}, {2, move_button::kYDown, 0, -2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "scale " << c.dotScale << " button " << c.button);
        // A new model each time, as a press leaves its marks in the record.
        auto model = builtModel();
        // Set before the press, because the scale decides the length of the step and also how far
        // a move button reaches, as the next test shows.
        model->dot_scale = static_cast<uint8_t>(c.dotScale);
        model->focused_text = 5;
        string_draw& text = model->texts[5];
        text.x = 300;
        text.y = 200;
        const auto [x, y] = inside(text.move_buttons[c.button]);
        EXPECT_TRUE(pressTextPanel(*model, x, y));
        EXPECT_EQ(text.x, 300 + c.dx);
        EXPECT_EQ(text.y, 200 + c.dy);
        EXPECT_EQ(text.move_pressed, c.button);
        EXPECT_EQ(text.move_pressed_flag, 1);
    }
}

TEST(PanelActions, EveryButtonUnderThePointerActs) {
    // At dot scale 3 "X+" reaches over the left of "Y+": a press there hits
    // both, and both step, the later one ending as the pressed one.
    auto model = builtModel();
    model->dot_scale = 3;
    model->focused_text = 5;
    string_draw& text = model->texts[5];
    text.x = 300;
    text.y = 200;
    // A fixed point, since the case needs the overlap of two buttons and not the inside of one.
    // Each button steps by 3 pixels, from 300 to 303 and from 200 to 203. A search that stopped at
    // the first hit would leave y at 200.
    EXPECT_TRUE(pressTextPanel(*model, 471, 40));
    EXPECT_EQ(text.x, 303);
    EXPECT_EQ(text.y, 203);
    EXPECT_EQ(text.move_pressed, move_button::kYUp);
}

TEST(PanelActions, NothingWithoutAFocusedText) {
    auto model = builtModel();
    // Text 428 is the last slot a paste can take; from 429 on, and below 0, the value is no usable
    // focus. The press has to check this before it uses the value as an index.
    for (int focus : {429, 430, 599, -1}) {
        model->focused_text = focus;
        EXPECT_FALSE(pressTextPanel(*model, 551, 54));
    }
    // Looks at every text of the model, since a wrong index could have changed any of them.
    EXPECT_TRUE(std::all_of(model->texts.begin(), model->texts.end(),
                            [](const string_draw& t) { return t.font_size == 12 && t.property_pressed_flag == 0; }));
}

// ---- Element unit buttons ---------------------------------------------------------

struct ElementCase {
    const char* name;
    void (*setUp)(Digit_unit&);
    // Given by name or by number: on rectangles and tables the buttons from 4 on act on the box,
    // the rows and the columns, so the names used for data elements would mislead there.
    int button;
    void (*check)(const Digit_unit&);
};

// Runs each case on a new element, whose defaults are digit size 4, stroke 1, two digits and 0 for
// colour, kind and point. The result of applyElementButton is not looked at; the table tests below
// check it.
void runElementCases(std::span<const ElementCase> cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Digit_unit element;
        c.setUp(element);
        applyElementButton(element, c.button);
        c.check(element);
    }
}

TEST(PanelActions, DataElementAndShapeSteps) {
    using namespace element_button;
    const ElementCase cases[] = {
        {"size up, data element keeps its box",
         [](Digit_unit& e) {
             // A data element's box does not follow its size here. For the date row it is laid out
             // by the press on the panel, which the last test covers.
             e.width = 30;
             e.height = 16;
         },
         kSizeUp,
         [](const Digit_unit& e) {
             EXPECT_EQ(e.digit_size, 5);
             EXPECT_EQ(e.width, 30);
             EXPECT_EQ(e.height, 16);
         }},
        {"size up stops at 61", [](Digit_unit& e) { e.digit_size = 61; }, kSizeUp,
         [](const Digit_unit& e) { EXPECT_EQ(e.digit_size, 61); }},
        {"size up, dot block grows",
         [](Digit_unit& e) {
             // The box of a dot block steps by one along with the size and is not set from it: the
             // size goes from 4 to 5, the sides from 8 to 9.
             e.type = kDotBlock;
             e.width = e.height = 8;
         },
         kSizeUp,
         [](const Digit_unit& e) {
             EXPECT_EQ(e.width, 9);
             EXPECT_EQ(e.height, 9);
         }},
        {"size down, dot block of side 0",
         [](Digit_unit& e) {
             e.type = kDotBlock;
             e.digit_size = 0;
         },
         kSizeDown,
         [](const Digit_unit& e) {
             EXPECT_EQ(e.digit_size, 0);
             EXPECT_EQ(e.height, 0);
             EXPECT_EQ(e.width, -1);
         }},
        {"size down, circle",
         [](Digit_unit& e) {
             // Unequal sides show that each one steps by itself: 40 by 20 becomes 39 by 19.
             e.type = kCircle;
             e.width = 40;
             e.height = 20;
         },
         kSizeDown,
         [](const Digit_unit& e) {
             EXPECT_EQ(e.digit_size, 3);
             EXPECT_EQ(e.width, 39);
             EXPECT_EQ(e.height, 19);
         }},
        {"colour up stops at 6", [](Digit_unit& e) { e.colour = 6; }, kColourUp,
         [](const Digit_unit& e) { EXPECT_EQ(e.colour, 6); }},
        {"colour up", [](Digit_unit& e) { e.colour = 5; }, kColourUp,
         [](const Digit_unit& e) { EXPECT_EQ(e.colour, 6); }},
        {"colour down stops at 0", [](Digit_unit&) {}, kColourDown,
         [](const Digit_unit& e) { EXPECT_EQ(e.colour, 0); }},
        {"stroke up stops at 3", [](Digit_unit& e) { e.stroke = 3; }, kStrokeUp,
         [](const Digit_unit& e) { EXPECT_EQ(e.stroke, 3); }},
        {"stroke down", [](Digit_unit&) {}, kStrokeDown, [](const Digit_unit& e) { EXPECT_EQ(e.stroke, 0); }},
        {"digits up stops at 6", [](Digit_unit& e) { e.digits = 6; }, kDigitsUp,
         [](const Digit_unit& e) { EXPECT_EQ(e.digits, 6); }},
        {"digits down", [](Digit_unit&) {}, kDigitsDown, [](const Digit_unit& e) { EXPECT_EQ(e.digits, 1); }},
        {"numeric type up stops at 7", [](Digit_unit& e) { e.numeric_type = 7; }, kNumericTypeUp,
         [](const Digit_unit& e) { EXPECT_EQ(e.numeric_type, 7); }},
        {"numeric type down stops at 0", [](Digit_unit&) {}, kNumericTypeDown,
         [](const Digit_unit& e) { EXPECT_EQ(e.numeric_type, 0); }},
        {"register number up", [](Digit_unit& e) { e.kind = 41; }, kKindUp,
         [](const Digit_unit& e) { EXPECT_EQ(e.kind, 42); }},
        {"kind down stops at 0", [](Digit_unit&) {}, kKindDown, [](const Digit_unit& e) { EXPECT_EQ(e.kind, 0); }},
        {"point up stops at digits - 1 on four digits",
         [](Digit_unit& e) {
             // The point can stand at 0 to digits - 1, so 3 is the last position for four digits.
             e.digits = 4;
             e.point_position = 3;
         },
         kPointUp, [](const Digit_unit& e) { EXPECT_EQ(e.point_position, 3); }},
        {"point up", [](Digit_unit& e) { e.digits = 4; }, kPointUp,
         [](const Digit_unit& e) { EXPECT_EQ(e.point_position, 1); }},
        {"point down stops at 0", [](Digit_unit&) {}, kPointDown,
         [](const Digit_unit& e) { EXPECT_EQ(e.point_position, 0); }},
    };
    runElementCases(cases);
}

TEST(PanelActions, FourDigitPointStopsAtThree) {
    Digit_unit element;
    element.digits = 4;
    // Three of the six presses take effect, going 0, 1, 2, 3, and the other three leave the
    // position at its limit.
    for (int i = 0; i < 6; ++i) applyElementButton(element, element_button::kPointUp);
    EXPECT_EQ(element.point_position, 3);
}

// These two kinds show a label, so the size buttons step label_size_index and set the label size
// and the box from it.
TEST(PanelActions, WeekdayAndWindLabelSizeFollowTheIndex) {
    struct Case {
        int kind;
        int startIndex;
        int button;
        // The expected values by index 1 to 4 are sizes 12, 16, 24 and 32, heights of twice the
        // size, and widths 72, 96, 128 and 192. No single factor gives the widths: 128 is not six
        // times 24, while the others are six times their size.
        int index, labelSize, height, width;
    };
    const Case cases[] = {
        {kind::kWeekday, 1, element_button::kSizeUp, 2, 16, 32, 96},
        {kind::kWindDirection, 3, element_button::kSizeUp, 4, 32, 64, 192},
        {kind::kWeekday, 4, element_button::kSizeUp, 4, 32, 64, 192},
        {kind::kWeekday, 2, element_button::kSizeDown, 1, 12, 24, 72},
        {kind::kWindDirection, 4, element_button::kSizeDown, 3, 24, 48, 128},
        // Index 0 leaves size and box as they were.
        {kind::kWeekday, 1, element_button::kSizeDown, 0, 12, 5, 7},
    };
    for (const auto& c : cases) {
        Digit_unit element;
        element.kind = c.kind;
        element.label_size_index = c.startIndex;
        // 5 and 7 fit no index, so a box that was not written is easy to tell from one that was.
        // Only the step to index 0 may leave them.
        element.height = 5;
        element.width = 7;
        applyElementButton(element, c.button);
        EXPECT_EQ(element.label_size_index, c.index) << c.kind << " from " << c.startIndex;
        EXPECT_EQ(element.label_size, c.labelSize) << c.kind << " from " << c.startIndex;
        EXPECT_EQ(element.height, c.height) << c.kind << " from " << c.startIndex;
        EXPECT_EQ(element.width, c.width) << c.kind << " from " << c.startIndex;
    }
}

TEST(PanelActions, RectangleButtonsChangeItsBox) {
    using namespace element_button;
    // For a rectangle, buttons 4 and 5 change the width and 6 and 7 the height, while the numeric
    // type and kind buttons work as they do for a data element.
    const ElementCase cases[] = {
        {"width up", [](Digit_unit& e) { e.type = kRectangle; }, 4,
         [](const Digit_unit& e) { EXPECT_EQ(e.width, 1); }},
        {"width down", [](Digit_unit& e) { e.type = kRectangle; }, 5,
         [](const Digit_unit& e) { EXPECT_EQ(e.width, -1); }},
        {"height up",
         [](Digit_unit& e) {
             e.type = kRectangle;
             e.height = 30;
         },
         6,
         [](const Digit_unit& e) {
             EXPECT_EQ(e.height, 31);
             // The digit count keeps its default: on a rectangle button 6 changes the height
             // alone.
             EXPECT_EQ(e.digits, 2);
         }},
        {"height down",
         [](Digit_unit& e) {
             e.type = kRectangle;
             e.height = 30;
         },
         7, [](const Digit_unit& e) { EXPECT_EQ(e.height, 29); }},
        {"numeric type as a data element", [](Digit_unit& e) { e.type = kRectangle; }, kNumericTypeUp,
         [](const Digit_unit& e) { EXPECT_EQ(e.numeric_type, 1); }},
        {"kind up", [](Digit_unit& e) { e.type = kRectangle; }, kKindUp,
         [](const Digit_unit& e) { EXPECT_EQ(e.kind, 1); }},
    };
    runElementCases(cases);
}

// ---- Tables ---------------------------------------------------------------------------

Digit_unit table(int columns, int rows) {
    // Builds a table with the given counts. The counts are stored in single bytes and may be
    // larger than the arrays, which the tests use to try values such as 200.
    Digit_unit t;
    t.type = kTable;
    t.table_columns = static_cast<uint8_t>(columns);
    t.table_rows = static_cast<uint8_t>(rows);
    // Fills the whole arrays and not just the lines in use, so a test can check any line, up to
    // the last one, against a known 20 or 10.
    std::fill(std::begin(t.column_widths), std::end(t.column_widths), 20);
    std::fill(std::begin(t.row_heights), std::end(t.row_heights), 10);
    return t;
}

TEST(PanelActions, RowsAndColumnsWithinTheirArrays) {
    struct Case {
        int columns, rows, button;
        bool applied;
        int columnsAfter, rowsAfter;
    };
    // Buttons 4 and 5 add and take a row, 6 and 7 a column. Growing ends at 50, the length of the
    // arrays, and shrinking at 1. Zero rows cannot shrink, which would wrap the byte to 255. A
    // count of 200 cannot grow but can still come down, to 199.
    const Case cases[] = {
        {4, 3, 4, true, 4, 4},     {4, 3, 5, true, 4, 2},     {4, 3, 6, true, 5, 3},
        {4, 3, 7, true, 3, 3},     {4, 49, 4, true, 4, 50},   {4, 50, 4, false, 4, 50},
        {50, 3, 6, false, 50, 3},  {49, 3, 6, true, 50, 3},   {4, 1, 5, false, 4, 1},
        {1, 3, 7, false, 1, 3},    {4, 0, 5, false, 4, 0},    {200, 3, 6, false, 200, 3}, {200, 3, 7, true, 199, 3},
    };
    for (const auto& c : cases) {
        Digit_unit t = table(c.columns, c.rows);
        // Unlike a text button at its limit, a refused row or column step returns false.
        EXPECT_EQ(applyElementButton(t, c.button), c.applied) << c.columns << "x" << c.rows << " #" << c.button;
        EXPECT_EQ(t.table_columns, c.columnsAfter);
        EXPECT_EQ(t.table_rows, c.rowsAfter);
    }
}

TEST(PanelActions, CellSizesOfMarkedCellA) {
    struct Case {
        uint8_t column, row;
        int button;
        bool applied;
        int changedColumn, changedRow, delta;  // -1: none
    };
    const Case cases[] = {
        {2, 1, 8, true, 2, -1, 1},    {2, 1, 9, true, 2, -1, -1},   {2, 1, 10, true, -1, 1, 1},
        {2, 1, 11, true, -1, 1, -1},  {49, 49, 8, true, 49, -1, 1}, {49, 49, 10, true, -1, 49, 1},
        {kNoCell, kNoCell, 8, false, -1, -1, 0}, {kNoCell, kNoCell, 9, false, -1, -1, 0},
        {kNoCell, kNoCell, 10, false, -1, -1, 0}, {kNoCell, kNoCell, 11, false, -1, -1, 0},
        {50, 50, 8, false, -1, -1, 0},  {2, 50, 10, false, -1, -1, 0}, {255, 255, 9, false, -1, -1, 0},
    };
    for (const auto& c : cases) {
        // The braces turn the bytes into numbers; a uint8_t would be printed as a character.
        SCOPED_TRACE(::testing::Message() << int{c.column} << "," << int{c.row} << " #" << c.button);
        Digit_unit t = table(4, 3);
        t.marked_cell_a[0] = c.column;
        t.marked_cell_a[1] = c.row;
        // A full copy, so the loop can compare all lines and notice a change to a neighbour of the
        // marked one.
        const Digit_unit before = t;
        EXPECT_EQ(applyElementButton(t, c.button), c.applied);
        for (int i = 0; i < kTableLines; ++i) {
            // A changedColumn of -1 equals no index, so every width is then expected to be the
            // same as before.
            EXPECT_EQ(t.column_widths[i], before.column_widths[i] + (i == c.changedColumn ? c.delta : 0)) << i;
            EXPECT_EQ(t.row_heights[i], before.row_heights[i] + (i == c.changedRow ? c.delta : 0)) << i;
        }
    }
}

TEST(PanelActions, SizeStepsEveryColumnAndRowByFour) {
    Digit_unit t = table(4, 3);
    // The size goes up by one, but each width and height by 4: 20 becomes 24 and 10 becomes 14.
    // All 50 lines take part, also those beyond the table's own columns and rows.
    applyElementButton(t, element_button::kSizeUp);
    EXPECT_EQ(t.digit_size, 5);
    EXPECT_TRUE(std::all_of(std::begin(t.column_widths), std::end(t.column_widths), [](int w) { return w == 24; }));
    EXPECT_TRUE(std::all_of(std::begin(t.row_heights), std::end(t.row_heights), [](int h) { return h == 14; }));
    EXPECT_EQ(t.width, 0);  // a table's box is its columns and rows
    applyElementButton(t, element_button::kSizeDown);
    // One step up and two down end 4 below the start: 20 becomes 16 and 10 becomes 6.
    applyElementButton(t, element_button::kSizeDown);
    EXPECT_EQ(t.column_widths[0], 16);
    EXPECT_EQ(t.row_heights[49], 6);
}

TEST(PanelActions, ColourAndPointAsOtherElements) {
    Digit_unit t = table(4, 3);
    applyElementButton(t, element_button::kColourUp);
    // The default of two digits allows the positions 0 and 1, so this step reaches the limit at
    // once.
    applyElementButton(t, element_button::kPointUp);
    EXPECT_EQ(t.colour, 1);
    EXPECT_EQ(t.point_position, 1);
}

// ---- Presses on the element panel -----------------------------------------------------

TEST(PanelActions, PressAppliesMarksPressedAndReleases) {
    auto model = builtModel();
    model->focused_element = group::kRectangles.first + 1;
    Digit_unit& rectangle = model->elements[group::kRectangles.first + 1];
    rectangle.type = kRectangle;
    rectangle.width = 60;
    // Button 4 is "width up" on a rectangle, so the press takes the width from 60 to 61.
    const auto [x, y] = inside(rectangle.property_buttons[4]);
    EXPECT_TRUE(pressElementPanel(*model, x, y));
    EXPECT_EQ(rectangle.width, 61);
    EXPECT_EQ(rectangle.property_pressed, 4);
    EXPECT_EQ(rectangle.property_pressed_flag, 1);
    // Ends the press: the flag goes back to 0, while the width changed by the button stays.
    releasePanels(*model);
    EXPECT_EQ(rectangle.property_pressed_flag, 0);
    // The move button "X-" at dot scale 2.
    rectangle.x = 300;
    // Given new names because x and y are needed again below, for a press at the first point
    // without a focus.
    const auto [mx, my] = inside(rectangle.move_buttons[move_button::kXDown]);
    EXPECT_TRUE(pressElementPanel(*model, mx, my));
    // One dot to the left is 2 pixels.
    EXPECT_EQ(rectangle.x, 298);
    EXPECT_EQ(rectangle.move_pressed, move_button::kXDown);
    EXPECT_EQ(rectangle.move_pressed_flag, 1);
    // Only the focused element's panel reacts.
    EXPECT_EQ(model->elements[group::kRectangles.first + 2].width, 0);
    model->focused_element = kNoFocus;
    // The same point hit a button before. Without a focused element it finds none, and the width
    // stays at 61.
    EXPECT_FALSE(pressElementPanel(*model, x, y));
    EXPECT_EQ(rectangle.width, 61);
}

TEST(PanelActions, TableCellButtonWithoutMarkedCellIsRefused) {
    auto model = builtModel();
    model->focused_element = group::kTables.first;
    Digit_unit& t = model->elements[group::kTables.first];
    // Replaces the whole record, together with the panel buttons that the model had built for it.
    t = table(4, 3);
    // Has to come before inside() below, which reads the position of button 8 from the new record.
    buildElementPanel(t);
    const Digit_unit before = t;
    const auto [x, y] = inside(t.property_buttons[8]);
    // The two results differ on purpose here: applyElementButton returns false for a cell button
    // without a marked cell, while the press reports that a button was hit.
    EXPECT_TRUE(pressElementPanel(*model, x, y));  // the button is hit and shows pressed ...
    EXPECT_EQ(t.property_pressed, 8);
    EXPECT_TRUE(std::equal(std::begin(t.column_widths), std::end(t.column_widths), std::begin(before.column_widths)));
    EXPECT_TRUE(std::equal(std::begin(t.row_heights), std::end(t.row_heights), std::begin(before.row_heights)));
}

TEST(PanelActions, SizeOfTheYearLaysOutTheDateRow) {
    auto model = builtModel();
    // Elements 0, 3 and 6 are the year, month and day of one date row. The year has four digits,
    // the other two have two each.
    for (int i : {0, 3, 6}) {
        Digit_unit& e = model->elements[static_cast<size_t>(i)];
        e.type = kDataElement;
        e.visible = 1;
        e.digits = i == 0 ? 4 : 2;
    }
    // Only the year gets a position. Those of the month and the day must come out of the layout
    // that the press starts.
    model->elements[0].x = 300;
    model->elements[0].y = 160;
    model->elements[0].label_size = 12;
    model->focused_element = 0;
    // The press goes through the panel because applyElementButton gets a single element and could
    // not reach the month and the day.
    const auto [x, y] = inside(model->elements[0].property_buttons[element_button::kSizeUp]);
    EXPECT_TRUE(pressElementPanel(*model, x, y));
    const Digit_unit& year = model->elements[0];
    const Digit_unit& month = model->elements[3];
    const Digit_unit& day = model->elements[6];
    // The new size goes to all three parts, from the default 4 to 5, though only the year was
    // pressed.
    EXPECT_EQ(year.digit_size, 5);
    EXPECT_EQ(month.digit_size, 5);
    EXPECT_EQ(day.digit_size, 5);
    // 5 / 2 is an integer division and gives 2, so a digit takes (5 + 2 + 2) * 2 = 18 pixels,
    // where the last factor is the dot scale. The year's four digits make 72.
    const int digitWidth = (5 + 2 + 5 / 2) * 2;
    EXPECT_EQ(year.width, digitWidth * 4);
    EXPECT_EQ(year.height, 5 * 2 * 2);
    // Label size 12 at dot scale 2: each part starts 28 pixels after the previous one ends.
    EXPECT_EQ(month.x, year.x + year.width + 28);
    EXPECT_EQ(day.x, month.x + month.width + 28);
    EXPECT_EQ(month.y, 160);
    EXPECT_EQ(day.y, 160);
}

}  // namespace
}  // namespace signdesk::editor
