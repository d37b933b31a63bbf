/*
 * Carries one frame from the period count to the wait and decides on the way whether it is drawn.
 * The count taken at the top feeds both the link's step and the frame total, and the wait at the
 * bottom relies on the grid that this count moved. The draw decision falls before the link's step
 * but can still turn to yes after it, so the background has two places where it may be drawn, of
 * which a frame uses at most one.
 */
#include "signdesk/frame/frame_routine.h"

#include <cstdio>
#include <cstring>
#include <thread>
#include <utility>

namespace signdesk::frame {

FrameRoutine::FrameRoutine(FrameSteps steps, CommandInterpreter& interpreter, FrameRoutineSetup setup)
    : steps_(std::move(steps)),
      interpreter_(interpreter),
      interaction_(std::move(setup.interaction)),
      clock_(setup.clock ? std::move(setup.clock) : LocalClock(platform::localTimeNow)),
      beforeRestart_(std::move(setup.beforeRestart)),
      restart_(std::move(setup.restartArguments), std::move(setup.restartEnvironment),
               std::move(setup.restartClaimFile)),
      link_(std::move(setup.link)),
      pacer_(setup.framesPerSecond),
      stats_(std::move(setup.statsFile)),
      steadyClock_(setup.steadyClock ? std::move(setup.steadyClock)
                                     : std::function<FramePacer::Clock::time_point()>(FramePacer::Clock::now)) {
    if (setup.waiter) pacer_.setWaiter(std::move(setup.waiter));
    // Copied, not moved: runFrame goes on reading steadyClock_, and the count and the wait must
    // see the same clock to agree on the grid.
    pacer_.setClock(steadyClock_);
}

void FrameRoutine::runFrame() {
    const int64_t periods = pacer_.periodsBegun(steadyClock_());
    if (interaction_ && interaction_()) std::this_thread::yield();

    if (restart_.due(clock_())) {
        if (beforeRestart_) beforeRestart_();
        const int error = restart_.restart();  // returns only when the start failed
        std::fprintf(stderr, "signdesk: daily restart failed: %s; running on until tomorrow\n",
                     std::strerror(error));
    }

    // Unpaced, every call draws: there is no period to wait for a change in.
    bool draw = pacer_.framesPerSecond() == 0 || !steps_.changed || steps_.changed() || link_.replyWaiting();
    if (draw && steps_.drawBackground) steps_.drawBackground();
    // A reply that arrived after the look above is shown all the same.
    if (link_.frameStep(interpreter_, periods) && !draw) {
        // The step stands left of !draw in the condition, so it also runs in frames that are
        // already being drawn.
        draw = true;
        if (steps_.drawBackground) steps_.drawBackground();
    }
    if (draw && steps_.drawForeground) steps_.drawForeground();

    frames_ += static_cast<uint64_t>(periods);
    if (draw) ++drawn_;
    stats_.update(frames_, drawn_, link_.counters());
    pacer_.waitForNextPeriod();
}

}  // namespace signdesk::frame
