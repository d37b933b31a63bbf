#include "tools/cardsim/src/firmware_side.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace cardsim {

namespace {

using Read = ClientConnection::Read;

// Reads until `buffer` holds `size` bytes. The first byte of a frame may be
// waited for without limit; the rest must follow within the frame time-out.
bool fill(ClientConnection& connection, std::string& buffer, size_t size, TrafficLog& log, const std::string& prefix) {
    while (buffer.size() < size) {
        // Judged anew on each pass: true only while nothing of the frame has arrived. When serve
        // calls again for the payload, the buffer already holds the header, so that call runs on
        // the short frame time-out from its start.
        const bool idle = buffer.empty();
        const Read read = connection.readSome(buffer, idle ? connection.idleTimeoutMs() : FirmwareSide::kFrameTimeoutMs,
                                              size - buffer.size());
        if (read == Read::Data) continue;
        // A peer that closes between frames falls through all three branches and ends the
        // connection without a log line, as that is the normal end.
        if (read == Read::Timeout && idle)
            log.write(prefix + "closed: silent for " + std::to_string(connection.idleTimeoutMs() / 1000) + " s");
        else if (read == Read::Timeout)
            log.write(prefix + "incomplete frame: " + std::to_string(buffer.size()) + " of " + std::to_string(size) +
                      " bytes within " + std::to_string(FirmwareSide::kFrameTimeoutMs) + " ms; closing");
        else if (read == Read::Closed && !idle)
            log.write(prefix + "peer closed after " + std::to_string(buffer.size()) + " of " + std::to_string(size) +
                      " bytes of a frame");
        return false;
    }
    return true;
}

// All bytes of short frames; the head and the checksum of long ones.
std::string wireText(std::string_view bytes) {
    // Frames of up to 64 bytes are shown whole. Longer ones keep both headers and the last byte,
    // so a long write does not flood the log.
    constexpr size_t kWhole = 64, kHead = kTransportHeaderSize + kCommandHead;
    if (bytes.size() <= kWhole) return hexBytes(bytes);
    return hexBytes(bytes.substr(0, kHead)) + " .. " + hexBytes(bytes.substr(bytes.size() - 1)) + " (" +
           std::to_string(bytes.size()) + " bytes)";
}

std::string hex32(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", value);
    return text;
}

std::string describeFrame(const CommandFrame& frame) {
    std::string text = commandName(frame.code) + " seq " + std::to_string(frame.sequence);
    switch (frame.code) {
    case command::kEnboot: return text + " value " + hex32(frame.first) + " arg " + std::to_string(frame.second);
    // The first four data bytes hold the CRC, lowest byte first, so the loop runs from index 3
    // down: CD AB 34 12 gives 0x1234ABCD. The cast to uint8_t stops a byte of 0x80 or more from
    // being sign-extended over the higher bits. The data must hold at least four bytes.
    case command::kBegin: {
        uint32_t crc = 0;
        for (int i = 3; i >= 0; --i) crc = crc << 8 | static_cast<uint8_t>(frame.data[static_cast<size_t>(i)]);
        return text + " address " + hex32(frame.first) + " length " + std::to_string(frame.second) + " crc32 " + hex32(crc);
    }
    default: return text + " address " + hex32(frame.first) + " length " + std::to_string(frame.second);
    }
}

}  // namespace

std::string describeImage(const StoredImage& image) {
    std::string text = image.region + " image " + (image.complete ? "complete" : "incomplete") + ": address " +
                       hex32(image.address) + " length " + std::to_string(image.length) + " crc32 " + hex32(image.crc);
    // The verdict appears only for a complete image with an announced CRC; an incomplete one would
    // differ merely because bytes are still to come.
    if (image.complete && image.announcedCrc)
        text += image.crcMatches() ? " matches the announced one" : " does NOT match the announced " + hex32(*image.announcedCrc);
    return text;
}

// Any region other than "main" goes to the NAND path. An empty result means either no file
// configured or a failure; only *error tells them apart, so the caller must pass it in empty.
std::string ImageFiles::write(const StoredImage& image, std::string* error) const {
    const std::string& path = image.region == "main" ? mainPath_ : nandPath_;
    if (path.empty()) return {};
    const std::string temporary = path + ".new";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file.write(image.bytes.data(), static_cast<std::streamsize>(image.bytes.size()));
        if (!file) {
            if (error) *error = "cannot write " + temporary + ": " + std::strerror(errno);
            return {};
        }
    }
    // The temporary name differs only by its suffix, so both names lie in the same directory and
    // the rename can replace an older image in one step.
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        if (error) *error = "cannot rename " + temporary + " to " + path + ": " + std::strerror(errno);
        return {};
    }
    return path;
}

