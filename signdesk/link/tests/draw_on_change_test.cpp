// What the running program draws while nothing changes and when something
// does: the program on its own virtual X server against cardsim, its
// presented areas read from SIGNDESK_DRAW_LOG, its frame figures from
// SIGNDESK_FRAME_STATS, real input from xdotool.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "signdesk/link/tests/link_test_support.h"
#include "signdesk/testing/signdesk_process.h"
#include "signdesk/testing/x_session.h"

namespace signdesk::link {
namespace {

using namespace std::chrono_literals;
using testing::CardsimProcess;
using signdesk::testing::SigndeskProcess;

struct Area {
    int left, top, right, bottom;
    bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    bool inside(const Area& outer) const {
        return left >= outer.left && top >= outer.top && right <= outer.right && bottom <= outer.bottom;
    }
};

// One presented frame per line: "left top right bottom; ...".
std::vector<std::vector<Area>> readDrawLog(const std::string& path) {
    std::vector<std::vector<Area>> frames;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        std::vector<Area> areas;
        std::istringstream fields(line);
        for (std::string part; std::getline(fields, part, ';');) {
            Area a{};
            if (std::sscanf(part.c_str(), "%d %d %d %d", &a.left, &a.top, &a.right, &a.bottom) == 4) areas.push_back(a);
        }
        frames.push_back(areas);
    }
    return frames;
}

std::string textOf(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The toolbox's date, weekday and time fields (window pixels).
constexpr Area kToolboxClockFields{60, 150, 240, 345};
// Dot (10, 5) of the 16-dot text at dot scale 2, and room for its glyphs.
constexpr Area kLiveText{265, 140, 340, 200};
// The notes below the 64 x 32 sign, whose link line says when the last reply came.
constexpr Area kNotes{262, 212, 1200, 320};

class DrawOnChange : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(signdesk::testing::missingTools({"xdotool"}), "") << "xdotool is missing (scripts/setup installs it)";
        ASSERT_TRUE(card.running()) << card.startError();
        sign = std::make_unique<SigndeskProcess>(
            signdesk::testing::SignSetup{.settings = "[LEDPARA]\nWIDTH=64\nHEIGHT=32\n[RemotIP]\nRemotIP=127.0.0.1\n[RemotPort]\n"
                                           "RemotPort=" + std::to_string(card.port()) + "\n[NetSyc]\nSyc_Enable=1\n",
                               .layout = "led 16t 0 10 5 2 0\n",
                               .environment = {"SIGNDESK_DRAW_LOG=" + log}},
            std::map<char, signdesk::testing::Dots>{{'1', {{0, 0}, {0, 1}, {0, 2}, {0, 3}}}});
    }
    void TearDown() override {
        sign.reset();
        std::filesystem::remove(log);
    }

    // The frames presented since the last call.
    std::vector<std::vector<Area>> presentedSince() {
        auto frames = readDrawLog(log);
        std::vector<std::vector<Area>> fresh(frames.begin() + static_cast<std::ptrdiff_t>(std::min(seen, frames.size())),
                                             frames.end());
        seen = frames.size();
        return fresh;
    }
    long long stat(const char* name) { return sign->stats().value_or(std::map<std::string, long long>{})[name]; }
    // The program's own virtual display, as it names it on its output.
    signdesk::testing::XSession screen() {
        const std::string output = textOf(sign->home() + "output.txt");
        const auto at = output.find("virtual display ");
        if (at == std::string::npos) return {};
        return signdesk::testing::XSession(output.substr(at + 16, output.find_first_of(", \n", at + 16) - at - 16));
    }

    CardsimProcess card{{.script = "led dtm data 3 1\n"}};
    std::string log = (std::filesystem::temp_directory_path() / ("draw-on-change-" + std::to_string(getpid()))).string();
    std::unique_ptr<SigndeskProcess> sign;
    size_t seen = 0;
};

