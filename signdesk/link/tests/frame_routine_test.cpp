// The frame routine's order of a frame, without a card.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "signdesk/link/tests/link_test_support.h"
#include "signdesk/link/frame_routine.h"

namespace signdesk::link {
namespace {

using testing::at;

// Drawing before and after the poll, every frame; a restart that cannot
// start the new instance leaves the sign running.
TEST(FrameRoutine, DrawsBothHalvesEveryFrameAndOutlivesAFailedRestart) {
    testing::ModelFixture fixture;
    std::vector<std::string> steps;
    int clockReads = 0;
    FrameRoutineSetup setup;
    setup.framesPerSecond = 0;
    setup.clock = [&] {
        ++clockReads;
        return at(0, 0, 55);
    };
    setup.restartArguments = {};  // nothing to start: the restart fails
    setup.interaction = [] { return true; };
    FrameRoutine routine({[&] { steps.push_back("background"); }, [&] { steps.push_back("foreground"); }},
                         fixture.interpreter, std::move(setup));
    ::testing::internal::CaptureStderr();
    routine.runFrame();
    routine.runFrame();
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(steps, (std::vector<std::string>{"background", "foreground", "background", "foreground"}));
    EXPECT_EQ(routine.frames(), 2u);
    EXPECT_EQ(clockReads, 2);
    EXPECT_EQ(testing::occurrences(errors, "daily restart failed"), 1u);
    EXPECT_FALSE(routine.link().enabled());
}

}  // namespace
}  // namespace signdesk::link
