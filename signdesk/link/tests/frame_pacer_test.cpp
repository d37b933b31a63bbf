// Frame pacing: sleeping to the next period.
#include <gtest/gtest.h>

#include <chrono>

#include "signdesk/link/frame_pacer.h"

namespace signdesk::link {
namespace {

using namespace std::chrono_literals;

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

}  // namespace
}  // namespace signdesk::link
