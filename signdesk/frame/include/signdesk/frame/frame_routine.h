#pragma once
// The frame routine: the toolkit's idle callback. Each call, in this order:
// yield while an editor interaction is in progress; the daily restart; the
// back half of the drawing (clear, toolbox labels, fixed buttons, canvas);
// the controller link's step; the front half (grid, elements, readouts,
// texts, rubber band, presenting); then waiting for the next frame period.
// The two halves are drawn only when something shown changed (the window's
// `changed` says so, or a card reply is applied); the link, the restart and
// the figures run on every call and count frame periods in time, drawn or not.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "signdesk/frame/daily_restart.h"
#include "signdesk/frame/frame_pacer.h"
#include "signdesk/frame/frame_rate_setting.h"
#include "signdesk/frame/frame_stats.h"
#include "signdesk/interpreter.h"
#include "signdesk/link/controller_link.h"

namespace signdesk::frame {

// Drawing of one frame, supplied by the window.
struct FrameSteps {
    std::function<void()> drawBackground;  // clear, toolbox labels, fixed buttons, canvas
    std::function<void()> drawForeground;  // grid, elements, readouts, texts, rubber band, present
    // Whether something the window shows may have changed since the last
    // drawn frame (input, a displayed second, an expose...); none: always.
    std::function<bool()> changed;
};

// True while the editor has an interaction under way (left button held, an
// item dragged, a resize handle active, a button shown pressed).
using InteractionState = std::function<bool()>;

using LocalClock = std::function<platform::LocalTime()>;

struct FrameRoutineSetup {
    link::LinkSettings link;
    int framesPerSecond = kDefaultFramesPerSecond;
    std::vector<std::string> restartArguments;    // argv, argv[0] first
    std::vector<std::string> restartEnvironment;  // as the process was started
    std::string restartClaimFile;                 // one restart a day per program directory; none: per process
    InteractionState interaction;                 // none: never an interaction
    LocalClock clock;                             // none: the local time now
    std::function<void()> beforeRestart;          // keeps unsaved work before the daily restart
    std::string statsFile;                        // none: no frame figures
    FramePacer::Waiter waiter;                    // none: sleep until the next period
    std::function<FramePacer::Clock::time_point()> steadyClock;  // none: the steady clock
};

class FrameRoutine {
public:
    FrameRoutine(FrameSteps steps, CommandInterpreter& interpreter, FrameRoutineSetup setup);

    // One frame.
    void runFrame();

    // The editor's flag, once the editor exists.
    void setInteractionState(InteractionState interaction) { interaction_ = std::move(interaction); }

    // Frame periods of the target rate begun since the start (unpaced:
    // calls), and frames drawn.
    uint64_t frames() const { return frames_; }
    uint64_t drawn() const { return drawn_; }
    const link::ControllerLink& link() const { return link_; }

private:
    FrameSteps steps_;
    CommandInterpreter& interpreter_;
    InteractionState interaction_;
    LocalClock clock_;
    std::function<void()> beforeRestart_;
    DailyRestart restart_;
    link::ControllerLink link_;
    FramePacer pacer_;
    FrameStatsFile stats_;
    std::function<FramePacer::Clock::time_point()> steadyClock_;
    uint64_t frames_ = 0;
    uint64_t drawn_ = 0;
};

}  // namespace signdesk::frame
