#pragma once
// The window's frame routine with its controller link, daily restart and
// frame pacing, built from the session's settings.
#include <memory>
#include <string>
#include <vector>

#include "signdesk/link/frame_routine.h"
#include "signdesk/session.h"

namespace signdesk::app {

// `startEnvironment` is the environment the program was started with: the
// daily restart passes it on as it was (not a DISPLAY of a virtual X server
// that ends with this process).
std::unique_ptr<link::FrameRoutine> makeFrameRoutine(CoreSession& session, link::FrameSteps steps, int argc,
                                                     char** argv, std::vector<std::string> startEnvironment);

// Asks the driver to tie buffer swaps to the display's refresh (or not to,
// for an unpaced frame rate of 0), where it offers the control.
void requestSwapInterval(int framesPerSecond);

}  // namespace signdesk::app
