#pragma once
// The frame routine: the toolkit's display and idle callback. Each frame,
// in this order: yield while an editor interaction is in progress; the
// daily restart; the back half of the drawing (clear, toolbox labels, fixed
// buttons, canvas); the controller link's poll; the front half (grid,
// elements, readouts, texts, rubber band, buffer swap); then the pacing to
// the target frame rate.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "signdesk/interpreter.h"
#include "signdesk/link/controller_link.h"
#include "signdesk/link/daily_restart.h"
#include "signdesk/link/frame_pacer.h"
#include "signdesk/link/frame_stats.h"

namespace signdesk::link {

// Drawing of one frame, supplied by the window.
struct FrameSteps {
    std::function<void()> drawBackground;  // clear, toolbox labels, fixed buttons, canvas
    std::function<void()> drawForeground;  // grid, elements, readouts, texts, rubber band, swap
};

// True while the editor has an interaction under way (left button held, an
// item dragged, a resize handle active, a button shown pressed).
using InteractionState = std::function<bool()>;

using LocalClock = std::function<platform::LocalTime()>;

struct FrameRoutineSetup {
    LinkSettings link;
    int framesPerSecond = kDefaultFramesPerSecond;
    std::vector<std::string> restartArguments;    // argv, argv[0] first
    std::vector<std::string> restartEnvironment;  // as the process was started
    InteractionState interaction;                 // none: never an interaction
    LocalClock clock;                             // none: the local time now
    std::string statsFile;                        // none: no frame figures
};

class FrameRoutine {
public:
    FrameRoutine(FrameSteps steps, CommandInterpreter& interpreter, FrameRoutineSetup setup);

    // One frame.
    void runFrame();

    // The editor's flag, once the editor exists.
    void setInteractionState(InteractionState interaction) { interaction_ = std::move(interaction); }

    uint64_t frames() const { return frames_; }
    const ControllerLink& link() const { return link_; }

private:
    FrameSteps steps_;
    CommandInterpreter& interpreter_;
    InteractionState interaction_;
    LocalClock clock_;
    DailyRestart restart_;
    ControllerLink link_;
    FramePacer pacer_;
    FrameStatsFile stats_;
    uint64_t frames_ = 0;
};

}  // namespace signdesk::link
