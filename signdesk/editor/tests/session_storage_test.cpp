// The save commands through the core session: real files in a scratch
// program directory.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace signdesk::editor::testing
