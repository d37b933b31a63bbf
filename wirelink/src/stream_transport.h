/*
 * Declares the TCP transport, whose open connects the inherited socket and whose transfers choose
 * framed or unframed handling by the flag fixed at construction.
 */
#pragma once
#include "wirelink/src/transport.h"
#include "wirelink.h"

namespace wirelink {

// TCP, unframed or framed by the 12-byte header.
class StreamTransport final : public Transport {
public:
    static Timing defaultTiming() { return Timing{}; }

    StreamTransport(const DRV_TCP_CONFIG& config, Timing timing = defaultTiming());

    int32_t open(const char* address) override;
    int32_t send(std::span<const uint8_t> data) override;
    int32_t receive(std::span<uint8_t> buffer, int32_t* received) override;
    int32_t request(std::span<const uint8_t> data, std::span<uint8_t> reply, int32_t* received) override;

private:
    // Shared by receive and request; step tells the log which of them failed.
    int32_t unframedRead(std::span<uint8_t> buffer, int32_t* received, FailStep step);
    // Kept from the configuration because open is given only the address text.
    int32_t port_;
};

}  // namespace wirelink
