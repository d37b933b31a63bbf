// signdesk: the screen tool. One command line chooses the mode: the editor
// window by default, or one of the display-free modes.
#include <cstdio>

#include "signdesk/app/cli.h"
#include "signdesk/app/options.h"
#include "signdesk/app/window_mode.h"

int main(int argc, char** argv) {
    using namespace signdesk::app;
    const CommandLine line = parseCommandLine(argc, argv);
    if (!line.options) return reportUsageError(line.error);
    const Options& options = *line.options;
    switch (options.mode) {
    case Mode::Help: std::fputs(usageText(), stdout); return 0;
    case Mode::Version: std::fputs(versionText().c_str(), stdout); return 0;
    case Mode::Window: return runWindow(options, argv[0]);
    default: return runDisplayFree(options);
    }
}
