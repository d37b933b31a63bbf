/*
 * Runs command lines against a started model and checks the slots, counters, outcomes and error
 * text they leave. The start model already holds prototypes, such as texts reading "Txt", and a
 * line that adds something fills the next free slot of its group and moves that group's counter.
 * Dots become pixels by a factor of 2 plus an offset of 266 across and 146 down, which most
 * expected numbers below follow. Later tests push groups, words and values to their limits, where
 * a line must be refused or cut without harm to neighbouring slots.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "signdesk/interpreter.h"
#include "signdesk/derived_fields.h"
#include "signdesk/model.h"
#include "signdesk/core/tests/test_support.h"

namespace signdesk {
namespace {

using test::CapturedStream;

class SigndeskInterpreter : public ::testing::Test {
protected:
    // The order of these members matters: the interpreter is built last, from the model and the
    // error stream above it. Each test gets its own set, so counters start afresh.
    std::unique_ptr<ScreenModel> model = test::startedModel();
    CapturedStream errors;
    CommandInterpreter interpreter{*model, errors.get()};

    LineResult run(const std::string& line) { return interpreter.interpretLine(0, line); }
    const string_draw& text(int i) const { return model->texts[static_cast<size_t>(i)]; }
    const Digit_unit& element(int i) const { return model->elements[static_cast<size_t>(i)]; }
};

// The table has fixed places: 0 and 2 are taken, and the free ones hold a null handler and an
// empty name rather than being left out.
TEST_F(SigndeskInterpreter, CommandTableHasTwoEntries) {
    const auto& table = interpreter.commandTable();
    EXPECT_STREQ(table[0].name, "LED");
    EXPECT_STREQ(table[0].alias, "led");
    EXPECT_STREQ(table[0].help, "  LED/led:  led function ");
    EXPECT_STREQ(table[2].name, "INSMOD");
    EXPECT_STREQ(table[2].help, "  INSMOD/insmod:  insmod function ");
    for (int empty : {1, 3, 4}) {
        EXPECT_EQ(table[static_cast<size_t>(empty)].handler, nullptr);
        EXPECT_STREQ(table[static_cast<size_t>(empty)].name, "");
    }
}

TEST_F(SigndeskInterpreter, CommandWordIsCaseInsensitiveButSubcommandsAreExact) {
    EXPECT_EQ(run("LED 16t 1 0 0 Hello").outcome, Outcome::Applied);
    EXPECT_EQ(run("led 16t 1 0 0 Hello").outcome, Outcome::Applied);
    EXPECT_EQ(run("Led 16t 1 0 0 Hello").outcome, Outcome::Applied);
    EXPECT_EQ(model->next_text, 3);
    for (int i = 0; i < 3; ++i) EXPECT_STREQ(text(i).text, "Hello");
    // The command word matched, so a wrong subcommand is a line without effect and not an unknown
    // command: no slot is used and nothing is printed.
    EXPECT_EQ(run("led 16T 1 0 0 Hello").outcome, Outcome::NoEffect);
    EXPECT_EQ(model->next_text, 3);
    EXPECT_EQ(errors.text(), "");
}

TEST_F(SigndeskInterpreter, UnknownCommandsPrintTheErrorAndChangeNothing) {
    // A blank in front, an empty line and a longer word that merely begins with the command are
    // unknown as well. Even H is, though the error text names it.
    for (const char* line : {"show 16t 1 0 0 X", " led 16t 1 0 0 X", "", "ledd 16t 1 0 0 X", "H"}) {
        EXPECT_EQ(run(line).outcome, Outcome::UnknownCommand) << line;
    }
    EXPECT_EQ(model->next_text, 0);
    std::string expected;
    for (int i = 0; i < 5; ++i) expected += "Error command! Help with 'H/h'\n";
    EXPECT_EQ(errors.text(), expected);
}

TEST_F(SigndeskInterpreter, StaticTextWithAndWithoutId) {
    // With a number word before the text, that number is the data id and the text is controllable.
    // Without one, as in the next line, the id becomes 50 and the text is constant.
    run("led 16t 1 0 0 7 Hi");
    EXPECT_EQ(text(0).data_id, 7);
    EXPECT_EQ(text(0).text_kind, kStaticControllable);
    EXPECT_STREQ(text(0).text, "Hi");
    EXPECT_EQ(text(0).text_length, 2);
    EXPECT_EQ(text(0).last_line_length, 2);

    run("led 24t 2 3 4 Hi\\C4Yes");
    const string_draw& t = text(1);
    EXPECT_EQ(t.data_id, 50);
    EXPECT_EQ(t.text_kind, kStaticConstant);
    EXPECT_EQ(t.font_size, 24);
    // The font size of 24 dots times the scale of 2.
    EXPECT_EQ(t.box_height, 48);
    EXPECT_EQ(t.colour, 2);
    EXPECT_EQ(t.x, 3 * 2 + 266);
    EXPECT_EQ(t.y, 4 * 2 + 146);
    // The line break mark \C4 is counted in the length: 2 + 3 + 3 = 8. It splits the text into Hi
    // and Yes, hence two lines and a last line of length 3.
    EXPECT_EQ(t.text_length, 8);
    EXPECT_EQ(t.last_line_length, 3);
    EXPECT_EQ(t.widest_line, 2);  // fresh metrics, not the "Txt" the slot held
    EXPECT_EQ(t.line_count, 2);
    EXPECT_EQ(t.enabled, 1);
    EXPECT_EQ(t.visible, 1);
    EXPECT_STREQ(t.shown_text, "Hi\\C4Yes");
    EXPECT_EQ(text(2).visible, 1);  // the next slot is the new prototype
    EXPECT_EQ(text(3).visible, 0);
}

TEST_F(SigndeskInterpreter, ScrollingTextExample) {
    // The words after the colour are place, box size, speed, id and direction; the rest is joined
    // without blanks, so A B C becomes ABC.
    run("led 16st 0 0 0 64 16 10 60 0 A B C");
    const string_draw& t = text(0);
    EXPECT_STREQ(t.text, "ABC");
    EXPECT_EQ(t.text_length, 3);
    // The id word 60 is stored as data id 10 with the constant kind, while 49 further down stays
    // 49 with the controllable kind.
    EXPECT_EQ(t.data_id, 10);
    EXPECT_EQ(t.text_kind, kScrollingConstant);
    // The term is 30 less the speed: 10 gives 20, 5 gives 25, and 40 gives -10.
    EXPECT_EQ(t.speed_term, 20);
    EXPECT_EQ(t.box_width, 128);
    EXPECT_EQ(t.box_height, 32);
    EXPECT_EQ(t.font_size, 16);

    run("led 32st 3 1 2 64 16 5 49 2 Z");
    EXPECT_EQ(text(1).data_id, 49);
    EXPECT_EQ(text(1).text_kind, kScrollingControllable);
    EXPECT_EQ(text(1).direction, 2);
    EXPECT_EQ(text(1).speed_term, 25);
    run("led 12st 0 0 0 8 8 40 1 0 Q");  // speed above 30 wraps like the field
    EXPECT_EQ(text(2).speed_term, -10);
}

TEST_F(SigndeskInterpreter, PlainTextKeepsWhatTheSlotHeld) {
    run("led lt 4 1 1 Word");
    // The line names only colour, place and text. Font size, data id and kind are those the start
    // model had put into the slot.
    EXPECT_EQ(text(0).font_size, 16);
    EXPECT_EQ(text(0).colour, 4);
    EXPECT_STREQ(text(0).text, "Word");
    EXPECT_EQ(text(0).text_length, 4);
    EXPECT_EQ(text(0).data_id, 0);
    EXPECT_EQ(text(0).text_kind, kStaticConstant);
}

// Live values reach only the controllable kinds (2 and 3), and only what
// they show: the text stays the user's design, which a save writes.
TEST_F(SigndeskInterpreter, DtmDataShowsAValueOnTheFirstEnabledControllableTextWithTheId) {
    for (const int i : {0, 1, 2, 3, 421}) model->texts[static_cast<size_t>(i)].text_kind = kStaticControllable;
    // The number in the command is one more than the data id, so 1 reaches text 0 and 3 reaches
    // text 2.
    run("led dtm data 1 23.5");
    EXPECT_STREQ(text(0).text, "Txt");
    EXPECT_STREQ(text(0).live_text, "23.5");
    EXPECT_EQ(displayedText(text(0)), "23.5");
    EXPECT_STREQ(text(0).shown_text, "23.5");
    // Still the length of the stored "Txt": a live value changes what is shown, not the measures
    // of the design.
    EXPECT_EQ(text(0).text_length, 3);
    EXPECT_FALSE(text(421).has_live_text);  // also id 0, but later

    // With text 0 disabled the search goes on to text 421, which has the same id. Text 0 keeps the
    // live value it got before.
    model->texts[0].enabled = 0;
    run("led dtm data 1 7");
    EXPECT_EQ(displayedText(text(0)), "23.5");
    EXPECT_EQ(displayedText(text(421)), "7");

    // 49 characters are the longest value taken; one more is refused and the text goes on showing
    // its own content.
    const std::string fortyNine(49, 'x'), fifty(50, 'y');
    run("led dtm data 3 " + fortyNine);
    EXPECT_EQ(displayedText(text(2)), fortyNine);
    EXPECT_EQ(run("led dtm data 4 " + fifty).outcome, Outcome::Refused);
    EXPECT_EQ(displayedText(text(3)), "Txt");

    EXPECT_EQ(run("led dtm data 0 9").outcome, Outcome::NoEffect);  // n = 0 never matches
    EXPECT_EQ(run("led dtm value 2 9").outcome, Outcome::NoEffect);
    // One less than 257 is 256, whose low eight bits are 0: a comparison in eight bits would
    // wrongly hit text 0.
    EXPECT_EQ(run("led dtm data 257 9").outcome, Outcome::NoEffect);  // not the 8-bit id 0
    EXPECT_EQ(displayedText(text(1)), "Txt");
}

TEST_F(SigndeskInterpreter, LiveValuesPassConstantTextsBy) {
    // Text 5 (id 5) is constant, text 300 answers to 5 as well and is controllable.
    model->texts[300].data_id = 5;
    model->texts[300].text_kind = kScrollingControllable;
    // Both lines aim at data id 5: dtm counts from 1 and so needs a 6, while hj212 gives the id
    // itself.
    for (const std::string line : {"led dtm data 6 LIVE", "led hj212 5 a b c LIVE"}) {
        SCOPED_TRACE(line);
        // Cleared for each command, so that the second one has to set the live value itself and
        // cannot pass on what the first one left.
        model->texts[300].has_live_text = 0;
        for (const uint8_t kind : {kStaticConstant, kScrollingConstant}) {
            model->texts[5].text_kind = kind;
            EXPECT_EQ(run(line).outcome, Outcome::Applied);
            EXPECT_STREQ(text(5).text, "Txt");
            EXPECT_FALSE(text(5).has_live_text);
            EXPECT_EQ(displayedText(text(300)), "LIVE");
        }
    }
    // With no controllable text of the id, nothing at all changes.
    EXPECT_EQ(run("led dtm data 9 X").outcome, Outcome::NoEffect);
    EXPECT_EQ(displayedText(text(8)), "Txt");
    // A controllable text turned constant by the user shows its own text again.
    model->texts[300].text_kind = kScrollingConstant;
    // Only the kind was changed. The live value is still stored in the slot, and displayedText
    // passes it over because of the kind.
    EXPECT_EQ(displayedText(text(300)), "Txt");
}

TEST_F(SigndeskInterpreter, Hj212ShowsAValueOnTheFirstControllableTextWithTheIdEnabledOrNot) {
    for (const int i : {0, 7}) model->texts[static_cast<size_t>(i)].text_kind = kStaticControllable;
    // Unlike dtm data, hj212 also reaches a disabled text. The three words after the id do not
    // matter here; the value is the one after them.
    model->texts[7].enabled = 0;
    run("led hj212 7 a b c 12.5");
    EXPECT_STREQ(text(7).text, "Txt");
    EXPECT_EQ(displayedText(text(7)), "12.5");
    EXPECT_STREQ(text(7).shown_text, "12.5");
    run("led hj212 0 a b c");  // missing value: an empty text shown
    EXPECT_EQ(displayedText(text(0)), "");
    EXPECT_STREQ(text(0).text, "Txt");
    EXPECT_EQ(run("led hj212 300 a b c V").outcome, Outcome::NoEffect);
}

TEST_F(SigndeskInterpreter, ShapesFillTheirGroups) {
    run("led p_mutle 1 2 3 4");
    EXPECT_EQ(element(group::kDotBlocks.first).type, kDotBlock);
    // A size of 4 dots gives 8 pixels, and the place 2, 3 becomes 2 * 2 + 266 = 270 and 3 * 2 +
    // 146 = 152.
    EXPECT_EQ(element(group::kDotBlocks.first).width, 8);
    EXPECT_EQ(element(group::kDotBlocks.first).height, 8);
    EXPECT_EQ(element(group::kDotBlocks.first).digit_size, 1);
    EXPECT_EQ(element(group::kDotBlocks.first).x, 270);
    EXPECT_EQ(element(group::kDotBlocks.first).y, 152);
    // Filling a slot makes the following one visible, as the prototype for the next shape of that
    // kind.
    EXPECT_EQ(element(group::kDotBlocks.first + 1).visible, 1);

    run("led l 2 10 5 30 99");
    EXPECT_EQ(element(group::kHorizontalLines.first).type, kHorizontalLine);
    // The two x values differ, so the line is horizontal: (30 - 10) * 2 = 40. The second y, 99,
    // does not make it slanted.
    EXPECT_EQ(element(group::kHorizontalLines.first).width, 40);
    EXPECT_EQ(element(group::kHorizontalLines.first).height, 20);  // not scaled
    EXPECT_EQ(element(group::kHorizontalLines.first).digit_size, 40);

    run("led c 3 20 20 6");
    EXPECT_EQ(element(group::kCircles.first).type, kCircle);
    EXPECT_EQ(element(group::kCircles.first).kind, kind::kCircleKind);
    EXPECT_EQ(element(group::kCircles.first).height, 12);
    EXPECT_EQ(element(group::kCircles.first).digit_size, 12);

    run("led r 5 1 2 11 7");
    EXPECT_EQ(element(group::kRectangles.first).type, kRectangle);
    // Width and height come from the corners: (11 - 1) * 2 = 20 and (7 - 2) * 2 = 10.
    EXPECT_EQ(element(group::kRectangles.first).width, 20);
    EXPECT_EQ(element(group::kRectangles.first).height, 10);
    EXPECT_EQ(element(group::kRectangles.first).digit_size, 20);
    EXPECT_EQ(element(group::kRectangles.first).colour, 5);

    // x1 = x2: how the writer stores a vertical line.
    run("led l 6 4 1 4 9");
    EXPECT_EQ(element(group::kVerticalLines.first).type, kVerticalLine);
    // From y 1 to y 9 are 8 dots, so 16 pixels; x is 4 * 2 + 266 = 274.
    EXPECT_EQ(element(group::kVerticalLines.first).height, 16);
    EXPECT_EQ(element(group::kVerticalLines.first).x, 274);
    EXPECT_EQ(element(group::kVerticalLines.first + 1).visible, 1);
    run("led l 6 4 1 4 1");  // a point stays a horizontal line of length 0
    EXPECT_EQ(element(group::kHorizontalLines.first + 1).type, kHorizontalLine);
    EXPECT_EQ(element(group::kHorizontalLines.first + 1).width, 0);

    EXPECT_EQ(model->next_dot_block, 1);
    // The long line and the point count here; the vertical line has a counter and a group of its
    // own.
    EXPECT_EQ(model->next_line, 2);
    EXPECT_EQ(model->next_circle, 1);
    EXPECT_EQ(model->next_rectangle, 1);
    EXPECT_EQ(model->next_vertical_line, 1);
    EXPECT_EQ(run("led s").outcome, Outcome::NoEffect);
    EXPECT_EQ(run("led clearall").outcome, Outcome::Applied);
    EXPECT_EQ(run("led frobnicate 1 2").outcome, Outcome::NoEffect);
}

TEST_F(SigndeskInterpreter, TableExampleWithSixCells) {
    // Two columns and three rows are declared. The cells then come column by column: the first
    // three share x 10 to 20, the next three 20 to 40.
    run("led begin r 2 3");
    EXPECT_EQ(model->table_build.in_table, 1);
    run("led l 1 0 0 50 0");  // lines have no effect inside a table
    for (const char* cell : {"led r 4 10 20 20 24", "led r 4 10 24 20 29", "led r 4 10 29 20 35",
                             "led r 4 20 20 40 24", "led r 4 20 24 40 29", "led r 4 20 29 40 35"})
        run(cell);
    run("led end r");
    const Digit_unit& table = element(group::kTables.first);
    EXPECT_EQ(table.type, kTable);
    // The table's place is the top-left corner of its first cell.
    EXPECT_EQ(table.x, 10 * 2 + 266);
    EXPECT_EQ(table.y, 20 * 2 + 146);
    EXPECT_EQ(table.colour, 4);
    EXPECT_EQ(table.table_columns, 2);
    EXPECT_EQ(table.table_rows, 3);
    // Sizes are differences of cell corners times 2: columns (20 - 10) * 2 = 20 and (40 - 20) * 2
    // = 40, rows 8, 10 and 12 from heights of 4, 5 and 6 dots.
    EXPECT_EQ(table.column_widths[0], 20);
    EXPECT_EQ(table.column_widths[1], 40);
    EXPECT_EQ(table.row_heights[0], 8);
    EXPECT_EQ(table.row_heights[1], 10);
    EXPECT_EQ(table.row_heights[2], 12);
    EXPECT_EQ(table.digit_size, 20);
    EXPECT_EQ(table.visible, 1);
    EXPECT_EQ(element(group::kTables.first + 1).visible, 1);
    EXPECT_EQ(model->next_table, 1);
    // Neither the line nor the cells may use up slots of the line and rectangle groups while the
    // table is open.
    EXPECT_EQ(model->next_line, 0);
    EXPECT_EQ(model->next_rectangle, 0);
    EXPECT_EQ(model->table_build.in_table, 0);
    EXPECT_EQ(model->table_build.declared_rows, 0);
    run("led r 1 0 0 4 4");  // outside a table: a rectangle again
    EXPECT_EQ(model->next_rectangle, 1);
}

TEST_F(SigndeskInterpreter, TableEraseLinesComeBackFromTheirLines) {
    run("led begin r 2 1");
    run("led r 1 0 0 10 5");
    run("led r 1 10 0 30 5");
    // Inside a table a line of colour 255 marks a piece of border to leave out, here at x = 10
    // from y = 1 to y = 4.
    run("led l 255 10 1 10 4");  // the border between the two cells
    run("led l 1 0 0 30 0");      // another colour: no effect
    run("led end r");
    const Digit_unit& table = element(group::kTables.first);
    ASSERT_EQ(table.erase_line_count, 1);
    const erase_line& line = table.erase_lines[0];
    EXPECT_EQ(line.in_use, 1);
    // Kept as the table's place less the line's place, so the values are negative: x1 is 266 - 286
    // = -20, y1 is -2 and y2 is -8.
    EXPECT_EQ(line.x1, table.x - (10 * 2 + 266));
    EXPECT_EQ(line.y1, table.y - (1 * 2 + 146));
    EXPECT_EQ(line.y2, table.y - (4 * 2 + 146));
    // The border belongs to the cell on its left, column 0 of row 0.
    EXPECT_EQ(line.column, 0);
    EXPECT_EQ(line.row, 0);
    EXPECT_EQ(table.erase_lines[1].in_use, 0);
}

TEST_F(SigndeskInterpreter, TableOfZeroRowsTakesNoCells) {
    run("led begin r 3 0");
    run("led r 1 0 0 10 5");
    run("led end r");
    EXPECT_EQ(element(group::kTables.first).x, 110);  // untouched toolbox prototype
    EXPECT_EQ(element(group::kTables.first).column_widths[0], 20);
    // The slot is used up all the same: the end of the table moves the counter although no cell
    // was taken.
    EXPECT_EQ(model->next_table, 1);
}

TEST_F(SigndeskInterpreter, InsmodExampleMovesTheSolarYear) {
    // For the fixed elements the first number is the slot plus 20, so 20 is element 0. After "led
    // key" come colour, x, y, kind, digits and size, then stroke, numeric type and point position.
    run("insmod 20 800 led key 1 10 5 5 4 4 1 0 0");
    const Digit_unit& e = element(0);
    EXPECT_EQ(e.x, 10 * 2 + 1 + 265);
    EXPECT_EQ(e.y, 5 * 2 + 1 + 145);
    EXPECT_EQ(e.colour, 1);
    EXPECT_EQ(e.digits, 4);
    EXPECT_EQ(e.digit_size, 4);
    EXPECT_EQ(e.kind, kind::kSolarYear);
    EXPECT_EQ(e.visible, 1);
}

// What the writer writes for a counter (kind + 41) and for the companion
// lines of a temperature comes back as the counter and as nothing.
TEST_F(SigndeskInterpreter, InsmodGivesBackCountersAndSkipsCompanionLines) {
    // A condition for the rest of the test: the line below carries kind 43, which is this slot's 2
    // plus 41.
    ASSERT_EQ(element(1).kind, 2);  // counter 3 in the toolbox
    run("insmod 21 800 led key 5 30 40 43 6 5 2 0 3");
    EXPECT_EQ(element(1).kind, 2);
    EXPECT_EQ(element(1).x, 30 * 2 + 266);
    EXPECT_EQ(element(1).digits, 6);
    EXPECT_EQ(element(1).stroke, 2);
    EXPECT_EQ(element(1).point_position, 3);
    EXPECT_EQ(element(1).visible, 1);
    // Kind 43 also stands for a register, 43 - 41 = 2 places into that group. The slot number 21
    // decides that the counter is meant, so the register must stay hidden.
    EXPECT_EQ(element(group::kRegisters.first + 2).visible, 0);  // not register 4x40003
    // Kind 43 from a slot outside the fixed group is the register.
    run("insmod 999 800 led key 5 30 40 43 6 5 2 0 3");
    EXPECT_EQ(element(group::kRegisters.first + 2).visible, 1);
    // A register whose kind the user changed goes back into its own slot.
    run("insmod 230 800 led key 5 30 40 60 6 5 2 0 3");
    // 230 - 20 = 210 is already a register slot, so the slot number wins. Going by kind 60 alone
    // would have filled the slot that is checked to be hidden below.
    EXPECT_EQ(element(210).kind, 60);
    EXPECT_EQ(element(210).visible, 1);
    EXPECT_EQ(element(group::kRegisterKindOffset + 60).visible, 0);
    // Slot 1025, n = 20: a temperature's companion for the card.
    EXPECT_EQ(run("insmod 1025 20 led key 0 4010 3 61 2 4 1 0 0").outcome, Outcome::NoEffect);
    // Kind 61 would be register place 61 - 41 = 20 if the companion line were taken for a
    // register.
    EXPECT_EQ(element(group::kRegisters.first + 20).visible, 0);
}

// One limit for every place and size a line gives: beyond it the line is refused.
TEST_F(SigndeskInterpreter, PlacesAndSizesBeyondTheSignAreRefused) {
    for (const std::string line :
         {"led 16st 1 10 10 1073741823 8 1 60 0 HELLO", "led 16t 1 70000 0 A", "led p_mutle 1 0 0 65536",
          "led l 1 0 0 4294967295 0", "led c 1 0 0 99999999", "led r 1 0 0 10 70000", "led lt 1 0 65536 A",
          "led 16st 1 10 10 8 8 70000 60 0 A", "insmod 20 800 led key 1 65536 5 5 4 4 1 0 0",
          "insmod 20 800 led key 1 0 5 5 4 999999 1 0 0"}) {
        SCOPED_TRACE(line);
        // The whole model is copied before each line and compared byte for byte afterwards, so
        // even a counter moved by a refused line would be found.
        const auto before = std::make_unique<ScreenModel>(*model);
        EXPECT_EQ(run(line).outcome, Outcome::Refused);
        EXPECT_EQ(std::memcmp(before.get(), model.get(), sizeof(ScreenModel)), 0);
    }
    // 65535 is the largest place or size taken; the lines above show 65536 refused.
    EXPECT_EQ(run("led 16st 1 65535 65535 65535 65535 30 60 0 A").outcome, Outcome::Applied);
}

TEST_F(SigndeskInterpreter, InsmodByKind) {
    model->dot_scale = 3;  // insmod always uses a factor of 2
    run("INSMOD 29 800 led key 2 1 1 16 2 24 3 4 1");  // weekday at element 9
    EXPECT_EQ(element(9).label_size, 24);
    EXPECT_EQ(element(9).label_size_index, 3);
    // Still 2 per dot, although the model's scale was set to 3 above: 1 * 2 + 266 = 268.
    EXPECT_EQ(element(9).x, 1 * 2 + 266);
    EXPECT_EQ(element(9).stroke, 3);  // words 10-12 for every kind, as the writer writes them
    EXPECT_EQ(element(9).numeric_type, 4);
    EXPECT_EQ(element(9).point_position, 1);
    EXPECT_EQ(element(9).kind, kind::kWeekday);  // kinds 0-21 keep their slot's kind

    run("insmod 60 800 led key 3 5 6 25 4 6 2 5 1");  // safety counter at element 40
    // 60 - 20 is element 40, the eighth safety counter. Unlike the weekday above, this element
    // takes its kind from the line.
    EXPECT_EQ(element(group::kSafetyCounters.first + 7).kind, 25);
    EXPECT_EQ(element(group::kSafetyCounters.first + 7).stroke, 2);
    EXPECT_EQ(element(group::kSafetyCounters.first + 7).numeric_type, 5);
    EXPECT_EQ(element(group::kSafetyCounters.first + 7).point_position, 1);
    EXPECT_EQ(element(group::kSafetyCounters.first + 7).visible, 1);

    run("insmod 999 800 led key 4 7 8 100 5 6 3 7 2");  // register 60 at element 262
    // The slot number 999 lies outside the fixed elements, so the kind picks the place: 100 - 41 =
    // 59 after the first register.
    const Digit_unit& reg = element(group::kRegisters.first + 59);
    EXPECT_EQ(reg.kind, 100);
    EXPECT_EQ(reg.colour, 4);
    EXPECT_EQ(reg.digits, 5);
    EXPECT_EQ(reg.digit_size, 6);
    EXPECT_EQ(reg.stroke, 3);
    EXPECT_EQ(reg.numeric_type, 7);
    EXPECT_EQ(reg.point_position, 2);
    EXPECT_EQ(reg.visible, 1);
    EXPECT_EQ(element(group::kRegisters.first + 60).visible, 1);
}

TEST_F(SigndeskInterpreter, ReplyBlockAppliesOnlyCompleteLines) {
    for (const int i : {0, 1}) model->texts[static_cast<size_t>(i)].text_kind = kStaticControllable;
    // A writable array, since the block is passed as plain char data. Its second command has no
    // line end, so it counts as incomplete and text 1 must keep showing its own content.
    char block[] = "\nled dtm data 1 5\nled dtm data 2 6";
    interpreter.interpretBlock(block);
    EXPECT_EQ(displayedText(text(0)), "5");
    EXPECT_EQ(displayedText(text(1)), "Txt");

    // The first byte is always a separator; CR LF ends a line too; short lines are ignored.
    char second[] = "Xled dtm data 2 AB\r\nled\nshow x\n";
    interpreter.interpretBlock(second);
    EXPECT_EQ(displayedText(text(1)), "AB");
    EXPECT_EQ(errors.text(), "Error command! Help with 'H/h'\n");  // only "show x"
}

// Every limit of the tables: refused without effect, or cut, never past an end.
TEST_F(SigndeskInterpreter, FullGroupsAreRefused) {
    // The pointer to member names the counter that belongs to each line, so one loop can fill and
    // check five groups. Both "led l" lines are the same command; equal x values send the second
    // to the vertical group.
    const struct {
        const char* line;
        int capacity;
        int32_t ScreenModel::*counter;
    } groups[] = {
        {"led p_mutle 1 1 1 1", 30, &ScreenModel::next_dot_block},
        {"led l 1 1 1 5 1", 40, &ScreenModel::next_line},
        {"led l 1 1 1 1 5", 50, &ScreenModel::next_vertical_line},
        {"led c 1 1 1 1", 30, &ScreenModel::next_circle},
        {"led r 1 1 1 5 5", 67, &ScreenModel::next_rectangle},
    };
    for (const auto& g : groups) {
        for (int i = 0; i < g.capacity; ++i) ASSERT_EQ(run(g.line).outcome, Outcome::Applied) << g.line << i;
        EXPECT_EQ(run(g.line).outcome, Outcome::Refused) << g.line;
        // The refused line must not move the counter past the capacity.
        EXPECT_EQ((*model).*(g.counter), g.capacity) << g.line;
    }
    EXPECT_EQ(element(group::kHorizontalLines.first).visible, 1);  // filling the last dot block leaves the line prototype as it was
    EXPECT_EQ(element(group::kRectangles.last).type, kRectangle);
    EXPECT_EQ(element(group::kTables.first).type, kTable);  // the table group is untouched
    EXPECT_EQ(element(group::kTables.first).x, 110);
}

TEST_F(SigndeskInterpreter, TextTableAndTableGroupLimits) {
    for (int i = 0; i < kTextCount; ++i) ASSERT_EQ(run("led 12t 1 1 1 T").outcome, Outcome::Applied);
    EXPECT_EQ(run("led 12t 1 1 1 U").outcome, Outcome::Refused);
    EXPECT_EQ(run("led 16st 0 0 0 64 16 10 60 0 A").outcome, Outcome::Refused);
    EXPECT_EQ(run("led lt 0 0 0 A").outcome, Outcome::Refused);
    EXPECT_EQ(model->next_text, kTextCount);
    // The refused U must not have overwritten this slot.
    EXPECT_STREQ(text(429).text, "T");

    for (int t = 0; t < 10; ++t) {
        run("led begin r 1 1");
        run("led r 1 1 1 5 5");
        ASSERT_EQ(run("led end r").outcome, Outcome::Applied);
    }
    // Opening a table is still accepted when the group is full; the refusals come with its cells,
    // its erase lines and its end.
    EXPECT_EQ(run("led begin r 1 1").outcome, Outcome::Applied);
    EXPECT_EQ(run("led r 1 1 1 5 5").outcome, Outcome::Refused);
    EXPECT_EQ(run("led l 255 1 1 1 5").outcome, Outcome::Refused);
    EXPECT_EQ(run("led end r").outcome, Outcome::Refused);
    EXPECT_EQ(model->next_table, 10);
    // A refused cell must not turn into a plain rectangle.
    EXPECT_EQ(model->next_rectangle, 0);
    // The refused end above did close the table, so a second end finds none to close.
    EXPECT_EQ(run("led end r").outcome, Outcome::NoEffect);  // nothing open
}

TEST_F(SigndeskInterpreter, InsmodSlotsAndKindsOutOfRangeAreRefused) {
    // A copy, not a reference, so that it keeps the values from before the lines run.
    const Digit_unit before = element(0);
    for (const char* line : {"insmod 19 800 led key 1 1 1 5 4 4 1 0 0", "insmod 450 800 led key 1 1 1 5 4 4 1 0 0",
                             "insmod 0 800 led key 1 1 1 5 4 4 1 0 0", "insmod 4294967295 800 led key 1 1 1 5 4 4 1 0 0",
                             "insmod 20 800 led key 1 1 1 191 4 4 1 0 0", "insmod 20 800 led key 1 1 1 267 4 4 1 0 0",
                             "insmod 20 800 led key 1 1 1 268 4 4 1 0 0", "insmod 20 800 led key 1 1 1 0xFFFFFFFF 4 4 1 0 0"}) {
        EXPECT_EQ(run(line).outcome, Outcome::Refused) << line;
    }
    EXPECT_EQ(element(0).x, before.x);
    EXPECT_EQ(element(group::kRectangles.first).x, 155);  // register kinds never reach the rectangle group
    // 449 is the last slot number taken for a fixed element, giving element 429; 19 and 450 on
    // either side of the range were refused above.
    EXPECT_EQ(run("insmod 449 800 led key 1 1 1 5 4 4 1 0 0").outcome, Outcome::Applied);
    EXPECT_EQ(element(group::kTables.last).x, 268);
    // The slot number 0 was refused with kind 5 but is accepted here, because a register is found
    // by its kind. 190 is the last register kind, and 191 was refused above.
    EXPECT_EQ(run("insmod 0 800 led key 1 1 1 190 4 4 1 0 0").outcome, Outcome::Applied);
    EXPECT_EQ(element(group::kRegisters.last).x, 268);
}

TEST_F(SigndeskInterpreter, TablesBeyondFiftyColumnsOrRowsAreCut) {
    run("led begin r 60 2");
    for (int c = 0; c < 60; ++c) {
        for (int r = 0; r < 2; ++r) {
            const std::string line = "led r 1 " + std::to_string(c) + " " + std::to_string(r) + " " +
                                     std::to_string(c + 1) + " " + std::to_string(r + 1);
            run(line);
        }
    }
    run("led end r");
    const Digit_unit& table = element(group::kTables.first);
    // Columns past the fiftieth are dropped, while the two rows, within the limit, are kept whole.
    EXPECT_EQ(table.table_columns, 50);
    EXPECT_EQ(table.table_rows, 2);
    // Each cell is one dot wide, so the last column kept is 2 pixels.
    EXPECT_EQ(table.column_widths[49], 2);
    EXPECT_EQ(element(group::kTables.first + 1).column_widths[0], 20);  // the next slot is untouched

    run("led begin r 1 70");
    // Each row is two dots high, from r to r + 2, which gives the 4 pixels checked below.
    for (int r = 0; r < 70; ++r) run("led r 1 0 " + std::to_string(r) + " 3 " + std::to_string(r + 2));
    run("led end r");
    EXPECT_EQ(element(group::kTables.first + 1).table_rows, 50);
    EXPECT_EQ(element(group::kTables.first + 1).row_heights[49], 4);
}

TEST_F(SigndeskInterpreter, EraseLinesStopAtFifty) {
    run("led begin r 1 1");
    run("led r 1 0 0 10 10");
    for (int i = 0; i < 50; ++i) ASSERT_EQ(run("led l 255 5 1 5 9").outcome, Outcome::Applied);
    EXPECT_EQ(run("led l 255 5 1 5 9").outcome, Outcome::Refused);
    // The count is read while the table is still open: erase lines go into the table's slot as
    // they arrive, not at its end.
    EXPECT_EQ(element(group::kTables.first).erase_line_count, 50);
}

TEST_F(SigndeskInterpreter, OverlongWordsLinesAndTextsAreCut) {
    // Words beyond 18 are dropped.
    LineResult r = run("led 16t 1 0 0 A b c d e f g h i j k l m n o p q r s t u");
    // The line has 26 words, five before the text and 21 letters, so eight are lost. The flag
    // reports the loss although the stored text is whole.
    EXPECT_TRUE(r.cut);
    EXPECT_STREQ(text(0).text, "A");

    // A word of 600 characters keeps 511.
    r = run("led 16t 1 0 0 " + std::string(600, 'w'));
    EXPECT_TRUE(r.cut);
    EXPECT_EQ(std::strlen(text(1).text), 511u);
    EXPECT_EQ(text(1).text_length, 511);

    // Three scrolling pieces of 300 bytes: 511 bytes kept, no half character.
    const std::string gbk300 = [] {
        std::string s;
        // Two bytes make one GBK character, so 150 rounds give 300 bytes.
        for (int i = 0; i < 150; ++i) s += "\xd6\xd0";
        return s;
    }();
    // The A in front shifts the pairs by one byte, so that 1 + 255 * 2 = 511 ends exactly on a
    // whole character.
    r = run("led 16st 0 0 0 64 16 10 60 0 A" + gbk300 + " " + gbk300 + " " + gbk300);
    EXPECT_TRUE(r.cut);
    EXPECT_EQ(std::strlen(text(2).text), 511u);  // 'A' and 255 double-byte characters
    // The last byte kept is the second byte of a pair, which shows that the cut did not fall
    // inside a character.
    EXPECT_EQ(static_cast<unsigned char>(text(2).text[510]), 0xd0);
    EXPECT_EQ(text(2).text_length, 511);

    // A word of 511 double-byte bytes that would split a character keeps 510.
    r = run("led 16t 1 0 0 " + gbk300 + gbk300);
    // Without the A, byte 511 would be the first half of the 256th character, so the text stops
    // after 255 pairs.
    EXPECT_EQ(std::strlen(text(3).text), 510u);
}

}  // namespace
}  // namespace signdesk
