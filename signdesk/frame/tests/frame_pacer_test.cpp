// Frame pacing: periods counted in time, waiting for the next one.
#include <gtest/gtest.h>

#include <chrono>

#include "signdesk/frame/frame_pacer.h"

namespace signdesk::frame {
namespace {

using namespace std::chrono_literals;

TEST(FramePacer, CountsPeriodsInTimeAndNeverBursts) {
    using Clock = FramePacer::Clock;
    FramePacer pacer(50);  // 20 ms a period
    const Clock::time_point t0 = Clock::now();
    EXPECT_EQ(pacer.periodsBegun(t0), 1);          // the first frame's period starts now
    EXPECT_EQ(pacer.untilNextPeriod(t0 + 5ms), 15ms);
    EXPECT_EQ(pacer.periodsBegun(t0 + 5ms), 0);    // woken early (input): still the same period
    EXPECT_EQ(pacer.periodsBegun(t0 + 25ms), 1);   // the second period began at 20
    EXPECT_EQ(pacer.untilNextPeriod(t0 + 25ms), 15ms);
    EXPECT_EQ(pacer.periodsBegun(t0 + 150ms), 6);  // a long frame: 40, 60, ... 140 all began
    EXPECT_EQ(pacer.untilNextPeriod(t0 + 150ms), 10ms);  // the grid stays; no catching up
    EXPECT_EQ(pacer.periodsBegun(t0 + 155ms), 0);
}

TEST(FramePacer, ZeroMeansNoPacing) {
    FramePacer pacer(0);
    const auto now = FramePacer::Clock::now();
    EXPECT_EQ(pacer.periodsBegun(now), 1);
    EXPECT_EQ(pacer.periodsBegun(now), 1);
    EXPECT_EQ(pacer.untilNextPeriod(now), FramePacer::Clock::duration::zero());
    EXPECT_EQ(FramePacer(-3).framesPerSecond(), 0);
}

TEST(FramePacer, WaitsThroughItsWaiterUntilTheNextPeriod) {
    FramePacer pacer(10);  // 100 ms
    FramePacer::Clock::duration asked{};
    pacer.setWaiter([&](FramePacer::Clock::duration d) { asked = d; });
    pacer.periodsBegun(FramePacer::Clock::now());
    pacer.waitForNextPeriod();
    EXPECT_GT(asked, 0ms);
    EXPECT_LE(asked, 100ms);
}

}  // namespace
}  // namespace signdesk::frame
