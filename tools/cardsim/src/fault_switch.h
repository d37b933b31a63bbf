#pragma once
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace cardsim {

// How the simulated card misbehaves.
enum class FaultMode {
    Normal,  // answers at once
    Slow,    // answers after a delay
    Silent,  // reads and logs, never answers
    Close,   // closes the connection when a command arrives
    Trickle, // answers one byte at a time, the delay between two bytes
};

struct FaultSetting {
    FaultMode mode = FaultMode::Normal;
    uint32_t slowMs = 500;  // delay of the slow mode (trickle: between two bytes)

    bool operator==(const FaultSetting&) const = default;
};

std::string_view faultModeName(FaultMode mode);
std::optional<FaultMode> parseFaultMode(std::string_view word);
// "slow (1500 ms)", "silent", ...
std::string describe(const FaultSetting& setting);

// Reads a control text: the first line that is not empty and not a '#'
// comment holds a mode word and, for "slow" and "trickle", an optional delay
// in ms, e.g. "slow 1500". The delay of other modes is kept from `current`. nullopt with
// a message for anything else.
std::optional<FaultSetting> parseControlText(std::string_view text, const FaultSetting& current,
                                             std::string* error);

// The switch every session reads at each exchange; changed at run time by
// the control file and by signals.
class FaultSwitch {
public:
    explicit FaultSwitch(FaultSetting initial = {}) { set(initial); }
    FaultSetting get() const {
        return {static_cast<FaultMode>(mode_.load()), slowMs_.load()};
    }
    void set(const FaultSetting& setting) {
        slowMs_.store(setting.slowMs);
        mode_.store(static_cast<int>(setting.mode));
    }
    // Normal -> Slow -> Silent -> Close -> Normal (Trickle -> Normal);
    // returns the new setting.
    FaultSetting cycle();

private:
    std::atomic<int> mode_{0};
    std::atomic<uint32_t> slowMs_{500};
};

}  // namespace cardsim