void FirmwareSide::serve(ClientConnection& connection) {
    // Created afresh per connection, so a client that reconnects starts with no sequence number
    // due and all frame counts at zero.
    Session session;
    session.prefix = "firmware client " + std::to_string(connection.number()) + " ";
    std::string buffer;
    while (true) {
        if (!fill(connection, buffer, kTransportHeaderSize, log_, session.prefix)) return;
        const TransportHeader header = decodeTransportHeader(buffer);
        if (header.kind != kRequestKind) {
            log_.write(session.prefix + "wire " + hexBytes(buffer) + " -> frame kind " + std::to_string(header.kind) +
                       " is not a request (4); closing");
            return;
        }
        // The length is signed on the wire. A negative one must be refused before the cast to
        // size_t below, where -1 would turn into a huge size to wait for.
        if (header.length < 0 || header.length > kMaxPayload) {
            log_.write(session.prefix + "wire " + hexBytes(buffer) + " -> request of " + std::to_string(header.length) +
                       " bytes (at most " + std::to_string(kMaxPayload) + "); closing");
            return;
        }
        const size_t total = kTransportHeaderSize + static_cast<size_t>(header.length);
        if (!fill(connection, buffer, total, log_, session.prefix)) return;
        log_.write(session.prefix + "wire " + wireText(std::string_view(buffer).substr(0, total)));
        // The view passed on points into the buffer, so handle must be finished with it before the
        // erase below.
        const Next next = handle(connection, session, header, std::string_view(buffer).substr(kTransportHeaderSize, total - kTransportHeaderSize));
        // Removes exactly one frame. With the buffer empty again, the next fill waits with the
        // idle time-out instead of the frame time-out.
        buffer.erase(0, total);
        if (next == Next::Close) return;
    }
}

