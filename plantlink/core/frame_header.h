// The 16-byte frame header that starts every request and reply:
//   0  sync word 0xA55AA55A (bytes 5A A5 5A A5)
//   4  total frame length, header included
//   8  command (a reply carries the request's code + 64)
//   9  flag 1, 10 flag 2 (more-data flag of history replies), 11 result
//   12 CRC-32 of bytes 0-11
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "plantlink/core/byte_buffer.h"

namespace plantlink {

inline constexpr uint32_t kSyncWord = 0xA55AA55Au;
inline constexpr size_t kHeaderSize = 16;
inline constexpr uint32_t kMaxFrameLength = 0x400080u;
inline constexpr size_t kMaxPayload = kMaxFrameLength - kHeaderSize;
inline constexpr uint8_t kReplyOffset = 64;

struct FrameHeader {
    uint32_t length = kHeaderSize;
    uint8_t command = 0;
    uint8_t flag1 = 0;
    uint8_t flag2 = 0;
    uint8_t result = 0;
};

// Writes the 16 header bytes, checksum included.
void encodeHeader(const FrameHeader& header, uint8_t* out);

// The header at the start of bytes when its sync word and CRC are right and
// its length lies between 16 and kMaxFrameLength; otherwise nullopt.
std::optional<FrameHeader> decodeHeader(std::span<const uint8_t> bytes);

// decodeHeader for 16 bytes whose first four are known to be the sync word,
// decoding into out; false (out untouched) when the CRC or length fails.
bool decodeHeaderBehindSync(const uint8_t* bytes, FrameHeader& out);

// True when the first 16 bytes carry the sync word and a matching CRC
// (nothing else is checked).
bool headerChecksumValid(std::span<const uint8_t> bytes);

// Fills out with a complete frame: header and payload. False (out left
// empty) when the payload exceeds kMaxPayload or the buffer cannot grow.
bool buildFrame(CByteBuffer& out, uint8_t command, std::span<const uint8_t> payload, uint8_t flag1 = 0,
                uint8_t flag2 = 0, uint8_t result = 0);

// Views on a complete frame.
inline uint8_t frameCommand(std::span<const uint8_t> frame) { return frame.size() > 8 ? frame[8] : 0; }
inline uint8_t frameFlag2(std::span<const uint8_t> frame) { return frame.size() > 10 ? frame[10] : 0; }
inline uint8_t frameResult(std::span<const uint8_t> frame) { return frame.size() > 11 ? frame[11] : 0; }
inline std::span<const uint8_t> framePayload(std::span<const uint8_t> frame) {
    return frame.size() > kHeaderSize ? frame.subspan(kHeaderSize) : std::span<const uint8_t>{};
}

}  // namespace plantlink
