#pragma once
#include <cstdint>
#include <memory>
#include <string_view>

#include "wirelink.h"

namespace cardkit {

// One open client: its stream connection and the transport's table. The
// connection is closed and freed when the last user lets go of the record,
// so a transfer that is still running on another thread finishes safely.
struct SdkClient {
    int32_t type = DRV_TCP;
    DRV_CONN* connection = nullptr;
    const DRV_OPS* ops = nullptr;

    SdkClient() = default;
    SdkClient(const SdkClient&) = delete;
    SdkClient& operator=(const SdkClient&) = delete;
    ~SdkClient() {
        if (connection != nullptr) {
            ops->disconnect(connection);
            ops->destroy(connection);
        }
    }

    // Sends a command text and reads the answer into a discarded 260-byte
    // area; the transport's result.
    int32_t requestText(std::string_view text) const;
    // Sends bytes without reading an answer; the transport's result.
    int32_t sendText(std::string_view text) const;
};

using ClientPtr = std::shared_ptr<SdkClient>;

}  // namespace cardkit
