// The editor as a user drives it: the signdesk program on a virtual X
// server of the test's own, real pointer and key input from xdotool, and
// the files it writes.
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/testing/child_program.h"
#include "platform/testing/fake_clock.h"
#include "signdesk/core/tests/test_support.h"
#include "signdesk/editor/status_line.h"
#include "signdesk/layout_writer.h"
#include "signdesk/start_values.h"
#include "signdesk/testing/instances.h"
#include "signdesk/testing/screen_test.h"
#include "signdesk/text_metrics.h"
#include "tools/cardsim/testing/cardsim_process.h"

// Last: its macros (None, Status, ...) would stand for names in the headers above.
#include <X11/Xlib.h>

namespace signdesk::editor {
namespace {

using namespace std::chrono_literals;

class EditorE2e : public signdesk::testing::ScreenTest<3000, 1900> {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        if (HasFatalFailure()) return;
        test::writeFile(home.file("SysCfg.ini"), "[LEDPARA]\nWIDTH=200\nHEIGHT=100\n");
        test::writeFile(layoutFile(), "");
        start();
    }

    void start() {
        std::vector<std::string> environment = extraEnvironment;
        environment.push_back(screen.displayVariable());
        program_ = std::make_unique<platform::testing::RunningProgram>(
            std::vector<std::string>{platform::testing::siblingProgram("signdesk"), "--home", home.dir()},
            platform::testing::environmentWith(environment));
        attachWindow();
    }

    // Finds the program's window (not `previous`, the window of an instance
    // that has ended) and brings it to the screen's corner.
    void attachWindow(const std::string& previous = {}) {
        window_.clear();
        for (auto until = std::chrono::steady_clock::now() + 30s; window_.empty() && std::chrono::steady_clock::now() < until;) {
            for (const std::string& id : screen.windowsNamed("^signdesk$"))
                if (id != previous) window_ = id;
            if (window_.empty()) std::this_thread::sleep_for(200ms);
        }
        ASSERT_FALSE(window_.empty()) << "no signdesk window";
        // The program places its window partly off the screen once its
        // start-up is done and its loop runs; only then bring it to the
        // screen's corner (again, until it stays there).
        for (auto until = std::chrono::steady_clock::now() + 60s;
             windowPosition() != "-257,-113" && std::chrono::steady_clock::now() < until;)
            std::this_thread::sleep_for(200ms);
        for (auto until = std::chrono::steady_clock::now() + 30s; std::chrono::steady_clock::now() < until;) {
            screen.moveWindow(window_, 0, 0);
            std::this_thread::sleep_for(300ms);
            if (windowPosition() == "0,0") break;
        }
        ASSERT_EQ(windowPosition(), "0,0");
        std::this_thread::sleep_for(500ms);
    }

    // Ends the running program and starts it again on the files as they are.
    void startAgain() {
        program_.reset();
        std::this_thread::sleep_for(500ms);
        start();
    }

    std::vector<std::string> extraEnvironment;  // "NAME=value" for the program

    std::string windowPosition() { return screen.windowPosition(window_); }
    int waitForExit() { return program_->waitForExit(20000); }
    std::string layoutFile() const { return home.file("ledsys/CMD1/cmd.txt"); }
    std::string programFile() const { return home.file("one_pic_effect.vsn"); }
    // Waits until the layout file has content (the save button was handled).
    std::string savedLayout() {
        for (auto until = std::chrono::steady_clock::now() + 20s; std::chrono::steady_clock::now() < until;) {
            const std::string text = test::readFile(layoutFile());
            if (!text.empty()) return text;
            std::this_thread::sleep_for(200ms);
        }
        return {};
    }
    // Waits until the program file exists: a save writes it after the layout.
    bool programFileSaved() {
        for (auto until = std::chrono::steady_clock::now() + 20s; std::chrono::steady_clock::now() < until;) {
            if (std::filesystem::exists(programFile())) return true;
            std::this_thread::sleep_for(200ms);
        }
        return false;
    }

    // The window manager's close: WM_DELETE_WINDOW, as a window manager sends it.
    void sendWindowManagerClose() {
        Display* d = XOpenDisplay(screen.display().c_str());
        ASSERT_NE(d, nullptr);
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = std::stoul(window_);
        event.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(d, event.xclient.window, False, NoEventMask, &event);
        XFlush(d);
        XCloseDisplay(d);
        std::this_thread::sleep_for(pacing.afterPress);
    }

