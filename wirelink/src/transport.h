#pragma once
#include <cstdint>
#include <span>

#include "wirelink/src/socket.h"
#include "wirelink/src/traffic_log.h"

namespace wirelink {

// Time limits of a transport. The defaults of each transport are fixed by
// its type; tests pass shorter ones to reach the slow paths quickly.
struct Timing {
    int ioTimeoutMs = 1000;          // socket receive (and stream send) time-out
    int replyHeaderAttempts = 600;   // stream: attempts to read a framed request's reply header
    int replyHeaderPauseMs = 100;    // stream: pause between two of those attempts
    int framedConnectPauseMs = 100;  // pause after a framed connect
    // stream: an unframed reply that has not ended (buffer full or a receive
    // time-out of silence) this long after it began fails with ETIMEDOUT, so
    // a peer that trickles bytes cannot hold a request for hours
    int unframedLimitMs = 10000;
};

// Hex dump titles.
inline constexpr const char* kStreamToPeer = "IN DATA: ";
inline constexpr const char* kStreamFromPeer = "OUT DATA: ";
inline constexpr const char* kDatagramToPeer = "IN DATA: \r\n";
inline constexpr const char* kDatagramFromPeer = "OUT DATA: \r\n";

// One transport's socket and transfers. Every failure is logged before it
// is returned. Arguments are checked by the caller (Connection).
class Transport {
public:
    Transport(bool framed, TrafficLog log, Timing timing) : framed_(framed), log_(log), timing_(timing) {}
    virtual ~Transport() = default;
    Transport(const Transport&) = delete;
    Transport& operator=(const Transport&) = delete;

    // Creates and sets up the socket for the address given to connect
    // (not null), replacing any open one. 0 or the logged error.
    virtual int32_t open(const char* address) = 0;
    void close() { socket_.close(); }

    virtual int32_t send(std::span<const uint8_t> data) = 0;
    virtual int32_t receive(std::span<uint8_t> buffer, int32_t* received) = 0;
    virtual int32_t request(std::span<const uint8_t> data, std::span<uint8_t> reply, int32_t* received) = 0;

    bool framed() const { return framed_; }
    const TrafficLog& log() const { return log_; }
    const Timing& timing() const { return timing_; }

protected:
    Socket socket_;
    const bool framed_;
    const TrafficLog log_;
    const Timing timing_;
};

}  // namespace wirelink
