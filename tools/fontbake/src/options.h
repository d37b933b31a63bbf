// fontbake's command line, parsed with getopt_long. A unit of its own so
// that tests can drive it without baking.
#pragma once

#include <optional>
#include <string>

#include "tools/fontbake/src/bake.h"

namespace fontbake {

struct Options {
    enum class Action { Bake, Help, Version };
    Action action = Action::Bake;
    FontChoices given;         // fonts named on the command line
    bool systemFonts = true;   // look the others up among the installed ones
    bool quiet = false;        // no report line per file
    std::string directory;     // PROGRAM_DIR, ending with '/'
};

// Parses argv (argv[0] is the program). nullopt on success, else the
// message of a usage error.
std::optional<std::string> parseOptions(int argc, char** argv, Options& options);

const char* usageText();

}  // namespace fontbake
