// The frame routine's parts that need no card: the restart moment, the
// pacing, the frame-rate setting, the order of a frame and its figures.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "link_test_support.h"
#include "signdesk/link/daily_restart.h"
#include "signdesk/link/frame_pacer.h"
#include "signdesk/link/frame_routine.h"
#include "signdesk/link/link_settings.h"

namespace signdesk::link {
namespace {

using namespace std::chrono_literals;

platform::LocalTime at(int hour, int minute, int second, int day = 15) {
    return platform::LocalTime{2026, 12, day, hour, minute, second, 0, 2};
}

TEST(DailyRestart, OnlyAtFiftyFiveSecondsPastMidnight) {
    struct Case {
        platform::LocalTime time;
        bool due;
    };
    for (const Case& c : {Case{at(0, 0, 54), false}, Case{at(0, 0, 55), true}, Case{at(0, 0, 56), false},
                          Case{at(0, 1, 55), false}, Case{at(12, 0, 55), false}, Case{at(23, 59, 55), false}}) {
        SCOPED_TRACE(std::to_string(c.time.hour) + ":" + std::to_string(c.time.minute) + ":" +
                     std::to_string(c.time.second));
        EXPECT_EQ(restartDue(c.time), c.due);
        DailyRestart restart({"signdesk"}, {});
        EXPECT_EQ(restart.due(c.time), c.due);
    }
}

TEST(DailyRestart, TriedOncePerDayEvenWhenEveryFrameOfThatSecondAsks) {
    DailyRestart restart({"signdesk"}, {});
    EXPECT_TRUE(restart.due(at(0, 0, 55)));
    EXPECT_FALSE(restart.due(at(0, 0, 55)));
    EXPECT_TRUE(restart.due(at(0, 0, 55, 16)));
}

// Frames of a heavy sign can be more than a second apart.
TEST(DailyRestart, AMomentBetweenTwoFramesStillCounts) {
    struct Case {
        platform::LocalTime previous, now;
        bool due;
    };
    for (const Case& c : {Case{at(0, 0, 54), at(0, 0, 56), true}, Case{at(0, 0, 53), at(0, 1, 54), true},
                          Case{at(0, 0, 54), at(0, 1, 55), false}, Case{at(0, 0, 50), at(0, 0, 54), false},
                          Case{at(0, 0, 56), at(0, 0, 57), false}, Case{at(23, 59, 59, 14), at(0, 0, 56), false}}) {
        SCOPED_TRACE(std::to_string(c.now.minute) + ":" + std::to_string(c.now.second));
        DailyRestart restart({"signdesk"}, {});
        EXPECT_FALSE(restart.due(c.previous));
        EXPECT_EQ(restart.due(c.now), c.due);
    }
    // The first frame of a run says nothing about the one before it.
    DailyRestart restart({"signdesk"}, {});
    EXPECT_FALSE(restart.due(at(0, 0, 56)));
}

TEST(DailyRestart, StartWithoutArgumentsFailsAndReturns) {
    EXPECT_EQ(startOwnExecutable({}, {}), EINVAL);
    DailyRestart restart({}, {});
    EXPECT_EQ(restart.restart(), EINVAL);
}

TEST(DailyRestart, PassesOnTheArgumentsAndEnvironmentOfTheStart) {
    const std::vector<std::string> arguments = processStartArguments();
    ASSERT_FALSE(arguments.empty());
    EXPECT_NE(arguments[0].find("signdesk_link_tests"), std::string::npos);
    // A variable set while running (as a virtual display's DISPLAY is) is not passed on.
    ASSERT_EQ(setenv("SIGNDESK_LINK_TEST_LATE", "1", 1), 0);
    const std::vector<std::string> environment = processStartEnvironment();
    unsetenv("SIGNDESK_LINK_TEST_LATE");
    EXPECT_FALSE(environment.empty());
    for (const std::string& entry : environment) EXPECT_FALSE(entry.starts_with("SIGNDESK_LINK_TEST_LATE=")) << entry;
}

TEST(FramePacer, SleepsToTheNextPeriodAndNeverBursts) {
    using Clock = FramePacer::Clock;
    FramePacer pacer(50);  // 20 ms a frame
    const Clock::time_point t0 = Clock::now();
    EXPECT_EQ(pacer.delayAt(t0), 20ms);          // the first frame's period starts now
    EXPECT_EQ(pacer.delayAt(t0 + 25ms), 15ms);   // drawn in 5 ms: the next is due at 40
    EXPECT_EQ(pacer.delayAt(t0 + 40ms), 20ms);   // on time: due at 60
    EXPECT_EQ(pacer.delayAt(t0 + 150ms), 0ms);   // far behind: at once, no catching up
    EXPECT_EQ(pacer.delayAt(t0 + 155ms), 15ms);  // counted from the late frame
}

TEST(FramePacer, ZeroMeansNoPacing) {
    FramePacer pacer(0);
    const auto now = FramePacer::Clock::now();
    EXPECT_EQ(pacer.delayAt(now), FramePacer::Clock::duration::zero());
    EXPECT_EQ(pacer.delayAt(now), FramePacer::Clock::duration::zero());
    EXPECT_EQ(FramePacer(-3).framesPerSecond(), 0);
}

class SettingsFile : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = (std::filesystem::temp_directory_path() / ("link-settings-" + std::to_string(getpid()))).string();
    }
    void TearDown() override { std::filesystem::remove(path_); }
    std::string path_;
};

