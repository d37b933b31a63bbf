#include "window_mode.h"

#include "editor_callbacks.h"
#include "live_frame.h"
#include "window_callbacks.h"
#include "window_startup.h"

namespace signdesk::app {

int runWindow(const Options& options, char* programName) {
    WindowStart start = startWindow(options, programName);
    if (!start.app) return start.exitCode;
    WindowCallbacks callbacks = defaultWindowCallbacks();
    addEditorCallbacks(*start.app, callbacks);
    addLinkFrameRoutine(callbacks, *start.app);
    runMainLoop(std::move(start.app), callbacks);
    return 0;
}

}  // namespace signdesk::app
