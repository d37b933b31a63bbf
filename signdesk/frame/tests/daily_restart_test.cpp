// The daily restart: the moment it is due and the start of the new instance.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/testing/temp_dir.h"
#include "signdesk/frame/daily_restart.h"
#include "signdesk/link/tests/link_test_support.h"

namespace signdesk::frame {
namespace {

namespace testing = link::testing;

using testing::at;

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
    EXPECT_NE(arguments[0].find("signdesk_frame_tests"), std::string::npos);
    // A variable set while running (as a virtual display's DISPLAY is) is not passed on.
    ASSERT_EQ(setenv("SIGNDESK_LINK_TEST_LATE", "1", 1), 0);
    const std::vector<std::string> environment = processStartEnvironment();
    unsetenv("SIGNDESK_LINK_TEST_LATE");
    EXPECT_FALSE(environment.empty());
    for (const std::string& entry : environment) EXPECT_FALSE(entry.starts_with("SIGNDESK_LINK_TEST_LATE=")) << entry;
}

}  // namespace
}  // namespace signdesk::frame

namespace signdesk::frame {
namespace {

namespace testing = link::testing;

// Instances on one program directory under one clock: the first to ask at
// 00:00:55 restarts; the others, and the instance that restart starts, go
// on (before, each one restarted, and every new instance started within
// that second restarted again).
TEST(DailyRestart, OneRestartADayPerProgramDirectory) {
    platform::testing::TempDir home;
    const std::string claim = home.file(".signdesk-restarted");
    std::vector<std::unique_ptr<DailyRestart>> instances;
    for (int i = 0; i < 3; ++i)
        instances.push_back(std::make_unique<DailyRestart>(std::vector<std::string>{"signdesk"},
                                                           std::vector<std::string>{"HOME=/h"}, claim));
    int due = 0;
    for (auto& instance : instances) due += instance->due(testing::at(0, 0, 55)) ? 1 : 0;
    EXPECT_EQ(due, 1);
    // The new instance of that restart, started within the same second.
    DailyRestart started({"signdesk"}, {"HOME=/h", std::string(kRestartedVariable) + "=2026-12-15"}, claim);
    EXPECT_FALSE(started.due(testing::at(0, 0, 55)));
    // Another directory has its own restart; the next day restarts again.
    platform::testing::TempDir other;
    EXPECT_TRUE(DailyRestart({"signdesk"}, {}, other.file(".signdesk-restarted")).due(testing::at(0, 0, 55)));
    due = 0;
    for (auto& instance : instances) due += instance->due(testing::at(0, 0, 55, 16)) ? 1 : 0;
    EXPECT_EQ(due, 1);
    EXPECT_FALSE(started.due(testing::at(0, 0, 55, 16)));  // claimed by one of the three
}

}  // namespace
}  // namespace signdesk::frame