TEST_F(SettingsFile, FrameRateSetting) {
    struct Case {
        const char* content;
        int framesPerSecond;
    };
    for (const Case& c : {Case{"", 60}, Case{"[FRAME]\nFPS=30\n", 30}, Case{"[frame]\nfps = 45 \n", 45},
                          Case{"[FRAME]\nFPS=0\n", 0}, Case{"[FRAME]\nFPS=-5\n", 60}, Case{"[FRAME]\nFPS=fast\n", 60},
                          Case{"[FRAME]\nFPS=24fps\n", 60}, Case{"[FRAME]\nFPS=5000\n", 1000},
                          Case{"[FRAME]\nFPS=99999999999\n", 1000}}) {
        SCOPED_TRACE(c.content);
        std::ofstream(path_) << c.content;
        EXPECT_EQ(framesPerSecondSetting(path_), c.framesPerSecond);
    }
    EXPECT_EQ(framesPerSecondSetting(path_ + ".missing"), 60);
}

TEST_F(SettingsFile, LinkSettingsFromTheCoreSettings) {
    std::ofstream(path_) << "[RemotIP]\nRemotIP=10.1.2.3\n[RemotPort]\nRemotPort=6001\n[NetSyc]\nSyc_Enable=1\n";
    const LinkSettings enabled = linkSettings(readSettings(path_));
    EXPECT_TRUE(enabled.enabled);
    EXPECT_EQ(enabled.address, "10.1.2.3");
    EXPECT_EQ(enabled.port, 6001);
    std::ofstream(path_) << "[NetSyc]\nSyc_Enable=Error\n";
    EXPECT_FALSE(linkSettings(readSettings(path_)).enabled);
}

TEST_F(SettingsFile, FrameFiguresAreWrittenWhole) {
    FrameStatsFile stats(path_);
    LinkCounters counters;
    counters.polls = 3;
    counters.repliesApplied = 2;
    stats.update(153, counters);
    std::ifstream in(path_);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "frames 153\npolls 3\nskipped 0\nexchanging 0\napplied 2\nignored 0\nnoclient 0\nfailures 0\n");
    EXPECT_FALSE(std::filesystem::exists(path_ + ".new"));
}

// Drawing before and after the poll, every frame; a restart that cannot
// start the new instance leaves the sign running.
TEST(FrameRoutine, DrawsBothHalvesEveryFrameAndOutlivesAFailedRestart) {
    testing::ModelFixture fixture;
    std::vector<std::string> steps;
    int clockReads = 0;
    FrameRoutineSetup setup;
    setup.framesPerSecond = 0;
    setup.clock = [&] {
        ++clockReads;
        return at(0, 0, 55);
    };
    setup.restartArguments = {};  // nothing to start: the restart fails
    setup.interaction = [] { return true; };
    FrameRoutine routine({[&] { steps.push_back("background"); }, [&] { steps.push_back("foreground"); }},
                         fixture.interpreter, std::move(setup));
    ::testing::internal::CaptureStderr();
    routine.runFrame();
    routine.runFrame();
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(steps, (std::vector<std::string>{"background", "foreground", "background", "foreground"}));
    EXPECT_EQ(routine.frames(), 2u);
    EXPECT_EQ(clockReads, 2);
    EXPECT_EQ(testing::occurrences(errors, "daily restart failed"), 1u);
    EXPECT_FALSE(routine.link().enabled());
}

}  // namespace
}  // namespace signdesk::link
