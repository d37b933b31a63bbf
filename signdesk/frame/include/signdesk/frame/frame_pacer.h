#pragma once
// The frame periods of the target frame rate, counted in time. The frame
// routine runs as the toolkit's idle callback and draws only when something
// it shows changed; in between it waits for the next period (or for input,
// where the waiter can tell). What happens "every N frames" (the link's
// poll) counts periods, so it keeps its cadence whether frames are drawn,
// skipped or late.
#include <chrono>
#include <cstdint>
#include <functional>

namespace signdesk::frame {

class FramePacer {
public:
    using Clock = std::chrono::steady_clock;
    // Waits at most the given time; may return earlier (input arrived).
    using Waiter = std::function<void(Clock::duration)>;

    // 0 frames per second: no pacing (every call is a period of its own).
    explicit FramePacer(int framesPerSecond);

    // The number of periods begun since the last call: 1 at the first
    // call, 0 when called again within the same period (woken by input),
    // more after a frame that took longer than a period. Periods lie on one
    // grid from the first call on; a late frame is not made up for with a
    // burst of frames.
    int64_t periodsBegun(Clock::time_point now);
    // How long from `now` until the next period begins (0 unpaced).
    Clock::duration untilNextPeriod(Clock::time_point now) const;
    // Waits until the next period begins, through the waiter (sleeping by default).
    void waitForNextPeriod();
    void setWaiter(Waiter waiter) { waiter_ = std::move(waiter); }
    // The clock waitForNextPeriod reads (the steady clock by default).
    void setClock(std::function<Clock::time_point()> clock) { clock_ = std::move(clock); }

    int framesPerSecond() const { return framesPerSecond_; }
    Clock::duration period() const { return period_; }

private:
    int framesPerSecond_;
    Clock::duration period_{};
    Clock::time_point next_{};  // the start of the next period; epoch before the first call
    Waiter waiter_;
    std::function<Clock::time_point()> clock_;
};

}  // namespace signdesk::frame
