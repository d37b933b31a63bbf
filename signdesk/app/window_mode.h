#pragma once
// The editor window of signdesk: start-up, the parts' callbacks, the main loop.
#include "signdesk/app/options.h"

namespace signdesk::app {

// Runs the window (never returns while the window is open) and returns the
// exit status when start-up fails.
int runWindow(const Options& options, char* programName);

}  // namespace signdesk::app
