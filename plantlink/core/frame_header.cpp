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

bool decodeHeaderBehindSync(const uint8_t* bytes, FrameHeader& out) {
    const uint32_t length = loadLe<uint32_t>(bytes + 4);
    // A length below the header's own size cannot describe a frame: such a
    // header is treated like a corrupt one.
    if (length < kHeaderSize || length > kMaxFrameLength) return false;
    if (headerChecksumBehindSync(bytes) != loadLe<uint32_t>(bytes + 12)) return false;
    out.length = length;
    out.command = bytes[8];
    out.flag1 = bytes[9];
    out.flag2 = bytes[10];
    out.result = bytes[11];
    return true;
}

std::optional<FrameHeader> decodeHeader(std::span<const uint8_t> bytes) {
    if (bytes.size() < kHeaderSize || loadLe<uint32_t>(bytes.data()) != kSyncWord) return std::nullopt;
    FrameHeader h;
    if (!decodeHeaderBehindSync(bytes.data(), h)) return std::nullopt;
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
