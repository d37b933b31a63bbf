#pragma once
// Start-up of the editor window apart from its frame loop: the program
// directory and settings, the picture plug-in, a virtual display when there
// is none, the window and its OpenGL state, the outline and bitmap fonts,
// the model with the program file, its pictures and the saved layout.
#include <memory>

#include "signdesk/app/app_state.h"
#include "signdesk/app/options.h"

namespace signdesk::app {

struct WindowStart {
    std::unique_ptr<App> app;  // nothing when start-up failed
    int exitCode = 0;          // then the process's exit status
};

WindowStart startWindow(const Options& options, char* programName);

}  // namespace signdesk::app
