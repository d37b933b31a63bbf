#pragma once
#include <netinet/in.h>

#include <string>

#include "wirelink/src/frame_header.h"
#include "wirelink/src/transport.h"
#include "wirelink.h"

namespace wirelink {

// The transfers shared by the two UDP transports: in framed mode the header
// and the payload travel as two datagrams, the header first; a reply header
// gets one receive time-out to arrive.
class DatagramTransportBase : public Transport {
public:
    using Transport::Transport;

    int32_t send(std::span<const uint8_t> data) override;
    int32_t receive(std::span<uint8_t> buffer, int32_t* received) override;
    int32_t request(std::span<const uint8_t> data, std::span<uint8_t> reply, int32_t* received) override;

protected:
    // Sends one block as one datagram; 0 or the errno value.
    virtual int sendDatagram(std::span<const uint8_t> block) = 0;
    // Gathers datagrams into the buffer (Algorithm of the transport).
    virtual ReadOutcome readDatagrams(std::span<uint8_t> buffer, bool unframed) = 0;

private:
    int32_t sendFramed(const FrameHeader::Bytes& header, std::span<const uint8_t> data, FailStep step);
    int32_t readReplyHeader(FrameHeader& header, FailStep readStep);
};

// UDP bound to the connect address and the local port; every datagram goes
// to the configured target (broadcast allowed); replies from any sender.
class DatagramTransport final : public DatagramTransportBase {
public:
    static Timing defaultTiming() { return Timing{300, 1, 0, 100}; }

    DatagramTransport(const DRV_UDP_CONFIG& config, Timing timing = defaultTiming());

    int32_t open(const char* address) override;

    // The address of the sender of the last datagram received.
    const sockaddr_in& lastSender() const { return lastSender_; }

private:
    int sendDatagram(std::span<const uint8_t> block) override;
    ReadOutcome readDatagrams(std::span<uint8_t> buffer, bool unframed) override;

    int32_t localPort_;
    int32_t targetPort_;
    std::string targetAddress_;
    sockaddr_in bindAddress_{};
    sockaddr_in target_{};
    sockaddr_in lastSender_{};
};

// UDP bound to the connect address and the port, connected to the one peer
// at the same port. Input waiting before a send is stale and dropped.
class ConnectedDatagramTransport final : public DatagramTransportBase {
public:
    static Timing defaultTiming() { return Timing{1000, 1, 0, 100}; }

    ConnectedDatagramTransport(const DRV_UDPC_CONFIG& config, Timing timing = defaultTiming());

    int32_t open(const char* address) override;

private:
    int sendDatagram(std::span<const uint8_t> block) override;
    ReadOutcome readDatagrams(std::span<uint8_t> buffer, bool unframed) override;

    int32_t port_;
    std::string peerAddress_;
};

}  // namespace wirelink
