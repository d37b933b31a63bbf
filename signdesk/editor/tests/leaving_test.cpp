// Saving and leaving without losing work: what "unsaved" means, the status
// line, the prompt of the close button and of the window manager's close,
// Ctrl+S, and the recovery copy (written every 30 s, before the daily
// restart, offered at the next start).
#include <chrono>

#include "signdesk/editor/tests/editor_fixture.h"
#include "signdesk/layout_writer.h"

namespace signdesk::editor::testing {
namespace {

using namespace std::chrono_literals;

class Leaving : public EditorTest {
protected:
    // Moves text 0 (the toolbox prototype) onto the sign by its middle (its
    // edges are resize handles once it has the focus): a change a save would write.
    void placeATextByHand() { pressDragRelease(150, 378, 400, 300); }
    std::string layoutNow() const { return cmd_unit(*model, nullptr).layoutText(); }
    void pressPrompt(int button) {
        const menu_unit& b = editor.state().promptBar.buttons[static_cast<size_t>(button)];
        press(b.x + 10, b.y - 5);
        release(b.x + 10, b.y - 5);
    }
};

TEST_F(Leaving, UnsavedMeansTheTextASaveWouldWriteDiffersFromTheFile) {
    EXPECT_FALSE(editor.layoutUnsaved());
    press(140, 370);  // focusing the prototype changes nothing a save writes
    release(140, 370);
    EXPECT_FALSE(editor.layoutUnsaved());
    placeATextByHand();
    EXPECT_TRUE(editor.layoutUnsaved());
    press(1140, 85);  // save
    release(1140, 85);
    EXPECT_FALSE(editor.layoutUnsaved());
    EXPECT_EQ(storage.layoutFile, layoutNow());
    special(special::kRight);
    EXPECT_TRUE(editor.layoutUnsaved());
    special(special::kLeft);  // back where the file has it
    EXPECT_FALSE(editor.layoutUnsaved());
}

TEST_F(Leaving, TheSaveButtonSaysWhetherItSavedAndTheNextActionClearsIt) {
    press(1140, 85);
    release(1140, 85);
    EXPECT_EQ(editor.state().status.kind, StatusKind::Success);
    EXPECT_NE(editor.state().status.text.find("memory/cmd.txt"), std::string::npos);
    hoverAt(600, 600);  // no action: the message stays
    EXPECT_FALSE(editor.state().status.text.empty());
    press(600, 600);
    EXPECT_TRUE(editor.state().status.text.empty());
    release(600, 600);

    storage.failure = "cannot create a temporary file beside x: Permission denied";
    placeATextByHand();
    press(1140, 85);
    EXPECT_EQ(editor.state().status.kind, StatusKind::Failure);
    EXPECT_NE(editor.state().status.text.find("Permission denied"), std::string::npos);
    EXPECT_TRUE(editor.layoutUnsaved());
}

TEST_F(Leaving, CloseWithoutUnsavedWorkStoresTheProgramFileAndEnds) {
    press(1240, 85);
    EXPECT_EQ(storage.calls, std::vector<std::string>{"program"});
    EXPECT_EQ(port.exits, std::vector<int>{0});
    EXPECT_EQ(editor.state().prompt, Prompt::None);
}

TEST_F(Leaving, CloseWithUnsavedWorkAsksAndStayKeepsEverything) {
    placeATextByHand();
    const std::string work = layoutNow();
    for (int round = 0; round < 2; ++round) {
        if (round == 0) press(1240, 85);
        else editor.requestClose();  // the window manager's close
        release(1240, 85);
        EXPECT_EQ(editor.state().prompt, Prompt::Leaving);
        EXPECT_EQ(editor.state().status.kind, StatusKind::Question);
        EXPECT_TRUE(port.exits.empty());
        EXPECT_TRUE(storage.calls.empty());
        // While it asks, the sign does not take input.
        press(400, 300);
        release(400, 300);
        editor.key('x', 0, 0);
        EXPECT_EQ(layoutNow(), work);
        if (round == 0) pressPrompt(prompt::kStay);
        else editor.key(27, 0, 0);  // Escape: stay
        EXPECT_EQ(editor.state().prompt, Prompt::None);
        EXPECT_TRUE(port.exits.empty());
        EXPECT_EQ(layoutNow(), work);
    }
}

TEST_F(Leaving, ThePromptsSaveSavesThenEndsAndItsDiscardEndsWithoutTheLayout) {
    placeATextByHand();
    press(1240, 85);
    release(1240, 85);
    pressPrompt(prompt::kSave);
    EXPECT_EQ(storage.calls, std::vector<std::string>{"layout+program"});
    EXPECT_EQ(storage.layoutFile, layoutNow());
    EXPECT_EQ(port.exits, std::vector<int>{0});

    port.exits.clear();
    storage.calls.clear();
    special(special::kRight);
    storage.recovery = "led clearall \n";
    editor.requestClose();
    pressPrompt(prompt::kDiscard);
    EXPECT_EQ(storage.calls, std::vector<std::string>{"program"});
    EXPECT_NE(storage.layoutFile, layoutNow());
    EXPECT_FALSE(storage.recovery);  // the user chose to drop the work
    EXPECT_EQ(port.exits, std::vector<int>{0});
}

TEST_F(Leaving, APromptSaveThatFailsKeepsAskingWithTheReason) {
    placeATextByHand();
    editor.requestClose();
    storage.failure = "No space left on device";
    pressPrompt(prompt::kSave);
    EXPECT_TRUE(port.exits.empty());
    EXPECT_EQ(editor.state().prompt, Prompt::Leaving);
    EXPECT_NE(editor.state().status.text.find("No space left on device"), std::string::npos);
    editor.key(19, 0, 0);  // Ctrl+S in the prompt: save again
    EXPECT_TRUE(port.exits.empty());
    storage.failure.reset();
    editor.key(19, 0, 0);
    EXPECT_EQ(port.exits, std::vector<int>{0});
    EXPECT_EQ(storage.layoutFile, layoutNow());
}

TEST_F(Leaving, TheRecoveryCopyIsWrittenEveryThirtySecondsWhileWorkIsUnsaved) {
    const auto t0 = std::chrono::steady_clock::time_point{} + 1000s;
    editor.tick(t0);
    editor.tick(t0 + 31s);
    EXPECT_FALSE(storage.recovery);  // nothing unsaved
    placeATextByHand();
    editor.tick(t0 + 40s);
    EXPECT_FALSE(storage.recovery);  // not due yet
    editor.tick(t0 + 62s);
    ASSERT_TRUE(storage.recovery);
    EXPECT_EQ(*storage.recovery, layoutNow());
    EXPECT_EQ(storage.layoutFile, "");  // the layout file is only written by a save
    // The same work is not written again; new work is.
    storage.calls.clear();
    editor.tick(t0 + 93s);
    EXPECT_TRUE(storage.calls.empty());
    special(special::kDown);
    editor.tick(t0 + 124s);
    EXPECT_EQ(*storage.recovery, layoutNow());
    // A save ends it.
    press(1140, 85);
    release(1140, 85);
    EXPECT_FALSE(storage.recovery);
}

TEST_F(Leaving, BeforeTheRestartUnsavedWorkGoesToTheRecoveryCopyAtOnce) {
    editor.keepUnsavedWork();
    EXPECT_FALSE(storage.recovery);
    placeATextByHand();
    editor.keepUnsavedWork();
    ASSERT_TRUE(storage.recovery);
    EXPECT_EQ(*storage.recovery, layoutNow());
}

TEST_F(Leaving, TheNextStartOffersTheRecoveryCopyAndRestoresIt) {
    placeATextByHand();
    type("AB");
    editor.keepUnsavedWork();
    const std::string work = *storage.recovery;

    // The next instance: the model as the (older) layout file gives it.
    auto fresh = std::make_unique<ScreenModel>();
    applyEditorStartValues(*fresh, 200, 100);
    RecordingStorage next;
    next.model = fresh.get();
    next.recovery = work;
    FakeWindowPort nextPort;
    Editor restarted(*fresh, nextPort, next, WindowGeometry{});
    restarted.offerRecovery();
    EXPECT_EQ(restarted.state().prompt, Prompt::Recovery);
    EXPECT_NE(restarted.state().status.text.find("memory/cmd.txt.unsaved"), std::string::npos);
    EXPECT_FALSE(restarted.layoutUnsaved());
    const menu_unit& restore = restarted.state().promptBar.buttons[prompt::kRestore];
    restarted.mouse(kLeftButton, kPress, restore.x + 10, restore.y - 5);
    restarted.mouse(kLeftButton, kRelease, restore.x + 10, restore.y - 5);
    EXPECT_EQ(restarted.state().prompt, Prompt::None);
    EXPECT_EQ(cmd_unit(*fresh, nullptr).layoutText(), work);
    EXPECT_TRUE(restarted.layoutUnsaved());
    EXPECT_TRUE(next.recovery);  // kept until the work is saved
    // The restore is one step: undo gives back the file's layout.
    restarted.key(26, 0, 0);
    EXPECT_FALSE(restarted.layoutUnsaved());
}

TEST_F(Leaving, ARecoveryCopyCanBeDiscardedAndOneLikeTheFileIsNotOffered) {
    storage.recovery = layoutNow();
    editor.offerRecovery();
    EXPECT_EQ(editor.state().prompt, Prompt::None);
    EXPECT_FALSE(storage.recovery);

    storage.recovery = "led clearall \nled clearall \nled 16t 1 3 4 AB\n\n\n";
    editor.offerRecovery();
    ASSERT_EQ(editor.state().prompt, Prompt::Recovery);
    // While it asks, nothing overwrites the copy.
    editor.keepUnsavedWork();
    pressPrompt(prompt::kThrowAway);
    EXPECT_EQ(editor.state().prompt, Prompt::None);
    EXPECT_FALSE(storage.recovery);
    EXPECT_FALSE(editor.layoutUnsaved());
}

}  // namespace
}  // namespace signdesk::editor::testing
