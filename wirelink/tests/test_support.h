/*
 * Gives tests a connection bound to a scope, filled-in configurations for the TCP, UDP and UDPC
 * drivers, and a clock for time limits. A test builds a configuration, hands its address to Driver
 * with the matching type, and then calls through ops with conn until the scope ends.
 */
#pragma once
// Helpers shared by the wirelink tests.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>

#include "wirelink.h"

namespace wltest {

// A connection made through the library's own table, destroyed at scope end.
class Driver {
public:
    // The configuration is untyped here, so it must be the struct that belongs to type. EXPECT is
    // used because ASSERT can't return from a constructor.
    Driver(uint32_t type, const void* config) {
        EXPECT_EQ(DRV_Get(type, &ops), 0);
        EXPECT_EQ(ops->create(config, &conn), 0);
    }
    ~Driver() { ops->destroy(conn); }
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    const DRV_OPS* ops = nullptr;
    DRV_CONN* conn = nullptr;
};

inline DRV_TCP_CONFIG tcpConfig(uint16_t port, bool framed, const struct LOG_OPS* log = nullptr) {
    return DRV_TCP_CONFIG{framed ? 1 : 0, 1024, log, port};
}

inline DRV_UDP_CONFIG udpConfig(uint16_t localPort, const std::string& target, uint16_t targetPort, bool framed,
                                const struct LOG_OPS* log = nullptr) {
    DRV_UDP_CONFIG config{framed ? 1 : 0, 1024, log, localPort, targetPort, {}};
    // The array starts zeroed and its last byte is never written, so a longer address is cut but
    // still terminated.
    std::strncpy(config.targetAddress, target.c_str(), sizeof config.targetAddress - 1);
    return config;
}

inline DRV_UDPC_CONFIG udpcConfig(uint16_t port, const std::string& peer, bool framed,
                                  const struct LOG_OPS* log = nullptr) {
    DRV_UDPC_CONFIG config{framed ? 1 : 0, 1024, log, port, {}};
    std::strncpy(config.peerAddress, peer.c_str(), sizeof config.peerAddress - 1);
    return config;
}

// Measures the time a call takes, in milliseconds.
class Stopwatch {
public:
    long long elapsedMs() const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_)
            .count();
    }

private:
    // Timing starts at construction, so declare the watch right before the call to be measured.
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace wltest
