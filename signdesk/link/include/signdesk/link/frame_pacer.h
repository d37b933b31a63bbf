#pragma once
// Paces the frame routine to a target frame rate. The routine runs as the
// toolkit's idle callback, which would otherwise redraw an unchanged sign
// as fast as the renderer allows and keep a core busy. Where the driver
// honours the swap interval the buffer swap already waits for the display
// and the pacer finds the frame due; elsewhere it sleeps.
#include <chrono>

namespace signdesk::link {

class FramePacer {
public:
    using Clock = std::chrono::steady_clock;

    // 0 frames per second: no pacing.
    explicit FramePacer(int framesPerSecond);

    // Called once a frame is drawn: sleeps until the next one is due. A
    // frame that took longer than the period starts the next one at once,
    // without making up for it with a burst of frames.
    void endFrame();

    // How long endFrame sleeps when called at `now`; each call takes one
    // period (the next frame's start), so calls must come one a frame.
    Clock::duration delayAt(Clock::time_point now);

    int framesPerSecond() const { return framesPerSecond_; }

private:
    int framesPerSecond_;
    Clock::duration period_{};
    Clock::time_point due_{};
};

}  // namespace signdesk::link
