/*
 * Holds a loop to a frame rate by sleeping out the rest of each period. The schedule lives in
 * due_, which delayAt moves on, so it must be called once a frame.
 */
#include "signdesk/link/frame_pacer.h"

#include <thread>

namespace signdesk::link {

FramePacer::FramePacer(int framesPerSecond) : framesPerSecond_(framesPerSecond > 0 ? framesPerSecond : 0) {
    if (framesPerSecond_ > 0)
        period_ = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / framesPerSecond_));
}

FramePacer::Clock::duration FramePacer::delayAt(Clock::time_point now) {
    if (framesPerSecond_ == 0) return Clock::duration::zero();
    // At 50 frames a second, a frame due at 20 ms but ending at 25 gives a next due time of 40, a
    // delay of 15.
    Clock::time_point next = due_ == Clock::time_point{} ? now + period_ : due_ + period_;
    // A late frame lets the next one start at once, counting from now.
    if (next < now) next = now;
    due_ = next;
    return next - now;
}

void FramePacer::endFrame() {
    const auto delay = delayAt(Clock::now());
    if (delay > Clock::duration::zero()) std::this_thread::sleep_for(delay);
}

}  // namespace signdesk::link
