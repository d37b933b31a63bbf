#pragma once
// The command line of signdesk: one parser (glibc getopt_long) that returns
// the chosen mode with its files and options, or a usage error.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace signdesk::app {

enum class Mode {
    Window,       // the editor window (the default)
    CheckLayout,  // --check-layout FILE
    Normalize,    // --normalize FILE [OUT]
    Paths,        // --paths
    Help,         // --help
    Version,      // --version
};

struct Options {
    Mode mode = Mode::Window;
    std::vector<std::string> files;   // the mode's operands
    std::optional<std::string> home;  // --home DIR
    std::optional<int32_t> width;     // --width DOTS (display-free modes)
    std::optional<int32_t> height;    // --height DOTS
    std::string snapshot;             // --snapshot OUT.png: one frame, then exit
    std::string screenshot;           // --screenshot FILE: written every few seconds
    int screenshotSeconds = -1;       // --screenshot-every N (0 = never; -1 = not given)
    struct Position {
        int32_t x = 0, y = 0;
    };
    std::optional<Position> windowAt;  // --window-at X,Y: the window's top-left corner on the screen
};

struct CommandLine {
    std::optional<Options> options;  // nothing on a usage error
    std::string error;               // the usage error, without the program name
};

CommandLine parseCommandLine(int argc, char** argv);

// "signdesk: <message>" and the pointer to --help on standard error; returns
// the exit status of a usage error (2).
int reportUsageError(const std::string& message);

// The texts of --help and --version (the forms help2man reads).
const char* usageText();
std::string versionText();

}  // namespace signdesk::app
