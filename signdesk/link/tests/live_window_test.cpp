// The signdesk program with its controller link, as a real process on a
// virtual X server of its own, against cardsim as a real process: live
// values on the sign, a silent card, a disabled link and the daily restart
// (with libfaketime).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/testing/fake_clock.h"
#include "platform/testing/temp_dir.h"
#include "signdesk/link/tests/link_test_support.h"
#include "signdesk/testing/instances.h"
#include "signdesk/testing/signdesk_process.h"
#include "tools/cardsim/testing/raw_client.h"

namespace signdesk::link {
namespace {

using namespace std::chrono_literals;
using testing::CardsimProcess;
using signdesk::testing::SignSetup;
using signdesk::testing::SigndeskProcess;
using signdesk::testing::signdeskChildrenOf;

std::string settingsFor(uint16_t port, bool enabled) {
    return "[LEDPARA]\nWIDTH=64\nHEIGHT=32\n[RemotIP]\nRemotIP=127.0.0.1\n[RemotPort]\nRemotPort=" +
           std::to_string(port) + "\n[NetSyc]\nSyc_Enable=" + (enabled ? "1" : "0") + "\n";
}

// A red 16-dot text "0" (a blank glyph) with data id 2 at dot (10, 5); the
// card's value "1" has a lit glyph, so red dots there come from the card.
constexpr const char* kLiveLayout = "led 16t 0 10 5 2 0\n";
const std::map<char, signdesk::testing::Dots> kOneIsLit = {{'1', {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}}}};

TEST(LiveWindow, CardValueShowsOnTheSign) {
    CardsimProcess card({.script = "led dtm data 3 1\n"});
    ASSERT_TRUE(card.running()) << card.startError();
    SigndeskProcess sign({.settings = settingsFor(card.port(), true), .layout = kLiveLayout, .screenshots = true},
                         kOneIsLit);

    ASSERT_TRUE(sign.waitForStat("applied", 1)) << "no reply applied";
    EXPECT_EQ(card.receivedCommands().at(0), std::string("Heart Pack \n", 12));
    // Dot (10, 5) at dot scale 2 is window pixel (286, 156).
    bool red = false;
    for (auto until = std::chrono::steady_clock::now() + 30s; !red && std::chrono::steady_clock::now() < until;) {
        red = signdesk::testing::pngHasColour(sign.screenshotPath(), 255, 0, 0, 276, 146, 320, 200).value_or(false);
        if (!red) std::this_thread::sleep_for(300ms);
    }
    EXPECT_TRUE(red) << "the card's value did not show";
}

TEST(LiveWindow, SilentCardDoesNotStopTheFrames) {
    CardsimProcess card({.control = "silent\n"});
    ASSERT_TRUE(card.running()) << card.startError();
    SigndeskProcess sign({.settings = settingsFor(card.port(), true), .layout = kLiveLayout});

    ASSERT_TRUE(sign.waitForStat("polls", 1));
    ASSERT_TRUE(card.waitForLog("-> silent", 30000));
    // Every exchange with a silent card lasts at least its one-second
    // receive time-out; frames go on being drawn meanwhile.
    EXPECT_TRUE(sign.waitForStat("exchanging", 5)) << "no frame drawn while the card was silent";
    const long long frames = sign.stats()->at("frames");
    EXPECT_TRUE(sign.waitForStat("frames", frames + 60));
}

TEST(LiveWindow, DisabledLinkNeverConnects) {
    CardsimProcess card;
    ASSERT_TRUE(card.running()) << card.startError();
    SigndeskProcess sign({.settings = settingsFor(card.port(), false), .layout = kLiveLayout});

    ASSERT_TRUE(sign.waitForStat("frames", 3 * 51 + 1));
    EXPECT_EQ(sign.stats()->at("polls"), 0);
    // Had the program connected, this probe would not be the card's first client.
    cardsim::testing::RawClient probe(card.port());
    ASSERT_TRUE(probe.connected());
    ASSERT_TRUE(card.waitForLog(" connected from "));
    EXPECT_NE(card.logText().find("text client 1 connected from"), std::string::npos);
    EXPECT_EQ(testing::connectionsOf(card), 1u);
}

// What the program wrote on its standard output and error so far.
std::string outputOf(const SigndeskProcess& sign) {
    std::ifstream in(sign.home() + "output.txt", std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool waitForOutput(const SigndeskProcess& sign, const std::string& needle, std::chrono::seconds timeout = 30s) {
    for (auto until = std::chrono::steady_clock::now() + timeout; std::chrono::steady_clock::now() < until;) {
        if (outputOf(sign).find(needle) != std::string::npos) return true;
        std::this_thread::sleep_for(100ms);
    }
    return false;
}

// The state shown below the sign also goes to standard error, once per change.
TEST(LiveWindow, TheLinksStateGoesFromConnectingToOnlineToNoReply) {
    CardsimProcess card({.script = "led dtm data 3 1\n"});
    ASSERT_TRUE(card.running()) << card.startError();
    SigndeskProcess sign({.settings = settingsFor(card.port(), true), .layout = kLiveLayout});
    const std::string peer = "127.0.0.1:" + std::to_string(card.port());
    EXPECT_TRUE(waitForOutput(sign, "signdesk: link: connecting to " + peer + "\n")) << outputOf(sign);
    EXPECT_TRUE(waitForOutput(sign, "signdesk: link: online (" + peer + "), reply at ")) << outputOf(sign);
    ASSERT_TRUE(sign.waitForStat("applied", 3));
    ASSERT_EQ(card.stop(SIGTERM), 0);
    EXPECT_TRUE(waitForOutput(sign, "signdesk: link: no reply from " + peer + " since ")) << outputOf(sign);
    EXPECT_EQ(testing::occurrences(outputOf(sign), "link: online"), 1u) << "once per change, not per reply";
}

// ---- The daily restart, with the clock of libfaketime ----------------------

using platform::testing::fakeClock;
using platform::testing::fakeTimeLibrary;
using platform::testing::setFakeClock;
using platform::testing::settableFakeClock;

class LiveWindowRestart : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(fakeTimeLibrary().empty()) << "libfaketime is missing (scripts/setup installs faketime)";
        // Orphans come to this process: the new instance outlives its parent.
        ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    }
    void TearDown() override {
        for (pid_t pid : signdeskChildrenOf(getpid())) kill(pid, SIGTERM);
        for (int i = 0; i < 100 && !signdeskChildrenOf(getpid()).empty(); ++i) std::this_thread::sleep_for(100ms);
        while (waitpid(-1, nullptr, WNOHANG) > 0) {
        }
        prctl(PR_SET_CHILD_SUBREAPER, 0);
    }
};

TEST_F(LiveWindowRestart, AtFiftyFiveSecondsPastMidnightANewInstanceRunsAndTheOldOneExitsZero) {
    // The clock stays short of the restart until the program draws.
    platform::testing::TempDir clockDirectory("restart-clock");
    const std::string clock = clockDirectory.file("clock");
    ASSERT_TRUE(setFakeClock(clock, "2026-12-16 00:00:40"));
    SigndeskProcess sign({.settings = settingsFor(1, false), .layout = kLiveLayout,
                          .environment = settableFakeClock(clock)});
    const pid_t old = sign.pid();
    ASSERT_TRUE(sign.waitForStat("frames", 1, 30000)) << "the program did not start";
    ASSERT_TRUE(setFakeClock(clock, "2026-12-16 00:00:54"));
    EXPECT_EQ(sign.waitForExit(60000), 0);

    std::vector<pid_t> restarted;
    for (int i = 0; i < 100 && restarted.empty(); ++i) {
        restarted = signdeskChildrenOf(getpid());
        if (restarted.empty()) std::this_thread::sleep_for(100ms);
    }
    ASSERT_EQ(restarted.size(), 1u) << "no new instance";
    EXPECT_NE(restarted[0], old);
    // Same arguments: it draws frames into the same statistics file.
    std::filesystem::remove(sign.statsPath());
    EXPECT_TRUE(sign.waitForStat("frames", 1, 30000)) << "the new instance draws no frames";
    std::ifstream arguments("/proc/" + std::to_string(restarted[0]) + "/cmdline");
    std::string commandLine((std::istreambuf_iterator<char>(arguments)), std::istreambuf_iterator<char>());
    EXPECT_NE(commandLine.find(sign.home()), std::string::npos);
    EXPECT_NE(commandLine.find("--screenshot-every"), std::string::npos);
}

TEST_F(LiveWindowRestart, AtFiftyFourSecondsNothingHappens) {
    // A clock standing still at 00:00:54.
    SigndeskProcess sign({.settings = settingsFor(1, false), .layout = kLiveLayout,
                          .environment = fakeClock("2026-12-16 00:00:54")});
    ASSERT_TRUE(sign.waitForStat("frames", 120, 60000));
    EXPECT_TRUE(sign.running());
    EXPECT_TRUE(signdeskChildrenOf(sign.pid()).empty());
}

// Two instances on one program directory with a clock standing still at
// 00:00:55: one restart in all. Before, each instance restarted, and each new
// instance restarted again at its first frame, one after the other.
TEST_F(LiveWindowRestart, OneRestartADayPerProgramDirectoryEvenWhenTheMomentLasts) {
    const auto clock = fakeClock("2026-12-16 00:00:55");
    SigndeskProcess first({.settings = settingsFor(1, false), .layout = kLiveLayout, .environment = clock});
    SigndeskProcess second(
        {.settings = settingsFor(1, false), .layout = kLiveLayout, .environment = clock, .home = first.home()});
    std::set<pid_t> seen = {first.pid(), second.pid()};
    // Whichever came first restarts; watch long enough for a chain to show.
    for (auto until = std::chrono::steady_clock::now() + 12s; std::chrono::steady_clock::now() < until;) {
        for (pid_t pid : signdeskChildrenOf(getpid())) seen.insert(pid);
        std::this_thread::sleep_for(100ms);
    }
    EXPECT_EQ(seen.size(), 3u) << "instances seen (two started, one restart)";
    EXPECT_EQ(signdeskChildrenOf(getpid()).size(), 2u) << "two keep running";
    std::ifstream claim(first.home() + ".signdesk-restarted");
    std::string day;
    std::getline(claim, day);
    EXPECT_EQ(day, "2026-12-16");
}

}  // namespace
}  // namespace signdesk::link
