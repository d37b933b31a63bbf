// Undo and redo: Ctrl+Z and Ctrl+Y take back and bring again one user
// action at a time, hundreds of them, in little memory; live values and a
// save leave the history alone.
#include "signdesk/editor/tests/editor_fixture.h"
#include "signdesk/interpreter.h"
#include "signdesk/layout_writer.h"

namespace signdesk::editor::testing {
namespace {

constexpr unsigned char kCtrlZ = 26, kCtrlY = 25;

class History : public EditorTest {
protected:
    std::string layoutNow() const { return cmd_unit(*model, nullptr).layoutText(); }
    void undo() { editor.key(kCtrlZ, 0, 0); }
    void redo() { editor.key(kCtrlY, 0, 0); }
};

TEST_F(History, ADragIsOneStepAndUndoRedoWalkIt) {
    const std::string start = layoutNow();
    pressDragRelease(150, 378, 400, 300);  // the text prototype onto the sign
    const std::string placed = layoutNow();
    ASSERT_NE(placed, start);
    EXPECT_EQ(editor.history().undoSteps(), 1u);
    type("Hi");
    const std::string typed = layoutNow();
    EXPECT_EQ(editor.history().undoSteps(), 3u);  // one per key
    undo();
    undo();
    EXPECT_EQ(layoutNow(), placed);
    undo();
    EXPECT_EQ(layoutNow(), start);
    EXPECT_EQ(text(0).x, 135);
    undo();  // nothing more: said so, nothing changes
    EXPECT_EQ(editor.state().status.kind, StatusKind::Info);
    EXPECT_EQ(layoutNow(), start);
    redo();
    EXPECT_EQ(layoutNow(), placed);
    redo();
    redo();
    EXPECT_EQ(layoutNow(), typed);
    // A new action after an undo ends what could be redone.
    undo();
    special(special::kDown);
    redo();
    EXPECT_EQ(editor.history().redoSteps(), 0u);
    EXPECT_NE(layoutNow(), typed);
}

TEST_F(History, PanelButtonsKeysAndDeleteAreUndoneToo) {
    pressDragRelease(150, 378, 400, 300);
    const std::string placed = layoutNow();
    editor.key(11, 0, 0);          // Ctrl+K: colour
    special(special::kPageDown);   // nothing focused for elements: no step
    editor.key(127, 0, 0);         // Delete
    EXPECT_EQ(text(0).y, 2000);
    undo();
    EXPECT_EQ(text(0).y, 300 - (378 - 365));
    EXPECT_TRUE(text(0).visible);
    undo();
    EXPECT_EQ(layoutNow(), placed);
}

TEST_F(History, HundredsOfStepsAndASaveKeepsThem) {
    pressDragRelease(150, 378, 400, 300);
    const std::string placed = layoutNow();
    for (int i = 0; i < 300; ++i) special(i % 2 ? special::kRight : special::kDown);
    EXPECT_EQ(editor.history().undoSteps(), 301u);
    press(1140, 85);  // save
    release(1140, 85);
    for (int i = 0; i < 300; ++i) undo();
    EXPECT_EQ(layoutNow(), placed);
    EXPECT_TRUE(editor.layoutUnsaved());
    EXPECT_LT(editor.history().memoryBytes(), 16u << 20);
}

TEST(ModelHistoryLimits, TheMemoryStaysBoundedWhateverTheSteps) {
    // Each step changes every text of the table: the oldest steps give way.
    auto model = std::make_unique<ScreenModel>();
    ModelHistory history(*model);
    for (int round = 0; round < 40; ++round) {
        for (auto& t : model->texts) {
            t.x += 1;
            t.text[0] = static_cast<char>('A' + round % 26);
            std::fill(t.text + 1, t.text + 300, static_cast<char>('a' + round % 26));
        }
        ASSERT_TRUE(history.record(*model));
        ASSERT_LT(history.memoryBytes(), 16u << 20) << round;
    }
    EXPECT_GE(history.undoSteps(), 1u);
    EXPECT_LT(history.undoSteps(), 40u);
    EXPECT_LE(history.stepBytes(), ModelHistory::kStepBudget);
    // The newest steps are still there, and undo and redo walk them.
    const int32_t x = model->texts[0].x;
    ASSERT_TRUE(history.undo(*model));
    EXPECT_EQ(model->texts[0].x, x - 1);
    EXPECT_EQ(model->texts[5].text[0], 'A' + 38 % 26);
    ASSERT_TRUE(history.redo(*model));
    EXPECT_EQ(model->texts[0].x, x);
    // Steps beyond the count limit go too.
    for (size_t i = 0; i < ModelHistory::kMaxSteps + 10; ++i) {
        ++model->texts[1].y;
        history.record(*model);
    }
    EXPECT_EQ(history.undoSteps(), ModelHistory::kMaxSteps);
}

TEST_F(History, LiveValuesAreNoStepAndStayOutOfTheLayout) {
    CommandInterpreter interpreter(*model, nullptr);
    pressDragRelease(150, 378, 400, 300);
    text(0).text_kind = kStaticControllable;  // not by the user: in no step
    text(0).data_id = 3;
    editor.key(11, 0, 0);
    const size_t steps = editor.history().undoSteps();
    const std::string designed = layoutNow();
    interpreter.interpretLine(0, "led dtm data 4 LIVE");
    EXPECT_TRUE(text(0).has_live_text);
    hoverAt(500, 500);
    press(500, 500);
    release(500, 500);
    EXPECT_EQ(editor.history().undoSteps(), steps);
    EXPECT_EQ(layoutNow(), designed);
    undo();
    EXPECT_TRUE(text(0).has_live_text);  // an undo leaves the live value shown
    EXPECT_STREQ(text(0).text, "Txt");
    EXPECT_EQ(text(0).text_kind, kStaticControllable);
}

// What a card's reply changes between the user's actions is neither taken
// back by an undo nor a step of its own.
TEST_F(History, ChangesBetweenActionsAreNoPartOfAStep) {
    CommandInterpreter interpreter(*model, nullptr);
    pressDragRelease(150, 378, 400, 300);
    const size_t steps = editor.history().undoSteps();
    interpreter.interpretLine(0, "led r 1 10 10 30 20");  // a card may send any command
    special(special::kRight);
    EXPECT_EQ(editor.history().undoSteps(), steps + 1);
    undo();
    EXPECT_EQ(element(group::kRectangles.first).type, kRectangle);
    EXPECT_EQ(element(group::kRectangles.first).x, 10 * 2 + 266);
    undo();
    EXPECT_EQ(text(0).x, 135);
    EXPECT_EQ(element(group::kRectangles.first).x, 10 * 2 + 266);
}

}  // namespace
}  // namespace signdesk::editor::testing
