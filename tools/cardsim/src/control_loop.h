#pragma once
#include <sys/stat.h>

#include <csignal>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/stop_signal.h"
#include "tools/cardsim/src/fault_switch.h"
#include "tools/cardsim/src/text_side.h"
#include "tools/cardsim/src/traffic_log.h"

namespace cardsim {

// Notices when a file is created, changed, replaced or removed.
class FileWatch {
public:
    explicit FileWatch(std::string path);
    // True when the file differs from the last call (or construction).
    bool changed();
    const std::string& path() const { return path_; }

private:
    struct Stamp {
        bool exists = false;
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        int64_t modifiedNs = 0;
        bool operator==(const Stamp&) const = default;
    };
    Stamp stamp() const;
    std::string path_;
    Stamp last_;
};

// Reads a whole file; nullopt when it cannot be read.
std::optional<std::string> readWholeFile(const std::string& path);

// The signals the simulator handles; they must be blocked in every thread
// (call blockControlSignals before starting any) so that only the control
// loop receives them.
sigset_t controlSignals();
void blockControlSignals();

// The main thread's loop: handles the signals, watches the control file and
// the script file, and triggers the stop signal on SIGINT or SIGTERM.
class ControlLoop {
public:
    ControlLoop(FaultSwitch& faults, ScriptHolder& scripts, TrafficLog& log, platform::StopSignal& stop,
                std::string controlPath, std::string scriptPath, uint32_t seed);

    // Applies the control file once if it exists (call before serving).
    // False when the file exists but does not hold a valid mode.
    bool applyControlFile(std::string* error);
    // Returns when a stop was requested; the name of the stopping signal.
    std::string run();

private:
    void reloadScript();

    FaultSwitch& faults_;
    ScriptHolder& scripts_;
    TrafficLog& log_;
    platform::StopSignal& stop_;
    std::optional<FileWatch> control_;
    std::optional<FileWatch> script_;
    uint32_t seed_;
};

}  // namespace cardsim