// Starts from the assumption of a refusal and lets each later stage override echo, failed, refusal
// and outcome. A frame that fails its check still gets a failure reply, but it is not counted,
// does not touch the expected sequence and never reaches the card.
FirmwareSide::Next FirmwareSide::handle(ClientConnection& connection, Session& session, const TransportHeader& header,
                                        std::string_view bytes) {
    FrameCheck check = checkCommandFrame(bytes);
    // In a request, the header's status field gives the reply size the client accepts. Resetting
    // the frame here sends the request down the same path as a malformed one.
    if (check.frame && header.status < static_cast<int32_t>(kReplyBytes)) {
        check.frame.reset();
        check.refusal = Refusal::Framing;
        check.problem = "reply size " + std::to_string(header.status) + " cannot take the 8-byte reply";
    }
    uint8_t echo = check.code;
    bool failed = true;
    Refusal refusal = check.refusal;
    std::string what = check.frame ? describeFrame(*check.frame) : commandName(check.code) + " seq " + std::to_string(check.sequence);
    std::string outcome = "refused: " + check.problem;
    std::optional<StoredImage> completed;
    uint32_t delayMs = 0;
    // Read once, so that a mode switched while this frame is in work cannot apply to half of it.
    const FaultSetting mode = mode_.get();

    if (check.frame) {
        const CommandFrame& frame = *check.frame;
        // Cleared before counting, so KX_BEGIN itself always gets index 0 and "write:3" hits the
        // fourth KX_WRITE after it. Frames refused later, for instance for their sequence, have
        // been counted too.
        if (frame.code == command::kBegin) session.counts.clear();
        const uint32_t index = session.counts[frame.code]++;
        const auto at = [&](const char* fault) {
            return std::string(" (fault: ") + fault + " at " + std::string(commandWord(frame.code)) + ":" +
                   std::to_string(index) + ")";
        };

        if (mode.mode == FaultMode::Close) {
            log_.write(session.prefix + what + " -> closed the connection (fault: close)");
            return Next::Close;
        }
        if (FirmwareFaults::any(faults_.drop, frame.code, index)) {
            log_.write(session.prefix + what + " -> dropped the connection" + at("drop"));
            return Next::Close;
        }
        // Both kinds of slowness add up: a slow point of 1500 ms together with a slow mode of 500
        // ms delays the reply by 2000 ms.
        if (FirmwareFaults::any(faults_.slow, frame.code, index)) delayMs += faults_.slowMs;
        if (mode.mode == FaultMode::Slow) delayMs += mode.slowMs;

        // KX_BEGIN must carry 0 whatever came before. Any other command may open a connection with
        // any number, which then becomes the one due.
        const bool sequenceOk = frame.code == command::kBegin ? frame.sequence == 0
                                : !session.expectedSequence || *session.expectedSequence == frame.sequence;
        // The expected number stays as it was, so the client can still go on with the right one.
        // Reading it here is valid because a command other than KX_BEGIN fails the test only when
        // a number is set.
        if (!sequenceOk) {
            refusal = Refusal::Sequence;
            outcome = "refused: sequence " + std::to_string(frame.sequence) + " where " +
                      std::to_string(frame.code == command::kBegin ? 0 : *session.expectedSequence) + " was due";
        } else if (FirmwareFaults::any(faults_.refuse, frame.code, index)) {
            // Records the number without advancing it, even for KX_WRITE, so a client may repeat
            // the refused frame under the same number.
            session.expectedSequence = frame.sequence;
            refusal = Refusal::Fault;
            outcome = "refused" + at("refuse");
        } else if (FirmwareFaults::any(faults_.wrongCode, frame.code, index)) {
            session.expectedSequence = frame.sequence;
            // The success flag stays set, so the echoed code is the only sign of trouble the
            // client can notice. The cast wraps 0xFF to 0x00.
            echo = static_cast<uint8_t>(frame.code + 1);
            failed = false;
            refusal = Refusal::Fault;
            char text[48];
            std::snprintf(text, sizeof text, "wrong code 0x%02X echoed", echo);
            outcome = text + at("wrong-code");
        } else {
            session.expectedSequence = frame.sequence;
            FirmwareCard::Outcome result = card_.apply(frame);
            failed = !result.acknowledged;
            refusal = result.refusal;
            outcome = result.acknowledged ? "ack" : "refused: " + result.note;
            if (result.acknowledged && !result.note.empty()) outcome += " (" + result.note + ")";
            // Only an acknowledged write moves the number on; a refused one is due again under its
            // old number. The cast wraps, so 255 is followed by 0.
            if (result.acknowledged && frame.code == command::kWrite)
                session.expectedSequence = static_cast<uint8_t>(frame.sequence + 1);
            completed = std::move(result.completed);
        }
    }

    // The card has already applied the frame at this point. A client that gives up waiting and
    // sends it again meets the changed card state and, after a write, an advanced sequence number.
    if (delayMs > 0) {
        if (!connection.pause(delayMs)) return Next::Close;
        outcome += " after " + std::to_string(delayMs) + " ms (fault: slow)";
    }
    // Logged (and the image written) before the reply leaves, so that whoever
    // got the reply finds both.
    const bool silent = mode.mode == FaultMode::Silent;
    log_.write(session.prefix + what + " -> " + outcome + (silent ? "; not answered (fault: silent)" : ""));
    if (completed) reportImage(session, *completed);
    // The connection stays open, and the sequence and counts keep the effect of the unanswered
    // frame.
    if (silent) return Next::Continue;
    // The reply repeats the sequence number the request carried, not the one that was due, even
    // when it was refused for that number.
    const std::string reply = encodeTransportHeader({kRequestKind, static_cast<int32_t>(kReplyBytes), 0}) +
                              buildReply(echo, check.sequence, failed, refusal);
    if (!connection.writeAll(reply)) {
        log_.write(session.prefix + "reply not sent (peer gone)");
        return Next::Close;
    }
    return Next::Continue;
}

// A file that cannot be written shows up only in the log; the reply to the client has been decided
// before and does not change.
void FirmwareSide::reportImage(const Session& session, const StoredImage& image) {
    std::string error;
    const std::string path = files_.write(image, &error);
    std::string line = session.prefix + describeImage(image);
    if (!path.empty()) line += "; written to " + path;
    if (!error.empty()) line += "; " + error;
    log_.write(line);
}

}  // namespace cardsim
