// The frame routine's order of a frame, without a card.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "signdesk/frame/frame_routine.h"
#include "signdesk/link/tests/link_test_support.h"

namespace signdesk::frame {
namespace {

namespace testing = link::testing;

using testing::at;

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

// Paced, a call draws only when something shown changed, periods are
// counted in time whether drawn or not, and a call woken early (input)
// counts no period.
TEST(FrameRoutine, DrawsOnlyWhatChangedAndCountsPeriodsInTime) {
    testing::ModelFixture fixture;
    using Clock = FramePacer::Clock;
    Clock::time_point now = Clock::now();
    bool changed = false, advance = true;
    int drawnHalves = 0;
    FrameRoutineSetup setup;
    setup.framesPerSecond = 50;  // 20 ms a period
    setup.clock = [] { return at(12, 0, 0); };
    setup.steadyClock = [&] { return now; };
    setup.waiter = [&](Clock::duration d) {
        if (advance) now += d;  // otherwise input woke it at once
    };
    FrameRoutine routine({[&] { ++drawnHalves; }, [&] { ++drawnHalves; }, [&] { return std::exchange(changed, false); }},
                         fixture.interpreter, std::move(setup));
    for (int i = 0; i < 10; ++i) routine.runFrame();
    EXPECT_EQ(routine.frames(), 10u);
    EXPECT_EQ(routine.drawn(), 0u);
    EXPECT_EQ(drawnHalves, 0);

    changed = true;
    routine.runFrame();
    EXPECT_EQ(routine.drawn(), 1u);
    EXPECT_EQ(drawnHalves, 2);

    advance = false;
    changed = true;
    routine.runFrame();  // in a new period, woken before the next
    routine.runFrame();  // still that period, nothing changed
    EXPECT_EQ(routine.frames(), 12u);
    EXPECT_EQ(routine.drawn(), 2u);

    now += std::chrono::milliseconds(100);  // a slow frame: five periods began meanwhile
    routine.runFrame();
    EXPECT_EQ(routine.frames(), 17u);
    EXPECT_EQ(routine.drawn(), 2u);
}

}  // namespace
}  // namespace signdesk::frame
