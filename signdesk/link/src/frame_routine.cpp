/*
 * Runs one frame from start to end: interaction, restart check, background, link step, foreground,
 * counters and, last, the pacing sleep, so the time spent on the earlier steps counts towards the
 * period.
 */
#include "signdesk/link/frame_routine.h"

#include <cstdio>
#include <cstring>
#include <thread>
#include <utility>

namespace signdesk::link {

FrameRoutine::FrameRoutine(FrameSteps steps, CommandInterpreter& interpreter, FrameRoutineSetup setup)
    : steps_(std::move(steps)),
      interpreter_(interpreter),
      interaction_(std::move(setup.interaction)),
      clock_(setup.clock ? std::move(setup.clock) : LocalClock(platform::localTimeNow)),
      restart_(std::move(setup.restartArguments), std::move(setup.restartEnvironment)),
      link_(std::move(setup.link)),
      pacer_(setup.framesPerSecond),
      stats_(std::move(setup.statsFile)) {}

void FrameRoutine::runFrame() {
    if (interaction_ && interaction_()) std::this_thread::yield();

    // Asked in every frame, since a moment that passed between two calls counts as well.
    if (restart_.due(clock_())) {
        const int error = restart_.restart();  // returns only when the start failed
        std::fprintf(stderr, "signdesk: daily restart failed: %s; running on until tomorrow\n",
                     std::strerror(error));
    }

    if (steps_.drawBackground) steps_.drawBackground();
    // Replies reach the interpreter inside this call, so they change the model after the
    // background step and before the foreground step.
    link_.frameStep(interpreter_);
    if (steps_.drawForeground) steps_.drawForeground();

    ++frames_;
    stats_.update(frames_, link_.counters());
    pacer_.endFrame();
}

}  // namespace signdesk::link
