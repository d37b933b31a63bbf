/*
 * Passes failure codes and byte blocks on to the logger table, skipping a null table or entry, so
 * callers can log without checking first.
 */
#include "wirelink/src/traffic_log.h"

#include <climits>

#include "journal.h"

namespace wirelink {

int32_t TrafficLog::failure(FailStep step, int32_t code) const {
    if (ops_ != nullptr && ops_->print != nullptr) {
        // Code 87 at ConnectBadAddress is written as "ERROR : 0x57" with 204 as the line.
        ops_->print(LOG_INFO, nullptr, nullptr, static_cast<int32_t>(step), "ERROR : 0x%x",
                    static_cast<unsigned>(code));
    }
    return code;
}

void TrafficLog::dump(const char* title, std::span<const uint8_t> bytes) const {
    if (ops_ == nullptr || ops_->dump == nullptr) return;
    // Blocks are at most INT32_MAX bytes: every length arrives as an int32.
    const auto count = static_cast<int32_t>(bytes.size() > INT32_MAX ? INT32_MAX : bytes.size());
    ops_->dump(LOG_INFO, nullptr, nullptr, 0, title, bytes.data(), count);
}

}  // namespace wirelink