TEST_F(DrawOnChange, AnUnchangedSignDrawsOnlyTheSecondsWhileTheLinkPollsAndEachChangeDrawsWhatItChanged) {
    // Settled: the card's first value shown, a few more replies that change nothing.
    ASSERT_TRUE(sign->waitForStat("applied", 3, 60000));
    presentedSince();
    const auto restStart = std::chrono::steady_clock::now();

    // Three seconds at rest: the link polls at its cadence in frame periods,
    // the window gets nothing but the ticking toolbox clock and the notes'
    // link line, whose time of the last reply changes with a reply.
    const long long frames0 = stat("frames"), polls0 = stat("polls") + stat("skipped"), applied0 = stat("applied");
    ASSERT_TRUE(sign->waitForStat("frames", frames0 + 3 * 60, 30000));
    const long long frames = stat("frames") - frames0, polls = stat("polls") + stat("skipped") - polls0;
    EXPECT_GE(polls, frames / 51 - 1) << frames << " frame periods";
    EXPECT_LE(polls, frames / 51 + 1) << frames << " frame periods";
    // Each exchange lasts at least the receive time-out after the last byte.
    const long long appliedAtRest = stat("applied") - applied0;
    EXPECT_GE(appliedAtRest, 1);
    const auto atRest = presentedSince();
    // Whole seconds the clock can have shown in that time, counted by the
    // test's own clock: a loaded machine reads the figures late.
    const long long seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - restStart).count() + 1;
    size_t clockFrames = 0, notesOnlyFrames = 0;
    for (const auto& frame : atRest) {
        bool clock = false;
        for (const Area& a : frame) {
            EXPECT_TRUE(a.inside(kToolboxClockFields) || a.inside(kNotes))
                << a.left << " " << a.top << " " << a.right << " " << a.bottom;
            clock = clock || a.inside(kToolboxClockFields);
        }
        ++(clock ? clockFrames : notesOnlyFrames);
    }
    EXPECT_GE(clockFrames, 2u) << "the seconds did not tick";
    EXPECT_LE(clockFrames, static_cast<size_t>(seconds + 1)) << "more clock frames than seconds passed (" << seconds << ")";
    // A reply read after the figures above may be drawn too.
    EXPECT_LE(notesOnlyFrames, static_cast<size_t>(appliedAtRest + 1)) << "link-line frames without a reply";

    // A reply that changes the text: its area is drawn, nothing else but the clock.
    const long long applied1 = stat("applied");
    ASSERT_TRUE(cardsim::testing::writeFile(card.scriptPath(), "led dtm data 3 11\n"));
    ASSERT_TRUE(sign->waitForStat("applied", applied1 + 2, 30000));
    std::this_thread::sleep_for(300ms);
    bool textDrawn = false;
    for (const auto& frame : presentedSince())
        for (const Area& a : frame) {
            textDrawn |= a.contains(kLiveText.left + 30, kLiveText.top + 16);
            EXPECT_TRUE(a.inside(kToolboxClockFields) || a.inside(kLiveText) || a.inside(kNotes))
                << a.left << " " << a.top << " " << a.right << " " << a.bottom;
        }
    EXPECT_TRUE(textDrawn) << "the card's new value was not drawn";

    // Input: the pointer readout (F4) follows the pointer; its area is drawn.
    const signdesk::testing::XSession x = screen();
    ASSERT_FALSE(x.display().empty()) << "the program named no virtual display";
    const auto windows = x.windowsNamed("^signdesk$");
    ASSERT_FALSE(windows.empty()) << "no signdesk window";
    const std::string window = windows.front();
    x.run({"xdotool", "mousemove", "--window", window, "--sync", "600", "400"});
    x.run({"xdotool", "key", "F4"});
    x.run({"xdotool", "mousemove", "--window", window, "--sync", "620", "420"});
    std::this_thread::sleep_for(500ms);
    bool readoutDrawn = false;
    for (const auto& frame : presentedSince())
        for (const Area& a : frame) {
            readoutDrawn |= a.right > 620 && a.left < 720 && a.bottom > 400 && a.top < 440;
            EXPECT_LT((a.right - a.left) * (a.bottom - a.top), 200 * 100) << "more than the readout was drawn";
        }
    EXPECT_TRUE(readoutDrawn) << "the pointer readout was not drawn";

    // An expose: the window's pixels are gone, all of it is drawn.
    x.run({"xdotool", "windowunmap", "--sync", window});
    x.run({"xdotool", "windowmap", "--sync", window});
    std::this_thread::sleep_for(500ms);
    bool whole = false;
    for (const auto& frame : presentedSince())
        for (const Area& a : frame) whole |= a.left == 0 && a.top == 0 && a.right > 1000 && a.bottom > 700;
    EXPECT_TRUE(whole) << "an exposed window was not drawn whole";
}

}  // namespace
}  // namespace signdesk::link
