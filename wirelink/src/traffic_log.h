#pragma once
#include <cstdint>
#include <span>

#include "wirelink/src/fail_step.h"

struct LOG_OPS;

namespace wirelink {

// Writes failures and hex dumps through the caller's logger table, or
// nothing when the configuration named none.
class TrafficLog {
public:
    explicit TrafficLog(const LOG_OPS* ops = nullptr) : ops_(ops) {}

    bool enabled() const { return ops_ != nullptr; }

    // Writes "ERROR : 0x%x" with the code, the step as the line; returns code.
    int32_t failure(FailStep step, int32_t code) const;

    // Dumps the bytes under a title ("IN DATA: " for bytes to the peer,
    // "OUT DATA: " for bytes from it).
    void dump(const char* title, std::span<const uint8_t> bytes) const;

private:
    const LOG_OPS* ops_;
};

}  // namespace wirelink