    // Pixels of the screen's region (x, y, w, h) whose colour passes `test`.
    template <typename Test>
    int pixelsIn(int px, int py, int w, int h, Test test) {
        const std::string shot = home.file("shot.png");
        screen.screenshot(shot);
        const std::string dump =
            platform::testing::runProgram("/usr/bin/convert",
                                          {shot, "-crop",
                                           std::to_string(w) + "x" + std::to_string(h) + "+" + std::to_string(px) +
                                               "+" + std::to_string(py),
                                           "+repage", "txt:-"})
                .out;
        int count = 0;
        for (size_t at = dump.find(": ("); at != std::string::npos; at = dump.find(": (", at + 1)) {
            int r = 0, g = 0, b = 0;
            if (std::sscanf(dump.c_str() + at, ": (%d,%d,%d", &r, &g, &b) == 3 && test(r, g, b)) ++count;
        }
        return count;
    }
    static bool isPromptSaveFace(int r, int g, int b) {  // fill colour (0.3, 0.4, 0.1)
        return std::abs(r - 77) <= 2 && std::abs(g - 102) <= 2 && std::abs(b - 26) <= 2;
    }
    static bool isYellowText(int r, int g, int b) { return r > 150 && g > 130 && b < 80; }
    static bool isGreenText(int r, int g, int b) { return g > 150 && r < 110 && b < 110; }
    static bool isRedText(int r, int g, int b) { return r > 150 && g < 90 && b < 90; }

