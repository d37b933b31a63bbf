#include "window_mode.h"

#include "window_callbacks.h"
#include "window_startup.h"

namespace signdesk::app {

int runWindow(const Options& options, char* programName) {
    WindowStart start = startWindow(options, programName);
    if (!start.app) return start.exitCode;
    WindowCallbacks callbacks = defaultWindowCallbacks();
    // Each part of the editor window adds its callbacks here, e.g.
    //   addEditorCallbacks(callbacks);  (input handlers)
    //   addLinkFrameRoutine(callbacks);   (the frame routine, which draws through drawFrame())
    runMainLoop(std::move(start.app), callbacks);
    return 0;
}

}  // namespace signdesk::app
