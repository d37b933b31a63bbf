/*
 * Turns header fields into the 16 wire bytes and back, and puts whole frames together. Decoding
 * checks size, sync word and checksum before it trusts the length field. It does not compare that
 * length with the bytes at hand, so the caller must see to it that the whole frame has arrived.
 */
#include "plantlink/core/frame_header.h"

#include "plantlink/core/crc32.h"
#include "plantlink/core/wire.h"

namespace plantlink {

void encodeHeader(const FrameHeader& header, uint8_t* out) {
    storeLe<uint32_t>(out, kSyncWord);
    storeLe<uint32_t>(out + 4, header.length);
    out[8] = header.command;
    out[9] = header.flag1;
    out[10] = header.flag2;
    out[11] = header.result;
    // Must come last, as the sum covers the 12 bytes written above.
    storeLe<uint32_t>(out + 12, headerChecksum(out));
}

bool headerChecksumValid(std::span<const uint8_t> bytes) {
    // Guards the fixed offsets read below and in decodeHeader().
    if (bytes.size() < kHeaderSize) return false;
    if (loadLe<uint32_t>(bytes.data()) != kSyncWord) return false;
    return headerChecksum(bytes.data()) == loadLe<uint32_t>(bytes.data() + 12);
}

std::optional<FrameHeader> decodeHeader(std::span<const uint8_t> bytes) {
    if (!headerChecksumValid(bytes)) return std::nullopt;
    FrameHeader h;
    h.length = loadLe<uint32_t>(bytes.data() + 4);
    // A length below the header's own size cannot describe a frame: such a
    // header is treated like a corrupt one.
    if (h.length < kHeaderSize || h.length > kMaxFrameLength) return std::nullopt;
    h.command = bytes[8];
    h.flag1 = bytes[9];
    h.flag2 = bytes[10];
    h.result = bytes[11];
    return h;
}

bool buildFrame(CByteBuffer& out, uint8_t command, std::span<const uint8_t> payload, uint8_t flag1, uint8_t flag2,
                uint8_t result) {
    // Emptied first, so payload must not be a view into out.
    out.clear();
    if (payload.size() > kMaxPayload) return false;
    FrameHeader h;
    h.length = static_cast<uint32_t>(kHeaderSize + payload.size());
    h.command = command;
    h.flag1 = flag1;
    h.flag2 = flag2;
    h.result = result;
    uint8_t head[kHeaderSize];
    encodeHeader(h, head);
    if (!out.append(head, sizeof head) || !out.append(payload)) {
        out.clear();
        return false;
    }
    return true;
}

}  // namespace plantlink
