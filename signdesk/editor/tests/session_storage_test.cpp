// The save commands through the core session: real files in a scratch
// program directory.
#include <gtest/gtest.h>
#include <filesystem>
#include <memory>

#include "signdesk/core/tests/test_support.h"
#include "signdesk/editor/tests/fake_window_port.h"
#include "signdesk/editor/editor.h"

namespace signdesk::editor::testing {
namespace {

// Gives each test a started session over its own scratch directory. Members are built in
// declaration order, so the directory exists before the session and the session before the storage
// that refers to it. The constructor body writes both input files before start() so that the
// session can load them.
class SessionStorageTest : public ::testing::Test {
protected:
    SessionStorageTest() {
        test::writeFile(home.file("SysCfg.ini"), "[LEDPARA]\nWIDTH=200\nHEIGHT=100\n");
        test::writeFile(home.file("ledsys/CMD1/cmd.txt"), "led 16t 1 10 20 AB\n");
        session.start();
    }
    test::ScratchDir home;
    CoreSession session{home.dir()};
    SessionStorage storage{session};
    FakeWindowPort port;
};

TEST_F(SessionStorageTest, SaveButtonWritesWhatTheWriterProduces) {
    Editor editor(session.model(), port, storage, session.window());
    // The press alone triggers the save; no release is sent.
    editor.mouse(kLeftButton, kPress, 1140, 85);
    const std::string layout = test::readFile(session.paths().layout_file);
    EXPECT_EQ(layout, session.writer().layoutText());
    // The line written by the fixture must come back, which shows that the layout was loaded
    // before it was saved.
    EXPECT_NE(layout.find("led 16t 1 10 20 AB"), std::string::npos);
    EXPECT_FALSE(test::readFile(session.paths().program_file).empty());
}

TEST_F(SessionStorageTest, CloseButtonStoresOnlyTheProgramFile) {
    // The marker text replaces the layout file, so a layout save by the close button would
    // overwrite it and show up below.
    test::writeFile(session.paths().layout_file, "kept\n");
    Editor editor(session.model(), port, storage, session.window());
    editor.mouse(kLeftButton, kPress, 1240, 85);
    EXPECT_EQ(port.exits, std::vector<int>{0});
    EXPECT_EQ(test::readFile(session.paths().layout_file), "kept\n");
    EXPECT_FALSE(test::readFile(session.paths().program_file).empty());
}

// A fresh home holds only the settings; an editor on it with one text typed in.
class SessionStorageFreshHome : public ::testing::Test {
protected:
    SessionStorageFreshHome() {
        test::writeFile(home.file("SysCfg.ini"), "[LEDPARA]\nWIDTH=200\nHEIGHT=100\n");
        session.start();
        editor = std::make_unique<Editor>(session.model(), port, storage, session.window());
        session.interpreter().interpretLine(0, "led 16t 1 10 20 AB");
    }
    test::ScratchDir home;
    CoreSession session{home.dir()};
    SessionStorage storage{session};
    FakeWindowPort port;
    std::unique_ptr<Editor> editor;
};

TEST_F(SessionStorageFreshHome, TheSaveMakesTheFoldersItNeedsAndSaysSo) {
    editor->save();
    EXPECT_EQ(editor->state().status.kind, StatusKind::Success) << editor->state().status.text;
    EXPECT_NE(editor->state().status.text.find(session.paths().layout_file), std::string::npos);
    EXPECT_NE(test::readFile(session.paths().layout_file).find("led 16t 1 10 20 AB"), std::string::npos);
    EXPECT_FALSE(editor->layoutUnsaved());
    // The recovery copy lives beside the layout file and goes with a save.
    session.interpreter().interpretLine(0, "led 16t 1 10 40 CD");
    editor->keepUnsavedWork();
    EXPECT_EQ(storage.recoveryPath(), session.paths().layout_file + ".unsaved");
    EXPECT_EQ(test::readFile(storage.recoveryPath()), session.writer().layoutText());
    editor->save();
    EXPECT_FALSE(std::filesystem::exists(storage.recoveryPath()));
}

// A home where the layout cannot go (a file named like its folder: this
// stops root as well as anyone).
TEST_F(SessionStorageFreshHome, AHomeThatCannotHoldTheLayoutSaysWhyAndKeepsTheWorkUnsaved) {
    test::writeFile(home.file("ledsys"), "");
    editor->save();
    EXPECT_EQ(editor->state().status.kind, StatusKind::Failure);
    EXPECT_NE(editor->state().status.text.find("cannot make the folder"), std::string::npos) << editor->state().status.text;
    EXPECT_NE(editor->state().status.text.find("Not a directory"), std::string::npos) << editor->state().status.text;
    EXPECT_TRUE(editor->layoutUnsaved());
    // Leaving now asks instead of dropping the work.
    editor->requestClose();
    EXPECT_EQ(editor->state().prompt, Prompt::Leaving);
    EXPECT_TRUE(port.exits.empty());
}

}  // namespace
}  // namespace signdesk::editor::testing
