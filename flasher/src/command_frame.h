#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace flasher {

// Fixed part of a command frame (lead, sequence, length, 0x40, code, two
// arguments) and the checksum that ends it.
inline constexpr size_t kFrameHead = 16;
inline constexpr size_t kFrameOverhead = kFrameHead + 1;
// Most image bytes one frame carries.
inline constexpr size_t kMaxFrameData = 768;
inline constexpr size_t kMaxFrame = kFrameOverhead + kMaxFrameData;
// Every reply of the card is this long.
inline constexpr int32_t kReplySize = 8;

// The complement of the 8-bit sum of the bytes.
uint8_t frameChecksum(std::span<const uint8_t> bytes);

// One command frame, laid out in a fixed buffer:
//   FF A5 seq 00 | length (LE16, checksum included) | 40 code |
//   first (LE32) | second (LE32) | data | checksum
class CommandFrame {
public:
    // data holds at most kMaxFrameData bytes (the caller's blocks never do more).
    CommandFrame(uint8_t sequence, uint8_t code, uint32_t first, uint32_t second, std::span<const uint8_t> data = {});

    std::span<const uint8_t> bytes() const { return {bytes_.data(), size_}; }
    uint8_t code() const { return bytes_[7]; }

private:
    std::array<uint8_t, kMaxFrame> bytes_{};
    size_t size_ = 0;
};

// Whether a reply acknowledges the command: byte 3 echoes the code and bit 0
// of byte 2 (the failure flag) is clear. A reply too short to hold both
// bytes is no acknowledgement.
bool isAcknowledgement(std::span<const uint8_t> reply, uint8_t code);

}  // namespace flasher
