#pragma once
// The display-free modes of signdesk: checking and normalising layout
// command files, showing where the program looks for its files.
#include "signdesk/app/options.h"

namespace signdesk::app {

// Runs --check-layout, --normalize or --paths; returns the exit status.
int runDisplayFree(const Options& options);

}  // namespace signdesk::app
