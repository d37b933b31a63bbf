/*
 * Runs start-up, lets the editor and the link add their callbacks, then hands the App to the main
 * loop; a failed start returns its exit code instead.
 */
#include "signdesk/app/window_mode.h"

#include "signdesk/app/editor_callbacks.h"
#include "signdesk/app/live_frame.h"
#include "signdesk/app/window_callbacks.h"
#include "signdesk/app/window_startup.h"

namespace signdesk::app {

int runWindow(const Options& options, char* programName) {
    WindowStart start = startWindow(options, programName);
    if (!start.app) return start.exitCode;
    WindowCallbacks callbacks = defaultWindowCallbacks();
    addEditorCallbacks(*start.app, callbacks);
    addLinkFrameRoutine(callbacks, *start.app);
    // Moving empties start.app, so this follows both uses above.
    runMainLoop(std::move(start.app), callbacks);
    return 0;
}

}  // namespace signdesk::app
