// The keyboard: typing with escapes and limits, Backspace, control keys,
// copy and paste, the special keys and pasting an X selection as GBK.
#include <string>

#include "signdesk/editor/tests/editor_fixture.h"
#include "platform/code_page.h"
#include "signdesk/text_metrics.h"

namespace signdesk::editor::testing {
namespace {

// Throws when the conversion gives no value, so a literal that GBK cannot hold ends the test
// instead of comparing wrong bytes.
std::string gbk(std::string_view utf8) { return platform::utf8ToGbk(utf8).value(); }

class Keys : public EditorTest {
protected:
    // Text 5 on the sign, focused, holding `content`.
    string_draw& focusText(std::string_view content) {
        string_draw& t = placeText(5, 300, 250);
        copyText(t.text, content);
        // The length counts bytes, not characters. It is set before measuring so that the line
        // metrics match the new content.
        t.text_length = static_cast<int32_t>(content.size());
        measureTextItem(t);
        // Focus is set in the model directly; no click is sent that could move or change the text.
        model->focused_text = 5;
        return t;
    }
    std::string textOf5() { return std::string(signdesk::textOf(text(5).text)); }
};

TEST_F(Keys, TypingAppendsCharactersAndTheTwoEscapes) {
    string_draw& t = focusText("Txt");
    type("Ab");
    EXPECT_EQ(textOf5(), "TxtAb");
    EXPECT_EQ(t.text_length, 5);
    EXPECT_EQ(t.last_line_length, 5);
    // Enter is stored as the three bytes \C4 and a blank as \C5, while a typed backslash stays a
    // single byte. The length is therefore 5 + 3 + 1 + 3 + 3 = 15.
    editor.key(13, 0, 0);
    type("c d\\e");
    EXPECT_EQ(textOf5(), "TxtAb\\C4c\\C5d\\e");
    EXPECT_EQ(t.text_length, 15);
    EXPECT_EQ(t.line_count, 2);
}

TEST_F(Keys, ControlKeysWithoutATextMeaningAddNothing) {
    focusText("ab");
    // Key 10 is ignored here, although a line feed inside pasted text becomes the new-line escape;
    // when typing, key 13 is the one that starts a line.
    for (unsigned char key : {4, 9, 10, 27}) editor.key(key, 0, 0);
    EXPECT_EQ(textOf5(), "ab");
}

TEST_F(Keys, Latin1KeysArriveAsTheirGbkForm) {
    focusText("a");
    // The key is one Latin-1 byte but is stored as a double-byte character, so the length grows
    // from 1 to 3.
    editor.key(0xE9, 0, 0);  // é
    EXPECT_EQ(textOf5(), "a" + gbk("é"));
    EXPECT_EQ(text(5).text_length, 3);
}

// The text before and after one Backspace; the name becomes the test's suffix.
struct BackspaceCase {
    const char* name;
    std::string before;
    std::string after;
};

// Keys already derives from the gtest base class, so only the parameter interface is added.
class KeysBackspace : public Keys, public ::testing::WithParamInterface<BackspaceCase> {};

TEST_P(KeysBackspace, RemovesTheLastCharacter) {
    string_draw& t = focusText(GetParam().before);
    editor.key(8, 0, 0);
    EXPECT_EQ(textOf5(), GetParam().after);
    EXPECT_EQ(t.text_length, static_cast<int>(GetParam().after.size()));
}

// One Backspace removes one, two or three bytes, depending on what ends the text. The pair 81 40
// ends in a byte that is also ASCII "@", so looking at the last byte alone would leave half a
// character behind. An empty text stays empty with length 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeysBackspace,
    ::testing::Values(BackspaceCase{"latin", "abc", "ab"}, BackspaceCase{"double_byte", "ab" + gbk("中"), "ab"},
                      BackspaceCase{"double_byte_with_low_trail_byte", "a\x81\x40", "a"},
                      BackspaceCase{"new_line_escape", "ab\\C4", "ab"}, BackspaceCase{"blank_escape", "\\C5", ""},
                      BackspaceCase{"lone_backslash", "ab\\", "ab"}, BackspaceCase{"empty", "", ""}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(Keys, BackspaceAfterANewLineRestoresTheLineMetrics) {
    string_draw& t = focusText("ab\\C4cd");
    // The three presses remove "d", "c" and then the whole \C4 escape, which takes the second line
    // away.
    editor.key(8, 0, 0);
    editor.key(8, 0, 0);
    editor.key(8, 0, 0);
    EXPECT_EQ(textOf5(), "ab");
    EXPECT_EQ(t.line_count, 1);
    EXPECT_EQ(t.last_line_length, 2);
}

TEST_F(Keys, TypingStopsAt511Bytes) {
    // 509 + 3 would be 512, one over the limit, so the escape is refused whole; two single bytes
    // still fit and reach 511. Index 511 must stay free for the terminator.
    string_draw& t = focusText(std::string(509, 'x'));
    editor.key(13, 0, 0);  // an escape needs 3 bytes: refused
    EXPECT_EQ(t.text_length, 509);
    type("ab");
    EXPECT_EQ(t.text_length, 511);
    type("c");
    EXPECT_EQ(t.text_length, 511);
    EXPECT_EQ(t.text[511], '\0');
    EXPECT_EQ(textOf5(), std::string(509, 'x') + "ab");
}

TEST_F(Keys, KeysWithoutAFocusedTextChangeNoText) {
    placeText(5, 300, 250);
    type("ab");
    editor.key(8, 0, 0);
    // placeText leaves the content alone, so "Txt" is the start value.
    EXPECT_EQ(textOf5(), "Txt");
}

struct ScaleCase {
    int start;
    unsigned char key;
    int expected;
};

class KeysDotScale : public EditorTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(KeysDotScale, StepTheScale) {
    model->dot_scale = static_cast<uint8_t>(GetParam().start);
    editor.key(GetParam().key, 0, 0);
    EXPECT_EQ(model->dot_scale, GetParam().expected);
}

// Key 12 swaps 1 and 2, but takes 5 to 6. Key 1 steps down and stops at 2; key 17 steps up and
// stops at 255, where another step would wrap the uint8_t to 0.
INSTANTIATE_TEST_SUITE_P(Keys, KeysDotScale,
                         ::testing::Values(ScaleCase{2, 12, 1}, ScaleCase{1, 12, 2}, ScaleCase{5, 12, 6},
                                           ScaleCase{2, 1, 2}, ScaleCase{3, 1, 2}, ScaleCase{2, 17, 3},
                                           ScaleCase{255, 17, 255}));

TEST_F(Keys, ControlKeysOnTheFocusedText) {
    // Colour 6 is the last one, so the next step wraps to 0. The box grows by one for each Ctrl+G
    // and shrinks by one for Ctrl+N: 100 + 2 - 1 = 101.
    string_draw& t = focusText("ab");
    t.colour = 6;
    t.box_width = 100;
    editor.key(2, 0, 0);  // Ctrl+B
    EXPECT_EQ(t.text_kind, kScrollingConstant);
    editor.key(11, 0, 0);  // Ctrl+K
    EXPECT_EQ(t.colour, 0);
    editor.key(7, 0, 0);  // Ctrl+G
    editor.key(7, 0, 0);
    editor.key(14, 0, 0);  // Ctrl+N
    EXPECT_EQ(t.box_width, 101);
}

TEST_F(Keys, CtrlFStartsTheRubberBandAndCtrlSStoresAndEnds) {
    editor.key(6, 0, 0);
    EXPECT_TRUE(editor.state().rubberBand.active);
    EXPECT_EQ(port.lastCursor(), PointerShape::Crosshair);
    // The fake port records the exit code and returns, so the checks after it still run. The
    // layout is not saved, only the program file.
    editor.key(19, 0, 0);
    EXPECT_EQ(storage.calls, std::vector<std::string>{"program"});
    EXPECT_EQ(port.exits, std::vector<int>{0});
}

// A copy goes two slots up, from 5 to 7, and 5 pixels to the right. Ctrl+C fills the slot but
// leaves it hidden; Ctrl+V shows it, gives it the focus and clears the pending flag.
TEST_F(Keys, CopyOfElementFiveGoesToSevenAndPasteShowsIt) {
    press(160, 220);  // lunar month prototype, element 5 at (155, 215)
    release(160, 220);
    ASSERT_EQ(model->focused_element, 5);
    element(5).colour = 3;
    element(5).digit_size = 6;
    // The slot keeps its own kind; colour and digit size come from the source.
    const int slotKind = element(7).kind;
    element(7).visible = 0;  // a slot not shown in the toolbox
    editor.key(3, 0, 0);
    EXPECT_TRUE(editor.state().copyPending);
    EXPECT_FALSE(element(7).visible);
    EXPECT_EQ(element(7).x, element(5).x + 5);
    EXPECT_EQ(element(7).y, element(5).y);
    EXPECT_EQ(element(7).colour, 3);
    EXPECT_EQ(element(7).digit_size, 6);
    EXPECT_EQ(element(7).kind, slotKind);
    editor.key(22, 0, 0);
    EXPECT_FALSE(editor.state().copyPending);
    EXPECT_EQ(model->focused_element, 7);
    EXPECT_TRUE(element(7).visible);
    editor.key(22, 0, 0);  // nothing pending: no second paste
    EXPECT_EQ(model->focused_element, 7);
}

TEST_F(Keys, CopyOfATextTakesTheWholeText) {
    // Double-byte characters and an escape make a text of 6 + 40 + 3 + 6 = 55 bytes, so a copy cut
    // short or a wrong line count would show.
    const std::string long_text = gbk("长文本") + std::string(40, 'a') + "\\C4" + gbk("第二行");
    focusText(long_text);
    // The data id belongs to the slot and must survive the copy.
    const uint8_t slotId = text(7).data_id;
    editor.key(3, 0, 0);
    editor.key(22, 0, 0);
    ASSERT_EQ(model->focused_text, 7);
    EXPECT_TRUE(text(7).visible);
    EXPECT_EQ(std::string(signdesk::textOf(text(7).text)), long_text);
    EXPECT_EQ(text(7).text_length, static_cast<int>(long_text.size()));
    EXPECT_EQ(text(7).line_count, 2);
    EXPECT_EQ(text(7).x, 305);
    EXPECT_EQ(text(7).data_id, slotId);
}

TEST_F(Keys, CopyNearTheEndOfTheTablesCopiesNothingButIsPending) {
    focusText("ab");
    // The target would be slot 152. The copy is skipped but still marked pending, and the paste
    // that follows must neither move the focus nor show that slot.
    model->focused_text = 150;
    text(150).visible = 1;
    editor.key(3, 0, 0);
    EXPECT_TRUE(editor.state().copyPending);
    editor.key(22, 0, 0);
    EXPECT_EQ(model->focused_text, 150);
    EXPECT_FALSE(text(152).visible);
}

TEST_F(Keys, SpecialKeysSwitchModes) {
    // The keys work in pairs: F4 and F3 for the coordinate display, F8 and F9 for cell mode, F5
    // and F6 for multiple selection.
    special(special::kF4);
    EXPECT_TRUE(editor.frameInputs().coordinateDisplay);
    special(special::kF3);
    EXPECT_FALSE(editor.frameInputs().coordinateDisplay);
    special(special::kF8);
    EXPECT_TRUE(editor.state().cellMode);
    special(special::kF9);
    EXPECT_FALSE(editor.state().cellMode);

    focusText("ab");
    // With a text and an element both focused, F5 must take both into the selection and F6 must
    // drop both.
    model->focused_element = 0;
    special(special::kF5);
    EXPECT_TRUE(editor.state().multiSelect);
    EXPECT_TRUE(text(5).selected);
    EXPECT_TRUE(element(0).selected);
    special(special::kF6);
    EXPECT_FALSE(editor.state().multiSelect);
    EXPECT_FALSE(text(5).selected);
    EXPECT_FALSE(element(0).selected);
}

TEST_F(Keys, ArrowsNudgeByOneDotAndPageKeysCycleStrokeAndColour) {
    focusText("ab");
    Digit_unit& rect = placeElement(group::kRectangles.first, 400, 200);
    model->focused_element = group::kRectangles.first;
    // The net movement is one step right and one step down. A dot is two pixels here, so 300
    // becomes 302 and 250 becomes 252, and the focused text and element move together.
    special(special::kRight);
    special(special::kDown);
    special(special::kDown);
    special(special::kLeft);
    special(special::kUp);
    special(special::kRight);
    EXPECT_EQ(text(5).x, 302);
    EXPECT_EQ(text(5).y, 252);
    EXPECT_EQ(rect.x, 402);
    EXPECT_EQ(rect.y, 202);
    std::vector<int> strokes;
    for (int k = 0; k < 4; ++k) {
        special(special::kPageUp);
        strokes.push_back(rect.stroke);
    }
    // The stroke wraps from 3 back to 1, never passing through 0.
    EXPECT_EQ(strokes, (std::vector<int>{2, 3, 1, 2}));
    rect.colour = 6;
    special(special::kPageDown);
    EXPECT_EQ(rect.colour, 0);
}

TEST_F(Keys, DeleteKeyRemovesTheFocusedText) {
    focusText("ab");
    editor.key(127, 0, 0);
    EXPECT_FALSE(text(5).visible);
    // A deleted text is hidden and also parked at Y 2000.
    EXPECT_EQ(text(5).y, 2000);
}

TEST_F(Keys, ShiftInsertPastesTheClipboardAsGbkWithEscapes) {
    focusText("A");
    port.selections[Selection::Clipboard] = "中文 B\nC\tD";
    // Insert without Shift must leave the text alone even though the clipboard is filled.
    editor.specialKey(special::kInsert, 0, 0, false);
    EXPECT_EQ(textOf5(), "A");
    editor.specialKey(special::kInsert, 0, 0, true);
    // The blank and the line feed turn into their escapes, while the tab is dropped.
    EXPECT_EQ(textOf5(), "A" + gbk("中文") + "\\C5B\\C4CD");
    EXPECT_EQ(text(5).line_count, 2);
}

TEST_F(Keys, MiddleClickPastesThePrimarySelection) {
    focusText("");
    port.selections[Selection::Primary] = "温度";
    // The paste happens on the press; no release is sent. It reads the primary selection, not the
    // clipboard.
    editor.mouse(kMiddleButton, kPress, 600, 600);
    EXPECT_EQ(textOf5(), gbk("温度"));
}

TEST_F(Keys, CharactersGbkCannotHoldAreLeftOutWithAMessage) {
    focusText("");
    // The literal is split because a hex escape would otherwise take the "b" as another digit.
    port.selections[Selection::Clipboard] = "a\xF0\x9F\x98\x80" "b";  // an emoji between two letters
    ::testing::internal::CaptureStderr();
    editor.specialKey(special::kInsert, 0, 0, true);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(textOf5(), "ab");
    EXPECT_NE(err.find("cannot hold"), std::string::npos) << err;
}

TEST_F(Keys, PastingIntoAFullTextStopsAtTheLimit) {
    // The first character fills bytes 509 and 510. The second would need 512, so it is refused
    // whole instead of leaving a lone lead byte at 511, and the user is told that the text is
    // full.
    focusText(std::string(508, 'x'));
    port.selections[Selection::Clipboard] = "中文字";
    ::testing::internal::CaptureStderr();
    editor.specialKey(special::kInsert, 0, 0, true);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(textOf5(), std::string(508, 'x') + gbk("中"));
    EXPECT_EQ(text(5).text_length, 510);
    EXPECT_NE(err.find("full"), std::string::npos) << err;
}

}  // namespace
}  // namespace signdesk::editor::testing
