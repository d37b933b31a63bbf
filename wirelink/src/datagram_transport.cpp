/*
 * Carries send, receive and request over UDP, unframed or framed, for two transports that differ
 * in how they reach the peer. The shared base code logs each block, hands it to sendDatagram,
 * collects answers through readDatagrams and checks reply headers; each transport supplies those
 * two calls and its own open. open has to succeed before any traffic, because it creates and binds
 * the socket the others use. A framed message travels as two datagrams, header then payload, and
 * replies are read in the same order. The received count is written only once an operation has
 * succeeded.
 */
#include "wirelink/src/datagram_transport.h"

#include "wirelink/src/address.h"
#include "platform/result_codes.h"
#include "wirelink/src/read_rules.h"

namespace wirelink {

namespace {
// Unframed datagram reads pause briefly after each datagram, so a peer's
// burst is gathered into one reply.
constexpr uint32_t kUnframedPauseMs = 1;
}  // namespace

// A failed header stops the payload from being sent. Both failures are logged under the caller's
// step, while send gives header and data a step each.
int32_t DatagramTransportBase::sendFramed(const FrameHeader::Bytes& header, std::span<const uint8_t> data,
                                          FailStep step) {
    log_.dump(kDatagramToPeer, header);
    if (const int error = sendDatagram(header); error != 0) return log_.failure(step, error);
    log_.dump(kDatagramToPeer, data);
    if (const int error = sendDatagram(data); error != 0) return log_.failure(step, error);
    return 0;
}

// No reply is awaited, so 0 means the socket took the datagrams, not that the peer received them.
int32_t DatagramTransportBase::send(std::span<const uint8_t> data) {
    if (framed_) {
        const auto header = FrameHeader{FRAME_SEND, static_cast<int32_t>(data.size()), 0}.encode();
        log_.dump(kDatagramToPeer, header);
        if (const int error = sendDatagram(header); error != 0) return log_.failure(FailStep::SendHeader, error);
    }
    log_.dump(kDatagramToPeer, data);
    if (const int error = sendDatagram(data); error != 0) return log_.failure(FailStep::SendData, error);
    return 0;
}

// The buffer has room for the 12 header bytes only, and a datagram is cut at the space left. The
// peer therefore has to send the payload in a datagram of its own; bytes behind the header in the
// same one would be lost. On failure the caller's header stays as it was.
int32_t DatagramTransportBase::readReplyHeader(FrameHeader& header, FailStep readStep) {
    FrameHeader::Bytes bytes{};
    const ReadOutcome read = readDatagrams(bytes, false);
    // One attempt: a header that does not arrive in time is a failure.
    if (const int error = wholeBlockReadError(read); error != 0) return log_.failure(readStep, error);
    log_.dump(kDatagramFromPeer, bytes);
    header = FrameHeader::decode(bytes);
    return 0;
}

int32_t DatagramTransportBase::receive(std::span<uint8_t> buffer, int32_t* received) {
    if (!framed_) {
        const ReadOutcome read = readDatagrams(buffer, true);
        if (const int error = unframedReadError(read); error != 0)
            return log_.failure(FailStep::ReceiveUnframed, error);
        *received = static_cast<int32_t>(read.count);
        log_.dump(kDatagramFromPeer, buffer.first(read.count));
        return 0;
    }
    // The wanted size travels in the status word and the length is 0, as no payload follows: a
    // 100-byte buffer asks with {6, 0, 100}.
    const auto ask = FrameHeader{FRAME_READ, 0, static_cast<int32_t>(buffer.size())}.encode();
    log_.dump(kDatagramToPeer, ask);
    if (const int error = sendDatagram(ask); error != 0) return log_.failure(FailStep::ReceiveHeaderSend, error);
    FrameHeader reply;
    if (const int32_t error = readReplyHeader(reply, FailStep::ReceiveHeaderRead); error != 0) return error;
    // Status is checked before kind and length, so the peer's own error code reaches the caller
    // even when the rest of the header would be refused.
    if (reply.status != 0) return log_.failure(FailStep::ReceiveStatus, reply.status);
    if (reply.kind != FRAME_READ || reply.length < 0) return log_.failure(FailStep::ReceiveBadReply, E_DRV_BADREPLY);
    // With a 100-byte buffer, a reply length of 100 reads the payload. A length of 40 reads
    // nothing, yet the call returns 0 with received set to 40, so callers must compare it with
    // their size before using the buffer.
    if (reply.length != 0 && static_cast<size_t>(reply.length) == buffer.size()) {
        const ReadOutcome payload = readDatagrams(buffer, false);
        if (const int error = wholeBlockReadError(payload); error != 0)
            return log_.failure(FailStep::ReceivePayload, error);
        log_.dump(kDatagramFromPeer, buffer);
    }
    *received = reply.length;
    return 0;
}

int32_t DatagramTransportBase::request(std::span<const uint8_t> data, std::span<uint8_t> reply, int32_t* received) {
    if (!framed_) {
        log_.dump(kDatagramToPeer, data);
        if (const int error = sendDatagram(data); error != 0) return log_.failure(FailStep::RequestSend, error);
        const ReadOutcome read = readDatagrams(reply, true);
        if (const int error = unframedReadError(read); error != 0)
            return log_.failure(FailStep::RequestUnframed, error);
        *received = static_cast<int32_t>(read.count);
        log_.dump(kDatagramFromPeer, reply.first(read.count));
        return 0;
    }
    // Sending 20 bytes and expecting 50 back gives the header {4, 20, 50}.
    const auto header =
        FrameHeader{FRAME_REQUEST, static_cast<int32_t>(data.size()), static_cast<int32_t>(reply.size())}.encode();
    if (const int32_t error = sendFramed(header, data, FailStep::RequestSend); error != 0) return error;
    FrameHeader answer;
    if (const int32_t error = readReplyHeader(answer, FailStep::RequestHeaderRead); error != 0) return error;
    // After a zero status the length must equal the reply size and not be 0, so a framed request
    // with an empty reply buffer ends in E_DRV_BADREPLY even if the peer answers with length 0.
    if (answer.status != 0) return log_.failure(FailStep::RequestStatus, answer.status);
    // Only a reply of exactly the reply size is accepted.
    if (answer.kind != FRAME_REQUEST || answer.length == 0 || answer.length < 0 ||
        static_cast<size_t>(answer.length) != reply.size())
        return log_.failure(FailStep::RequestBadReply, E_DRV_BADREPLY);
    const ReadOutcome read = readDatagrams(reply, false);
    if (const int error = wholeBlockReadError(read); error != 0) return log_.failure(FailStep::RequestPayload, error);
    log_.dump(kDatagramFromPeer, reply);
    *received = static_cast<int32_t>(read.count);
    return 0;
}

DatagramTransport::DatagramTransport(const DRV_UDP_CONFIG& config, Timing timing)
    : DatagramTransportBase(config.framed != 0, TrafficLog(config.log), timing),
      localPort_(config.localPort),
      targetPort_(config.targetPort),
      targetAddress_(addressField(config.targetAddress, sizeof config.targetAddress)) {}

int32_t DatagramTransport::open(const char* address) {
    // Both addresses are checked before a socket exists, so this failure has nothing to close.
    if (!makeAddress(address, localPort_, bindAddress_) ||
        !makeAddress(targetAddress_.c_str(), targetPort_, target_))
        return log_.failure(FailStep::ConnectBadAddress, platform::kInvalidParameter);
    if (const int error = socket_.open(SOCK_DGRAM, 0); error != 0) return log_.failure(FailStep::ConnectSocket, error);
    // The system refuses sends to a broadcast address unless this option is on; any non-zero value
    // turns it on.
    int error = socket_.setInt(SOL_SOCKET, SO_BROADCAST, -1);
    // Reads end by this time-out; without it, a silent peer would block them forever.
    if (error == 0) error = socket_.setTimeout(SO_RCVTIMEO, timing_.ioTimeoutMs);
    if (error != 0) {
        socket_.close();
        return log_.failure(FailStep::ConnectOptions, error);
    }
    // Larger buffers are a wish, not a need.
    (void)socket_.setInt(SOL_SOCKET, SO_RCVBUF, 32768);
    (void)socket_.setInt(SOL_SOCKET, SO_SNDBUF, 32768);
    // Binding fixes the port on which the peer's answers arrive. As with the options, a failure
    // closes the socket, so a failed open leaves none behind.
    if (const int bindError = socket_.bind(bindAddress_); bindError != 0) {
        socket_.close();
        return log_.failure(FailStep::ConnectBind, bindError);
    }
    return 0;
}

// The socket is not connected, so every send has to name the target.
int DatagramTransport::sendDatagram(std::span<const uint8_t> block) { return sendBlock(socket_, {block}, &target_); }

ReadOutcome DatagramTransport::readDatagrams(std::span<uint8_t> buffer, bool unframed) {
    return wirelink::readDatagrams(socket_, buffer, &lastSender_, unframed ? kUnframedPauseMs : 0,
                                   timing_.ioTimeoutMs);
}

ConnectedDatagramTransport::ConnectedDatagramTransport(const DRV_UDPC_CONFIG& config, Timing timing)
    : DatagramTransportBase(config.framed != 0, TrafficLog(config.log), timing),
      port_(config.port),
      peerAddress_(addressField(config.peerAddress, sizeof config.peerAddress)) {}

int32_t ConnectedDatagramTransport::open(const char* address) {
    sockaddr_in local{};
    sockaddr_in peer{};
    // One port number serves both ends: it is bound locally and is also the peer's.
    if (!makeAddress(address, port_, local) || !makeAddress(peerAddress_.c_str(), port_, peer))
        return log_.failure(FailStep::ConnectBadAddress, platform::kInvalidParameter);
    if (const int error = socket_.open(SOCK_DGRAM, IPPROTO_UDP); error != 0)
        return log_.failure(FailStep::ConnectSocket, error);
    // Socket-level option 10 set to 0. On Linux it is SO_OOBINLINE, which is
    // meaningless for UDP and already off: setting it only proves the socket
    // accepts socket-level options, as the transport always has.
    int error = socket_.setInt(SOL_SOCKET, 10, 0);
    if (error == 0) error = socket_.setTimeout(SO_RCVTIMEO, timing_.ioTimeoutMs);
    if (error != 0) {
        socket_.close();
        return log_.failure(FailStep::ConnectOptions, error);
    }
    // Bind has to come before connect, which would otherwise pick a local port itself and make a
    // later bind fail.
    if (error = socket_.bind(local); error != 0) {
        socket_.close();
        return log_.failure(FailStep::ConnectBind, error);
    }
    // Connecting a UDP socket sends nothing. It fixes the destination, so sends need no address,
    // and the kernel then delivers only datagrams from that peer's address and port.
    if (error = socket_.connect(peer); error != 0) {
        socket_.close();
        return log_.failure(FailStep::ConnectPeer, error);
    }
    return 0;
}

// A framed message passes here twice, so input that arrives between its header and its payload is
// dropped as well.
int ConnectedDatagramTransport::sendDatagram(std::span<const uint8_t> block) {
    // What arrived before this send answers nothing we asked: drop it.
    discardWaitingInput(socket_, timing_.ioTimeoutMs);
    return sendBlock(socket_, {block});
}

ReadOutcome ConnectedDatagramTransport::readDatagrams(std::span<uint8_t> buffer, bool unframed) {
    // Unframed reads keep whole datagrams (up to the space left) rather than
    // the first byte of each, so nothing the peer sent is silently cut.
    return wirelink::readDatagrams(socket_, buffer, nullptr, unframed ? kUnframedPauseMs : 0, timing_.ioTimeoutMs);
}

}  // namespace wirelink
