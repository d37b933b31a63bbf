#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "tools/cardsim/src/fault_switch.h"
#include "tools/cardsim/src/firmware_options.h"

namespace cardsim {

struct Options {
    std::string listen = "127.0.0.1:8005";
    std::string scriptPath;   // empty: the built-in script
    std::string logPath;      // empty: standard output
    std::string controlPath;  // empty: no control file
    FaultSetting fault;
    uint32_t gapMs = 30;
    int maxClients = 64;
    std::optional<uint32_t> seed;
    int idleTimeoutS = 300;                  // 0: a client may stay silent for ever
    size_t logLimitBytes = size_t{64} << 20;  // 0: no limit
    bool help = false;
    bool version = false;
    FirmwareOptions firmware;
};

// Parses the command line (argv[0] skipped) with getopt_long: "--name value"
// and "--name=value" are both accepted, and so are unambiguous prefixes of
// the names. False with a message on bad arguments.
bool parseOptions(int argc, const char* const* argv, Options& options, std::string& error);

const char* usageText();
// The closing part of --help, after the firmware side's options.
const char* exitStatusText();

}  // namespace cardsim
