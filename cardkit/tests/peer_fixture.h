#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "cardkit.h"
#include "tools/cardsim/testing/cardsim_process.h"

namespace cardkit::testing {

using cardsim::testing::CardsimProcess;

inline constexpr char kHeartbeat[] = "Heart Pack \n";
inline constexpr int32_t kHeartbeatLength = 12;

// Each test starts from an initialised library with no clients and leaves
// none behind, so the tests also pass when run in one process.
class PeerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ReleaseSdk();
        ASSERT_EQ(InitSdk(), 0);
    }
    void TearDown() override {
        for (int32_t handle : opened_) Destroy(handle);
        ReleaseSdk();
    }
    int32_t open(const CardsimProcess& card) {
        const int32_t handle = CreateClient("127.0.0.1", card.port());
        if (handle > 0) opened_.push_back(handle);
        return handle;
    }
    void close(int32_t handle) {
        Destroy(handle);
        std::erase(opened_, handle);
    }

    std::vector<int32_t> opened_;
};

inline SDK_AREA makeArea(uint8_t mode, uint8_t fontSize, uint16_t x, uint16_t y, uint16_t dataId) {
    SDK_AREA area{};
    area.mode = mode;
    area.fontSize = fontSize;
    area.x = x;
    area.y = y;
    area.dataId = dataId;
    return area;
}

inline std::string joined(const std::vector<std::string>& parts) {
    std::string bytes;
    for (const std::string& part : parts) bytes += part;
    return bytes;
}

// A heartbeat reply of exactly `length` bytes: a line feed, one line, a line feed.
inline std::string scriptOfReplyLength(size_t length) {
    const std::string head = "led dtm data 1 ";
    return head + std::string(length - 2 - head.size(), 'x') + "\n";
}

}  // namespace cardkit::testing
