#pragma once
// The editor window of signdesk: start-up with window, OpenGL and fonts,
// the frame loop, and the headless preview (--snapshot).

namespace signdesk::app {

// True when the arguments ask for something only the window mode does
// (--snapshot, --screenshot, --screenshot-every).
bool isWindowCommand(int argc, char** argv);

// Runs the window (never returns while the window is open) and returns the
// exit code when start-up fails or a snapshot has been written.
int runWindow(int argc, char** argv);

}  // namespace signdesk::app
