/*
 * Keeps one grid of period starts in next_, which periodsBegun moves forward and untilNextPeriod
 * only reads, so a caller takes the count first and waits afterwards.
 */
#include "signdesk/frame/frame_pacer.h"

#include <thread>

namespace signdesk::frame {

FramePacer::FramePacer(int framesPerSecond) : framesPerSecond_(framesPerSecond > 0 ? framesPerSecond : 0) {
    if (framesPerSecond_ > 0)
        period_ = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / framesPerSecond_));
}

int64_t FramePacer::periodsBegun(Clock::time_point now) {
    if (framesPerSecond_ == 0) return 1;
    if (next_ == Clock::time_point{}) {
        next_ = now + period_;
        return 1;
    }
    if (now < next_) return 0;
    // Whole periods past next_, plus the one that starts at next_ itself: with 20 ms periods,
    // next_ at 40 and now at 150, 110 / 20 + 1 gives 6 and next_ moves to 160.
    const int64_t begun = (now - next_) / period_ + 1;
    next_ += begun * period_;
    return begun;
}

FramePacer::Clock::duration FramePacer::untilNextPeriod(Clock::time_point now) const {
    if (framesPerSecond_ == 0 || next_ == Clock::time_point{} || now >= next_) return Clock::duration::zero();
    return next_ - now;
}

void FramePacer::waitForNextPeriod() {
    const auto delay = untilNextPeriod(clock_ ? clock_() : Clock::now());
    if (delay <= Clock::duration::zero()) return;
    if (waiter_) waiter_(delay);
    else std::this_thread::sleep_for(delay);
}

}  // namespace signdesk::frame
