/*
 * Checks how refreshDerivedFields recomputes box sizes, label sizes and shown texts from the
 * fields a user or a layout sets, and which items it must leave alone. The tests start from a
 * model with all items hidden, switch on the ones they need through dataElement and text, refresh,
 * and compare with sizes worked out by hand. Several put an impossible value such as -1 or 99 into
 * a field first, so that a skipped or a performed update is visible.
 */
#include "signdesk/derived_fields.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "signdesk/text_metrics.h"

namespace signdesk {
namespace {

// An empty model: nothing visible, so each test shows only its own items.
std::unique_ptr<ScreenModel> emptyModel() {
    auto model = std::make_unique<ScreenModel>();
    for (auto& t : model->texts) t.visible = 0;
    for (auto& e : model->elements) e.visible = 0;
    return model;
}

// The width, height and label size stay as they were, so a test that depends on them has to set
// them itself.
Digit_unit& dataElement(ScreenModel& model, int index, int kind, int digits, int size) {
    Digit_unit& e = model.elements[static_cast<size_t>(index)];
    e.visible = 1;
    e.type = kDataElement;
    e.kind = kind;
    e.digits = digits;
    e.digit_size = size;
    return e;
}

string_draw& text(ScreenModel& model, int index, std::string_view value, uint8_t size, uint8_t kind) {
    string_draw& t = model.texts[static_cast<size_t>(index)];
    t.visible = 1;
    t.font_size = size;
    t.text_kind = kind;
    copyText(t.text, value);
    // measureTextItem carries the old widest line forward, so it is cleared here to keep the
    // slot's earlier text from widening the new one.
    t.widest_line = 0;
    measureTextItem(t);
    return t;
}

TEST(SigndeskDerivedFields, DataElementsTakeTheSizeOfWhatTheyShow) {
    // The expected width is (size + size / 2 + 2) * 2 for one digit, times the digit count. Size 4
    // with four digits gives (4 + 2 + 2) * 2 * 4 = 64, and the height is four times the size, 16.
    struct Case {
        int kind, digits, size;
        int32_t width, height, label;
    };
    const Case cases[] = {
        {kind::kSolarYear, 4, 4, (4 + 2 + 2) * 2 * 4, 16, 12},
        {kind::kTemperature, 3, 6, (6 + 3 + 2) * 2 * 3, 24, 16},
        {kind::kHour, 2, 16, (16 + 8 + 2) * 2 * 2, 64, 32},
    };
    for (const Case& c : cases) {
        // A new model for each case keeps a previous kind and label size in slot 5 from
        // influencing the next.
        auto model = emptyModel();
        Digit_unit& e = dataElement(*model, 5, c.kind, c.digits, c.size);
        refreshDerivedFields(*model);
        EXPECT_EQ(e.width, c.width) << c.kind;
        EXPECT_EQ(e.height, c.height) << c.kind;
        EXPECT_EQ(e.label_size, c.label) << c.kind;
    }
    // Words are sized by their label size.
    auto model = emptyModel();
    Digit_unit& weekday = dataElement(*model, 9, kind::kWeekday, 2, 12);
    weekday.label_size = 12;
    refreshDerivedFields(*model);
    // The digit formula would give (12 + 6 + 2) * 2 * 2 = 80 by 48 here, so 72 by 24 proves that
    // the label size was used.
    EXPECT_EQ(weekday.width, 72);
    EXPECT_EQ(weekday.height, 24);
    EXPECT_EQ(weekday.label_size, 12);
}

TEST(SigndeskDerivedFields, SelectedWordKeepsItsBoxAndItsLabelFollowsTheDigitSize) {
    auto model = emptyModel();
    Digit_unit& wind = dataElement(*model, 20, kind::kWindDirection, 2, 12);
    wind.label_size = 12;
    // A width of 5 matches no computed size, so finding it unchanged shows that the focused word's
    // box was skipped.
    wind.width = 5;
    model->focused_element = 20;
    refreshDerivedFields(*model);
    EXPECT_EQ(wind.width, 5);
    // The label becomes twice the digit size, 12 * 2 = 24, whereas the unfocused weekday in the
    // previous test kept its 12.
    EXPECT_EQ(wind.label_size, 24);
}

TEST(SigndeskDerivedFields, TablesSumTheirColumnsAndRowsWithoutOverflow) {
    auto model = emptyModel();
    Digit_unit& t = model->elements[static_cast<size_t>(group::kTables.first)];
    t.visible = 1;
    t.type = kTable;
    t.table_columns = 2;
    t.table_rows = 0;
    t.column_widths[0] = 20;
    t.column_widths[1] = 30;
    // Both sizes start at 99, so the sum 20 + 30 = 50 and the height 0 of a table without rows
    // must really have been written.
    t.width = t.height = 99;
    refreshDerivedFields(*model);
    EXPECT_EQ(t.width, 50);
    EXPECT_EQ(t.height, 0);
    // Crafted widths saturate instead of wrapping; the counts stop at the arrays' end.
    t.table_columns = 255;
    t.table_rows = 3;
    for (auto& w : t.column_widths) w = INT_MAX;
    // Negative heights check the lower bound: three times INT_MIN stays at INT_MIN.
    for (auto& h : t.row_heights) h = INT_MIN;
    refreshDerivedFields(*model);
    EXPECT_EQ(t.width, INT_MAX);
    EXPECT_EQ(t.height, INT_MIN);
    // Digit sizes and counts from a crafted layout saturate as well.
    Digit_unit& big = dataElement(*model, 1, kind::kCounterFirst, INT_MAX, INT_MAX);
    refreshDerivedFields(*model);
    EXPECT_EQ(big.width, INT_MAX);
    EXPECT_EQ(big.height, INT_MAX);
}

TEST(SigndeskDerivedFields, PlainTextMeasuresAndSizesItsBoxKeepingTheWidestLine) {
    auto model = emptyModel();
    string_draw& t = text(*model, 0, "abc", 12, kStaticConstant);
    refreshDerivedFields(*model);
    // Three characters of half the font size at two pixels a dot make 6 * 2 * 3 = 36. The height
    // is (12 + 2) * 2 = 28.
    EXPECT_EQ(t.box_width, 36);
    EXPECT_EQ(t.box_height, 28);
    EXPECT_STREQ(t.shown_text, "abc");
    // Copied without measureTextItem, so the refresh itself has to measure the shorter text.
    copyText(t.text, "a");
    refreshDerivedFields(*model);
    EXPECT_EQ(t.box_width, 36);  // shortened, the widest line stays
    EXPECT_STREQ(t.shown_text, "a");
    string_draw& two = text(*model, 1, "ab\\C4abcd", 16, kStaticControllable);
    refreshDerivedFields(*model);
    // The second line is the longer one with 4 characters, so the last line must count towards the
    // width too. Two lines of 16 + 2 dots give the height 72.
    EXPECT_EQ(two.box_width, 8 * 2 * 4);
    EXPECT_EQ(two.box_height, 18 * 2 * 2);
}

TEST(SigndeskDerivedFields, SelectedTextKeepsItsLineValuesAndBoxedTextsKeepTheirBox) {
    auto model = emptyModel();
    string_draw& t = text(*model, 3, "abc", 16, kStaticConstant);
    refreshDerivedFields(*model);  // drawn plain once: widest line 3
    t.selected = 1;
    copyText(t.text, "abcdefgh");  // not measured again while selected
    refreshDerivedFields(*model);
    EXPECT_EQ(t.widest_line, 3);
    // Eight characters would need 8 * 2 * 8 = 128 pixels; the selected text stays at the 48 of its
    // three-character measure while shown_text already follows.
    EXPECT_EQ(t.box_width, 8 * 2 * 3);
    EXPECT_STREQ(t.shown_text, "abcdefgh");
    string_draw& boxed = text(*model, 4, "ABCDEFG", 16, kScrollingConstant);
    // Neither 64 nor 7 is what seven characters of size 16 would measure, so both must have been
    // left alone, first unselected and then with the focus.
    boxed.box_width = 64;
    boxed.box_height = 7;
    refreshDerivedFields(*model);
    EXPECT_EQ(boxed.box_width, 64);
    EXPECT_EQ(boxed.box_height, 7);
    model->focused_text = 4;
    refreshDerivedFields(*model);
    EXPECT_EQ(boxed.box_width, 64);
}

// Each item has one reason to be skipped: disabled, font size 0, or not visible. The -1 would be
// replaced if that one condition were not honoured.
TEST(SigndeskDerivedFields, HiddenDisabledAndSizeZeroItemsAreLeftAlone) {
    auto model = emptyModel();
    string_draw& off = text(*model, 0, "abc", 16, kStaticConstant);
    off.enabled = 0;
    string_draw& zero = text(*model, 1, "abc", 0, kStaticConstant);
    string_draw& hidden = text(*model, 2, "abc", 16, kStaticConstant);
    hidden.visible = 0;
    Digit_unit& element = dataElement(*model, 3, kind::kSolarDay, 2, 4);
    element.visible = 0;
    for (string_draw* t : {&off, &zero, &hidden}) t->box_width = -1;
    element.width = -1;
    refreshDerivedFields(*model);
    for (string_draw* t : {&off, &zero, &hidden}) EXPECT_EQ(t->box_width, -1);
    EXPECT_EQ(element.width, -1);
}

TEST(SigndeskDerivedFields, SelectedFormFollowsFocusAndSelectedFlag) {
    auto model = emptyModel();
    EXPECT_FALSE(elementSelectedForm(*model, 5));
    model->focused_element = 5;
    EXPECT_TRUE(elementSelectedForm(*model, 5));
    // kNoFocus is itself a usable index into elements, so comparing it with focused_element would
    // match. Clearing the flag leaves that comparison as the sole possible cause of a wrong true.
    model->focused_element = kNoFocus;
    model->elements[kNoFocus].selected = 0;
    EXPECT_FALSE(elementSelectedForm(*model, kNoFocus));  // the "none" index itself is never focused
    // The flag is enough without focus, since focused_element still holds kNoFocus.
    model->elements[7].selected = 1;
    EXPECT_TRUE(elementSelectedForm(*model, 7));
    model->focused_text = kNoFocus;
    EXPECT_FALSE(textSelectedForm(*model, kNoFocus));
    model->texts[2].selected = 1;
    EXPECT_TRUE(textSelectedForm(*model, 2));
}

}  // namespace
}  // namespace signdesk