    test::ScratchDir home;
    std::unique_ptr<platform::testing::RunningProgram> program_;
    std::string window_;
};

// What the layout writer must write for the sign built below.
std::string expectedLayout() {
    auto model = std::make_unique<ScreenModel>();
    applyEditorStartValues(*model, 200, 100);
    auto placeText = [&](int i, int px, int py, std::string_view content) {
        string_draw& t = model->texts[static_cast<size_t>(i)];
        t.visible = 1;
        t.x = px;
        t.y = py;
        copyText(t.text, content);
        t.text_length = static_cast<int32_t>(content.size());
        measureTextItem(t);
    };
    placeText(0, 415, 300, "TxtAB");  // left-aligned to text 1
    placeText(1, 415, 245, "Txt");
    Digit_unit& rect = model->elements[group::kRectangles.first];
    rect.visible = 1;
    rect.x = 550;
    rect.y = 300;
    rect.width = 70;  // 60 x 30, then 10 and 5 pixels more by its corner
    rect.height = 35;
    Digit_unit& table = model->elements[group::kTables.first];
    table.visible = 1;
    table.x = 300;
    table.y = 250;
    // Cells (0, 0) and (1, 0) merged: the border at X 320 erased from Y 252 to 258.
    table.erase_lines[0] = {1, 300 - 320, 250 - 252, 300 - 320, 250 - 258, 0, 0};
    table.erase_line_count = 1;
    cmd_unit writer(*model, nullptr);
    return writer.layoutText();
}

TEST_F(EditorE2e, BuildASignWithMouseAndKeysAndSaveIt) {
    // A text from the toolbox onto the sign, and two letters typed into it.
    screen.drag(140, 370, 425, 305);
    screen.type("AB");
    // A second text.
    screen.drag(140, 370, 420, 250);
    // A rectangle, then 10 by 5 pixels larger by its bottom-right corner.
    screen.drag(160, 662, 555, 305);
    screen.drag(608, 328, 618, 333);
    // A table; in cell mode its first two cells are merged.
    screen.drag(115, 458, 305, 253);
    screen.key("F8");
    screen.click(335, 255);  // cell (1, 0), away from the resize band of cell (0, 0)
    screen.click(210, 50);  // "合并"
    // Both texts in a rubber band, aligned left on the last one found.
    screen.drag(400, 230, 520, 340);
    screen.click(210, 50);  // "左对齐"
    screen.click(1140, 85);  // "保存数据"
    const std::string saved = savedLayout();
    EXPECT_EQ(saved, expectedLayout());
    EXPECT_TRUE(programFileSaved());
    // At the next start the file replays into the same sign: written again,
    // it comes out unchanged.
    const auto replayed = platform::testing::runProgram(platform::testing::siblingProgram("signdesk"),
                                                        {"--normalize", layoutFile(), "-", "--home", home.dir()});
    EXPECT_EQ(replayed.exitCode, 0) << replayed.err;
    EXPECT_EQ(replayed.out, saved);
}

// Close with unsaved work asks in the window; "继续编辑" keeps the program
// and the work, "放弃修改" ends without the layout.
TEST_F(EditorE2e, CloseWithUnsavedWorkAsksAndDiscardEndsWithoutTheLayout) {
    screen.drag(140, 370, 425, 305);
    screen.click(1240, 85);  // "关闭窗口"
    EXPECT_EQ(program_->waitForExit(1500), -1) << "ended without asking";
    EXPECT_GT(pixelsIn(1330, 62, 90, 36, isPromptSaveFace), 100) << "no prompt drawn";
    EXPECT_GT(pixelsIn(kStatusX, kStatusBaseline - 18, 400, 20, isYellowText), 20) << "no question on the status line";
    screen.click(1540, 85);  // "继续编辑"
    EXPECT_EQ(program_->waitForExit(1500), -1);
    screen.click(1240, 85);
    screen.click(1440, 85);  // "放弃修改"
    EXPECT_EQ(waitForExit(), 0);
    EXPECT_TRUE(std::filesystem::exists(programFile()));
    EXPECT_EQ(test::readFile(layoutFile()), "");
}

TEST_F(EditorE2e, ThePromptsSaveAndTheWindowManagersCloseSaveBeforeEnding) {
    screen.drag(140, 370, 425, 305);
    sendWindowManagerClose();
    EXPECT_EQ(program_->waitForExit(1500), -1) << "ended without asking";
    screen.click(1340, 85);  // "保存退出"
    EXPECT_EQ(waitForExit(), 0);
    EXPECT_NE(test::readFile(layoutFile()).find("led 12t 0 77 77 Txt"), std::string::npos) << test::readFile(layoutFile());
}

TEST_F(EditorE2e, CloseWithoutUnsavedWorkEndsAtOnce) {
    sendWindowManagerClose();
    EXPECT_EQ(waitForExit(), 0);
    EXPECT_TRUE(std::filesystem::exists(programFile()));
}

TEST_F(EditorE2e, CtrlSSavesTheLayoutAndEnds) {
    screen.drag(140, 370, 425, 305);
    screen.moveTo(700, 400);
    screen.key("ctrl+s");
    EXPECT_EQ(waitForExit(), 0);
    EXPECT_TRUE(std::filesystem::exists(programFile()));
    EXPECT_NE(test::readFile(layoutFile()).find("led 12t 0 77 77 Txt"), std::string::npos) << test::readFile(layoutFile());
}

// A fresh home has no layout folder: the save makes it and says so on the
// status line; a home that cannot take it says why, and leaving then asks.
TEST_F(EditorE2e, SaveIntoAFreshHomeMakesTheFoldersAndShowsTheResult) {
    std::filesystem::remove_all(home.path() / "ledsys");
    screen.drag(140, 370, 425, 305);
    screen.click(1140, 85);  // "保存数据"
    EXPECT_NE(savedLayout().find("led 12t 0 77 77 Txt"), std::string::npos);
    EXPECT_GT(pixelsIn(kStatusX, kStatusBaseline - 18, 400, 20, isGreenText), 20) << "no success on the status line";

    std::filesystem::remove_all(home.path() / "ledsys");
    test::writeFile(home.file("ledsys"), "");  // a file where the folder should be
    screen.key("Right");
    screen.click(1140, 85);
    EXPECT_GT(pixelsIn(kStatusX, kStatusBaseline - 18, 400, 20, isRedText), 20) << "no failure on the status line";
    screen.key("ctrl+s");  // cannot save: stays
    EXPECT_EQ(program_->waitForExit(1500), -1);
}

TEST_F(EditorE2e, DraggingTheTopStripMovesTheWindow) {
    screen.moveTo(700, 100);
    screen.buttonDown();
    screen.moveTo(720, 115);
    screen.moveTo(740, 130);
    screen.buttonUp();
    EXPECT_EQ(windowPosition(), "40,30");
}

TEST_F(EditorE2e, ShiftInsertPastesTheClipboardAsChineseText) {
    ASSERT_EQ(signdesk::testing::missingTools({"xclip"}), "") << "xclip is missing (scripts/setup installs it)";
    screen.drag(140, 370, 425, 305);
    // xclip keeps serving the clipboard in the background until it is replaced.
    screen.run({"sh", "-c", "printf '温度 23' | xclip -selection clipboard -i -quiet >/dev/null 2>&1 &"});
    std::this_thread::sleep_for(pacing.afterPress);
    screen.key("shift+Insert");
    screen.click(1140, 85);
    const std::string gbk = "Txt\xCE\xC2\xB6\xC8\\C523";
    EXPECT_NE(savedLayout().find(gbk), std::string::npos);
}

// Live values against a real card: the controllable text shows the card's
// value, the scrolling constant text (given id 51) and the toolbox
// prototype keep theirs, and a save writes the user's texts.
TEST_F(EditorE2e, LiveValuesChangeOnlyWhatAControllableTextShows) {
    cardsim::testing::CardsimProcess card({.script = "led dtm data 2 LIVE\nled dtm data 3 LIVE\nled hj212 1 a b c LIVE\n"});
    ASSERT_TRUE(card.running()) << card.startError();
    test::writeFile(home.file("SysCfg.ini"), "[LEDPARA]\nWIDTH=200\nHEIGHT=100\n[RemotIP]\nRemotIP=127.0.0.1\n"
                                             "[RemotPort]\nRemotPort=" + std::to_string(card.port()) +
                                             "\n[NetSyc]\nSyc_Enable=1\n");
    const std::string layout = "led clearall \nled clearall \nled 16st 0 10 10 60 8 10 51 0 News:\xBD\xF1\xC8\xD5\n"
                               "led 16t 0 10 30 2 Design\n\n\n";
    test::writeFile(layoutFile(), layout);
    startAgain();
    for (auto until = std::chrono::steady_clock::now() + 30s;
         card.receivedCommands().size() < 3 && std::chrono::steady_clock::now() < until;)
        std::this_thread::sleep_for(200ms);
    ASSERT_GE(card.receivedCommands().size(), 3u) << "the card was not polled";
    std::filesystem::remove(layoutFile());
    screen.click(1140, 85);  // "保存数据"
    EXPECT_EQ(savedLayout(), layout);
}

// The daily restart (00:00:55, on libfaketime's clock) keeps unsaved work in
// the recovery copy beside the layout; the new instance offers it, and
// restored and saved it is in the layout file.
TEST_F(EditorE2e, TheDailyRestartKeepsUnsavedWorkForTheNewInstance) {
    ASSERT_FALSE(platform::testing::fakeTimeLibrary().empty()) << "libfaketime is missing (scripts/setup installs faketime)";
    // The new instance outlives its parent and comes to this process.
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    // The clock stays short of the restart until the work is done.
    const std::string clock = home.file("clock");
    ASSERT_TRUE(platform::testing::setFakeClock(clock, "2026-12-16 00:00:20"));
    extraEnvironment = platform::testing::settableFakeClock(clock);
    startAgain();
    screen.drag(140, 370, 425, 305);
    const std::string recovery = layoutFile() + ".unsaved";
    EXPECT_FALSE(std::filesystem::exists(recovery));
    ASSERT_TRUE(platform::testing::setFakeClock(clock, "2026-12-16 00:00:54"));
    const pid_t old = program_->pid();
    EXPECT_EQ(program_->waitForExit(90000), 0) << "no restart";
    pid_t restarted = -1;
    for (auto until = std::chrono::steady_clock::now() + 20s; restarted < 0 && std::chrono::steady_clock::now() < until;) {
        for (pid_t pid : signdesk::testing::signdeskChildrenOf(getpid()))
            if (pid != old) restarted = pid;
        if (restarted < 0) std::this_thread::sleep_for(200ms);
    }
    prctl(PR_SET_CHILD_SUBREAPER, 0);
    ASSERT_GT(restarted, 0) << "no new instance";
    program_ = std::make_unique<platform::testing::RunningProgram>(restarted);
    EXPECT_NE(test::readFile(recovery).find("led 12t 0 77 77 Txt"), std::string::npos);
    EXPECT_EQ(test::readFile(layoutFile()), "");  // only a save writes the layout
    attachWindow(window_);
    EXPECT_GT(pixelsIn(1330, 62, 90, 36, isPromptSaveFace), 100) << "no offer drawn";
    screen.click(1340, 85);  // "恢复修改"
    screen.click(1140, 85);  // "保存数据"
    EXPECT_NE(savedLayout().find("led 12t 0 77 77 Txt"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(recovery));
}

}  // namespace
}  // namespace signdesk::editor
