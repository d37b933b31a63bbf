#pragma once
// Display-free entries of the signdesk program: checking and normalising
// layout command files, showing where the program looks for its files.

namespace signdesk::app {

// Runs the command-line entry named by the arguments. Returns the process
// exit code, or -1 when the arguments name no such entry (the caller then
// starts the window).
int runCommandLine(int argc, char** argv);

}  // namespace signdesk::app
