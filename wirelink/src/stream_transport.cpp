#include "wirelink/src/stream_transport.h"

#include <chrono>
#include <new>
#include <thread>
#include <vector>

#include "wirelink/src/address.h"
#include "platform/result_codes.h"
#include "wirelink/src/frame_header.h"
#include "wirelink/src/read_rules.h"

namespace wirelink {

StreamTransport::StreamTransport(const DRV_TCP_CONFIG& config, Timing timing)
    : Transport(config.framed != 0, TrafficLog(config.log), timing), port_(config.port) {}

int32_t StreamTransport::open(const char* address) {
    sockaddr_in peer{};
    // The text is parsed before the socket is touched, so a bad address leaves an already open
    // connection as it was.
    if (!makeAddress(address, port_, peer)) return log_.failure(FailStep::ConnectBadAddress, platform::kInvalidParameter);
    if (const int error = socket_.open(SOCK_STREAM, 0); error != 0) return log_.failure(FailStep::ConnectSocket, error);
    // Both limits are set before connecting, because the send time-out also bounds the connect.
    int error = socket_.setTimeout(SO_SNDTIMEO, timing_.ioTimeoutMs);
    if (error == 0) error = socket_.setTimeout(SO_RCVTIMEO, timing_.ioTimeoutMs);
    if (error != 0) {
        // Closing on failure keeps a half set up socket from looking open to isOpen.
        socket_.close();
        return log_.failure(FailStep::ConnectOptions, error);
    }
    error = socket_.connect(peer);
    if (error != 0) {
        socket_.close();
        // With a send time-out set, a connect that runs out of time reports
        // "in progress"; it is a time-out.
        return log_.failure(FailStep::ConnectPeer, error == EINPROGRESS ? ETIMEDOUT : error);
    }
    return 0;
}

int32_t StreamTransport::send(std::span<const uint8_t> data) {
    if (framed_) {
        // The size travels as a signed 32-bit word, so data must not be longer than INT32_MAX
        // bytes.
        const auto header = FrameHeader{FRAME_SEND, static_cast<int32_t>(data.size()), 0}.encode();
        log_.dump(kStreamToPeer, header);
        if (const int error = sendBlock(socket_, {header}); error != 0)
            return log_.failure(FailStep::SendHeader, error);
    }
    log_.dump(kStreamToPeer, data);
    // An empty block sends nothing, so a framed send without data is just a header with length 0.
    // If this step fails, the peer has already been sent the header.
    if (const int error = sendBlock(socket_, {data}); error != 0) return log_.failure(FailStep::SendData, error);
    return 0;
}

int32_t StreamTransport::unframedRead(std::span<uint8_t> buffer, int32_t* received, FailStep step) {
    const ReadOutcome read = readStream(socket_, buffer, true, timing_.unframedLimitMs);
    if (const int error = unframedReadError(read); error != 0) return log_.failure(step, error);
    *received = static_cast<int32_t>(read.count);
    log_.dump(kStreamFromPeer, buffer.first(read.count));
    return 0;
}

int32_t StreamTransport::receive(std::span<uint8_t> buffer, int32_t* received) {
    if (!framed_) return unframedRead(buffer, received, FailStep::ReceiveUnframed);

    // The wanted size goes in the third word, not in length, since no payload follows: a 64-byte
    // buffer asks with FRAME_READ, 0, 64.
    const auto ask = FrameHeader{FRAME_READ, 0, static_cast<int32_t>(buffer.size())}.encode();
    log_.dump(kStreamToPeer, ask);
    if (const int error = sendBlock(socket_, {ask}); error != 0)
        return log_.failure(FailStep::ReceiveHeaderSend, error);

    FrameHeader::Bytes bytes{};
    const ReadOutcome read = readStream(socket_, bytes, false);
    if (const int error = streamHeaderReadError(read); error != 0)
        return log_.failure(FailStep::ReceiveHeaderRead, error);
    // Dumped before the checks so that a rejected header shows in the log too; bytes that never
    // came appear as zeros.
    log_.dump(kStreamFromPeer, bytes);
    // A header cut short by the time-out is no header.
    if (read.count < bytes.size()) return log_.failure(FailStep::ReceiveBadReply, E_DRV_BADREPLY);
    const FrameHeader reply = FrameHeader::decode(bytes);
    // The status is judged before kind and length, so the peer's own error code reaches the caller
    // even if the rest of the header would be refused.
    if (reply.status != 0) return log_.failure(FailStep::ReceiveStatus, reply.status);
    // A negative length is refused here, before it could be cast to a huge size_t or reported as a
    // count.
    if (reply.kind != FRAME_READ || reply.length < 0) return log_.failure(FailStep::ReceiveBadReply, E_DRV_BADREPLY);
    // Only a payload of exactly the asked size is read; another length
    // stays in the stream and is reported in the received count.
    if (reply.length != 0 && static_cast<size_t>(reply.length) == buffer.size()) {
        const ReadOutcome payload = readStream(socket_, buffer, false);
        if (const int error = wholeBlockReadError(payload); error != 0)
            return log_.failure(FailStep::ReceivePayload, error);
        log_.dump(kStreamFromPeer, buffer);
    }
    *received = reply.length;
    return 0;
}

int32_t StreamTransport::request(std::span<const uint8_t> data, std::span<uint8_t> reply, int32_t* received) {
    if (!framed_) {
        log_.dump(kStreamToPeer, data);
        if (const int error = sendBlock(socket_, {data}); error != 0)
            return log_.failure(FailStep::RequestSend, error);
        return unframedRead(reply, received, FailStep::RequestUnframed);
    }

    // Header and data leave as one block, so the peer gets them in one piece.
    const auto header =
        FrameHeader{FRAME_REQUEST, static_cast<int32_t>(data.size()), static_cast<int32_t>(reply.size())}.encode();
    if (log_.enabled()) {
        // The joined copy serves only the log, to show the message as one dump. If there is no
        // memory for it, the two parts are dumped separately and the request still goes out.
        try {
            std::vector<uint8_t> message(header.begin(), header.end());
            message.insert(message.end(), data.begin(), data.end());
            log_.dump(kStreamToPeer, message);
        } catch (const std::bad_alloc&) {
            log_.dump(kStreamToPeer, header);
            log_.dump(kStreamToPeer, data);
        }
    }
    if (const int error = sendBlock(socket_, {header, data}); error != 0)
        return log_.failure(FailStep::RequestSend, error);

    // A slow peer (a card erasing its flash) answers late: keep asking for
    // the header. Bytes of a header that arrives in pieces are kept.
    FrameHeader::Bytes bytes{};
    size_t have = 0;
    for (int attempt = 0; attempt < timing_.replyHeaderAttempts; ++attempt) {
        // Asks only for what is missing: after 5 header bytes and a time-out, the next attempt
        // reads the other 7.
        const ReadOutcome read = readStream(socket_, std::span(bytes).subspan(have), false);
        have += read.count;
        // A time-out counts as no error here and leads to the next attempt, while a close or
        // socket error ends the request at once.
        if (const int error = streamHeaderReadError(read); error != 0)
            return log_.failure(FailStep::RequestHeaderRead, error);
        if (have == bytes.size()) {
            // A complete header of kind 0 is not taken as the answer. It is dropped, and have goes
            // back to 0 so that the next 12 bytes are read as a fresh header and the check after
            // the loop fails if none comes.
            if (FrameHeader::decode(bytes).kind != 0) break;
            bytes = {};
            have = 0;
        }
        // No pause follows the last attempt. With the default timing a silent peer costs 600 waits
        // of 1000 ms and 599 pauses of 100 ms, about 11 minutes.
        if (attempt + 1 < timing_.replyHeaderAttempts)
            std::this_thread::sleep_for(std::chrono::milliseconds(timing_.replyHeaderPauseMs));
    }
    log_.dump(kStreamFromPeer, bytes);
    if (have < bytes.size()) return log_.failure(FailStep::RequestBadReply, E_DRV_BADREPLY);
    const FrameHeader answer = FrameHeader::decode(bytes);
    if (answer.status != 0) return log_.failure(FailStep::RequestStatus, answer.status);
    if (answer.kind != FRAME_REQUEST) return log_.failure(FailStep::RequestBadReply, E_DRV_BADREPLY);
    if (answer.length == 0) return 0;
    // Never read past the caller's buffer, whatever the peer announces.
    if (answer.length < 0 || static_cast<size_t>(answer.length) > reply.size())
        return log_.failure(FailStep::RequestBadReply, E_DRV_BADREPLY);
    // Unlike receive, a request accepts a payload shorter than the buffer: 4 bytes announced for a
    // buffer of 8 are read and reported as 4.
    const auto payload = reply.first(static_cast<size_t>(answer.length));
    const ReadOutcome read = readStream(socket_, payload, false);
    if (const int error = wholeBlockReadError(read); error != 0) return log_.failure(FailStep::RequestPayload, error);
    log_.dump(kStreamFromPeer, payload);
    *received = answer.length;
    return 0;
}

}  // namespace wirelink
