// The keyboard: typing with escapes and limits, Backspace, control keys,
// copy and paste, the special keys and pasting an X selection as GBK.
#include <string>

#include "signdesk/editor/tests/editor_fixture.h"
#include "platform/code_page.h"
#include "signdesk/interpreter.h"
#include "signdesk/layout_writer.h"
#include "signdesk/text_metrics.h"

namespace signdesk::editor::testing {
namespace {

// The test source is UTF-8 while item texts hold GBK, so expected texts go through this
// conversion. Lengths then count GBK bytes: 中 takes 2.
std::string gbk(std::string_view utf8) { return platform::utf8ToGbk(utf8).value(); }

class Keys : public EditorTest {
protected:
    // Text 5 on the sign, focused, holding `content`.
    string_draw& focusText(std::string_view content) {
        // placeText leaves "Txt" in the item, so the content, its byte length and the line metrics
        // are all replaced together. A key then starts from a consistent item, and the tests can
        // check how the editor updates each of the three.
        string_draw& t = placeText(5, 300, 250);
        copyText(t.text, content);
        t.text_length = static_cast<int32_t>(content.size());
        measureTextItem(t);
        model->focused_text = 5;
        // The reference points into the model's own record, so a test sees later key effects
        // through it without fetching the item again.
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
    // Enter is stored as the escape \C4 and a blank as \C5, three bytes each, while a typed
    // backslash goes in as itself. The length is then 5 for "TxtAb", 3 + 1 for the new line and c,
    // 3 for the blank and 3 for d\e: 15.
    editor.key(13, 0, 0);
    type("c d\\e");
    EXPECT_EQ(textOf5(), "TxtAb\\C4c\\C5d\\e");
    EXPECT_EQ(t.text_length, 15);
    EXPECT_EQ(t.line_count, 2);
}

TEST_F(Keys, ControlKeysWithoutATextMeaningAddNothing) {
    focusText("ab");
    // Ctrl+D, Tab, line feed and Escape. A text has the focus here, so a control byte that slipped
    // through would show up in it.
    for (unsigned char key : {4, 9, 10, 27}) editor.key(key, 0, 0);
    EXPECT_EQ(textOf5(), "ab");
}

TEST_F(Keys, Latin1KeysArriveAsTheirGbkForm) {
    focusText("a");
    // One key byte becomes a two-byte character, so the length goes from 1 to 3.
    editor.key(0xE9, 0, 0);  // é
    EXPECT_EQ(textOf5(), "a" + gbk("é"));
    EXPECT_EQ(text(5).text_length, 3);
}

// `name` becomes the suffix of the test's name, so googletest needs it unique and made of letters,
// digits and underscores only.
struct BackspaceCase {
    const char* name;
    std::string before;
    std::string after;
};

class KeysBackspace : public Keys, public ::testing::WithParamInterface<BackspaceCase> {};

TEST_P(KeysBackspace, RemovesTheLastCharacter) {
    string_draw& t = focusText(GetParam().before);
    editor.key(8, 0, 0);
    EXPECT_EQ(textOf5(), GetParam().after);
    EXPECT_EQ(t.text_length, static_cast<int>(GetParam().after.size()));
}

// One Backspace takes a whole character, whatever its byte count: two bytes for GBK, three for an
// escape, one for a backslash that starts no escape. The trail byte 0x40 is also ASCII '@', so a
// check of the last byte alone would leave a stray 0x81 behind.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeysBackspace,
    ::testing::Values(BackspaceCase{"latin", "abc", "ab"}, BackspaceCase{"double_byte", "ab" + gbk("中"), "ab"},
                      BackspaceCase{"double_byte_with_low_trail_byte", "a\x81\x40", "a"},
                      BackspaceCase{"new_line_escape", "ab\\C4", "ab"}, BackspaceCase{"blank_escape", "\\C5", ""},
                      BackspaceCase{"lone_backslash", "ab\\", "ab"}, BackspaceCase{"empty", "", ""}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(Keys, BackspaceAfterANewLineRestoresTheLineMetrics) {
    string_draw& t = focusText("ab\\C4cd");
    // The three presses take d, c and then the whole \C4 escape. Removing the escape has to bring
    // back the metrics of the line before it: one line of length 2.
    editor.key(8, 0, 0);
    editor.key(8, 0, 0);
    editor.key(8, 0, 0);
    EXPECT_EQ(textOf5(), "ab");
    EXPECT_EQ(t.line_count, 1);
    EXPECT_EQ(t.last_line_length, 2);
}

TEST_F(Keys, TypingStopsAt511Bytes) {
    // 509 + 3 would be 512, over the limit, so the escape is refused whole and not cut. Two single
    // letters still fit and fill the text to 511; the byte at index 511 stays the terminator.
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
    // The item is placed but never focused, so neither letters nor Backspace may find it by any
    // other way, such as its being visible.
    placeText(5, 300, 250);
    type("ab");
    editor.key(8, 0, 0);
    EXPECT_EQ(textOf5(), "Txt");
}

// `start` is narrowed to the model's uint8_t, so it has to lie within 0 to 255.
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

// Key 12 goes from 2 down to 1 and otherwise up by one, key 1 goes down but not below 2, and key
// 17 goes up. At 255 both upward keys stay put; a plain increment of the byte would wrap to 0.
INSTANTIATE_TEST_SUITE_P(Keys, KeysDotScale,
                         ::testing::Values(ScaleCase{2, 12, 1}, ScaleCase{1, 12, 2}, ScaleCase{5, 12, 6},
                                           ScaleCase{2, 1, 2}, ScaleCase{3, 1, 2}, ScaleCase{2, 17, 3},
                                           ScaleCase{255, 17, 255}, ScaleCase{255, 12, 255},
                                           ScaleCase{254, 12, 255}));

TEST_F(Keys, ControlKeysOnTheFocusedText) {
    string_draw& t = focusText("ab");
    // Colour 6 is the last value for Ctrl+K, so the step wraps to 0. The panel's colour button
    // differs: it takes a text from 6 to 7.
    t.colour = 6;
    t.box_width = 100;
    editor.key(2, 0, 0);  // Ctrl+B
    EXPECT_EQ(t.text_kind, kScrollingConstant);
    editor.key(11, 0, 0);  // Ctrl+K
    EXPECT_EQ(t.colour, 0);
    editor.key(7, 0, 0);  // Ctrl+G
    editor.key(7, 0, 0);
    editor.key(14, 0, 0);  // Ctrl+N
    // Ctrl+G widens by one and Ctrl+N narrows by one: 100 + 2 - 1.
    EXPECT_EQ(t.box_width, 101);
}

TEST_F(Keys, CtrlFStartsTheRubberBandAndCtrlSSavesAndEnds) {
    editor.key(6, 0, 0);
    EXPECT_TRUE(editor.state().rubberBand.active);
    EXPECT_EQ(port.lastCursor(), PointerShape::Crosshair);
    placeText(5, 300, 250);
    editor.key(19, 0, 0);
    // A single storage call covers both files; a separate "program" entry would mean that the
    // program file was stored twice.
    EXPECT_EQ(storage.calls, std::vector<std::string>{"layout+program"});
    // The saved x is in dots: pixel 300 is 17 * 2 + 266 at dot scale 2.
    EXPECT_NE(storage.layoutFile.find("led 12t 0 17 52 Txt"), std::string::npos) << storage.layoutFile;
    EXPECT_EQ(port.exits, std::vector<int>{0});
}

TEST_F(Keys, CtrlSThatCannotSaveStaysAndSaysWhy) {
    placeText(5, 300, 250);
    // Makes the storage refuse the save. The exit may only follow a successful save, so no exit
    // code is recorded and the work still counts as unsaved.
    storage.failure = "Permission denied";
    editor.key(19, 0, 0);
    EXPECT_TRUE(port.exits.empty());
    EXPECT_EQ(editor.state().status.kind, StatusKind::Failure);
    EXPECT_NE(editor.state().status.text.find("Permission denied"), std::string::npos);
    EXPECT_TRUE(editor.layoutUnsaved());
}

// A copy goes into the highest hidden slot of its group when it is pasted:
// never into a toolbox prototype or an item in use.
TEST_F(Keys, PasteOfAnElementTakesTheHighestFreeSlotOfItsGroup) {
    press(160, 220);  // lunar month prototype, element 5 at (155, 215)
    release(160, 220);
    ASSERT_EQ(model->focused_element, 5);
    // Values set by hand on the source, so that finding them in slot 32 shows they came with the
    // copy.
    element(5).colour = 3;
    element(5).digit_size = 6;
    ASSERT_FALSE(element(32).visible);
    // Read before the paste: the slot keeps its own kind and does not take over that of the
    // source.
    const int slotKind = element(32).kind;
    editor.key(3, 0, 0);
    EXPECT_TRUE(editor.state().copyPending);
    EXPECT_FALSE(element(32).visible);  // nothing written before the paste
    editor.key(22, 0, 0);
    EXPECT_FALSE(editor.state().copyPending);
    EXPECT_EQ(model->focused_element, 32);
    EXPECT_TRUE(element(32).visible);
    EXPECT_EQ(element(32).x, element(5).x + 5);
    EXPECT_EQ(element(32).y, element(5).y);
    EXPECT_EQ(element(32).colour, 3);
    EXPECT_EQ(element(32).digit_size, 6);
    EXPECT_EQ(element(32).kind, slotKind);
    editor.key(22, 0, 0);  // nothing pending: no second paste
    EXPECT_EQ(model->focused_element, 32);
    // The next copy of it goes one slot lower.
    editor.key(3, 0, 0);
    // The source is now the copy in slot 32. That slot is in use, so the search from the top of
    // the group ends at 31.
    editor.key(22, 0, 0);
    EXPECT_EQ(model->focused_element, 31);
}

TEST_F(Keys, CopyOfATextTakesTheWholeText) {
    // Mixes double-byte characters, plain letters and a line escape: 6 + 40 + 3 + 6 = 55 bytes on
    // two lines. A copy that stopped early or lost the metrics would fail one of the checks below.
    const std::string long_text = gbk("长文本") + std::string(40, 'a') + "\\C4" + gbk("第二行");
    focusText(long_text);
    // The data id belongs to the slot and not to the copied text, so it is noted before the paste
    // overwrites the rest.
    const uint8_t slotId = text(428).data_id;
    editor.key(3, 0, 0);
    editor.key(22, 0, 0);
    ASSERT_EQ(model->focused_text, 428);
    EXPECT_TRUE(text(428).visible);
    EXPECT_EQ(std::string(signdesk::textOf(text(428).text)), long_text);
    EXPECT_EQ(text(428).text_length, static_cast<int>(long_text.size()));
    EXPECT_EQ(text(428).line_count, 2);
    EXPECT_EQ(text(428).x, 305);
    EXPECT_EQ(text(428).data_id, slotId);
}

// Two saved texts replayed: texts 0 and 1 on the sign, text 2 the toolbox
// prototype. A copy of text 0 leaves the prototype as it was.
TEST_F(Keys, CopyAndPasteAfterAReplayLeaveThePrototypeAlone) {
    CommandInterpreter interpreter(*model, nullptr);
    interpreter.interpretLine(0, "led 16t 1 10 20 First");
    interpreter.interpretLine(0, "led 16t 1 10 40 Second");
    ASSERT_TRUE(text(2).visible);
    // A copy by value; a reference would compare the prototype with itself after the paste.
    const string_draw prototype = text(2);
    press(text(0).x + 4, text(0).y + 4);
    release(text(0).x + 4, text(0).y + 4);
    ASSERT_EQ(model->focused_text, 0);
    editor.key(3, 0, 0);
    editor.key(22, 0, 0);
    EXPECT_STREQ(text(2).text, prototype.text);
    EXPECT_EQ(text(2).x, prototype.x);
    EXPECT_EQ(text(2).y, prototype.y);
    EXPECT_TRUE(text(2).visible);
    EXPECT_NE(model->focused_text, 2);
    EXPECT_STREQ(model->texts[static_cast<size_t>(model->focused_text)].text, "First");
}

TEST_F(Keys, PasteIntoAFullGroupSaysSoAndChangesNothing) {
    // With every table slot shown, the search for a free one has to come back empty.
    for (int i = group::kTables.first; i <= group::kTables.last; ++i) element(i).visible = 1;
    model->focused_element = group::kTables.first;
    editor.key(3, 0, 0);
    // Taken after Ctrl+C, so only the paste lies between the two snapshots.
    const std::string before = cmd_unit(*model, nullptr).layoutText();
    // Records the flags of all elements, not just the tables, so a paste that strayed into another
    // group's hidden slot is noticed as well.
    const auto visible = [&] {
        std::string v;
        for (const auto& e : model->elements) v += e.visible ? '1' : '0';
        return v;
    };
    const std::string shownBefore = visible();
    editor.key(22, 0, 0);
    EXPECT_EQ(editor.state().status.kind, StatusKind::Failure);
    EXPECT_NE(editor.state().status.text.find("没有空位"), std::string::npos);
    EXPECT_EQ(cmd_unit(*model, nullptr).layoutText(), before);
    EXPECT_EQ(visible(), shownBefore);
    EXPECT_EQ(model->focused_element, group::kTables.first);
}

TEST_F(Keys, SpecialKeysSwitchModes) {
    special(special::kF4);
    EXPECT_TRUE(editor.frameInputs().coordinateDisplay);
    special(special::kF3);
    EXPECT_FALSE(editor.frameInputs().coordinateDisplay);
    special(special::kF8);
    EXPECT_TRUE(editor.state().cellMode);
    special(special::kF9);
    EXPECT_FALSE(editor.state().cellMode);

    focusText("ab");
    // A text and an element can have the focus at the same time. F5 selects both, and F6 has to
    // clear both flags along with the mode.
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
    // The arrows move the focused text and the focused element together. The net way is one dot
    // right and one dot down, and a dot is 2 pixels at dot scale 2: 300 becomes 302, 250 becomes
    // 252.
    focusText("ab");
    Digit_unit& rect = placeElement(group::kRectangles.first, 400, 200);
    model->focused_element = group::kRectangles.first;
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
    // Page Up wraps from 3 to 1 and skips 0, unlike the panel's stroke buttons, which stop at 3
    // and can go down to 0.
    EXPECT_EQ(strokes, (std::vector<int>{2, 3, 1, 2}));
    rect.colour = 6;
    special(special::kPageDown);
    EXPECT_EQ(rect.colour, 0);
}

TEST_F(Keys, DeleteKeyRemovesTheFocusedText) {
    focusText("ab");
    editor.key(127, 0, 0);
    EXPECT_FALSE(text(5).visible);
    // Deleting also moves the item to y 2000, besides hiding it.
    EXPECT_EQ(text(5).y, 2000);
}

TEST_F(Keys, ShiftInsertPastesTheClipboardAsGbkWithEscapes) {
    focusText("A");
    port.selections[Selection::Clipboard] = "中文 B\nC\tD";
    editor.specialKey(special::kInsert, 0, 0, false);
    // Insert without Shift must not paste.
    EXPECT_EQ(textOf5(), "A");
    editor.specialKey(special::kInsert, 0, 0, true);
    // The blank and the line break become escapes, and the tab is dropped.
    EXPECT_EQ(textOf5(), "A" + gbk("中文") + "\\C5B\\C4CD");
    EXPECT_EQ(text(5).line_count, 2);
}

TEST_F(Keys, MiddleClickPastesThePrimarySelection) {
    focusText("");
    port.selections[Selection::Primary] = "温度";
    // The pointer is away from the item: the paste goes to the focused text, not to what lies
    // under the click. This button reads Primary, while Shift+Insert reads Clipboard.
    editor.mouse(kMiddleButton, kPress, 600, 600);
    EXPECT_EQ(textOf5(), gbk("温度"));
}

TEST_F(Keys, CharactersGbkCannotHoldAreLeftOutWithAMessage) {
    focusText("");
    // The literal is split because a hex escape takes every hex digit that follows: "\x80b" would
    // be read as one escape.
    port.selections[Selection::Clipboard] = "a\xF0\x9F\x98\x80" "b";  // an emoji between two letters
    ::testing::internal::CaptureStderr();
    editor.specialKey(special::kInsert, 0, 0, true);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(textOf5(), "ab");
    EXPECT_NE(err.find("cannot hold"), std::string::npos) << err;
}

TEST_F(Keys, PastingIntoAFullTextStopsAtTheLimit) {
    // 508 + 2 leaves room for a single byte, and the next character needs two. It is left out
    // whole, so the text ends at 510 with no half character.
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
