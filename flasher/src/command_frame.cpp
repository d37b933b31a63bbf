/*
 * Lays out one command as bytes in a fixed buffer and judges the card's reply to it. The
 * constructor writes the head, then the data, and the checksum last, because that covers all bytes
 * before it.
 */
#include "flasher/src/command_frame.h"

#include <algorithm>
#include <cassert>

namespace flasher {

namespace {
void putLe16(uint8_t* at, uint32_t value) {
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}
void putLe32(uint8_t* at, uint32_t value) {
    putLe16(at, value);
    putLe16(at + 2, value >> 16);
}
}  // namespace

uint8_t frameChecksum(std::span<const uint8_t> bytes) {
    uint8_t sum = 0;
    for (const uint8_t byte : bytes) sum = static_cast<uint8_t>(sum + byte);
    // The operand of ~ is promoted to int, so the cast drops the high bits: a sum of 0xFE gives
    // 0x01.
    return static_cast<uint8_t>(~sum);
}

CommandFrame::CommandFrame(uint8_t sequence, uint8_t code, uint32_t first, uint32_t second,
                           std::span<const uint8_t> data) {
    assert(data.size() <= kMaxFrameData);
    // With NDEBUG the assert vanishes; this clamp still keeps the copy inside bytes_, cutting
    // longer data short.
    const size_t dataSize = std::min(data.size(), kMaxFrameData);
    size_ = kFrameOverhead + dataSize;
    uint8_t* frame = bytes_.data();
    frame[0] = 0xFF;
    frame[1] = 0xA5;
    frame[2] = sequence;
    frame[3] = 0;
    putLe16(frame + 4, static_cast<uint32_t>(size_));
    frame[6] = 0x40;
    frame[7] = code;
    putLe32(frame + 8, first);
    putLe32(frame + 12, second);
    std::copy_n(data.begin(), dataSize, frame + kFrameHead);
    frame[size_ - 1] = frameChecksum({frame, size_ - 1});
}

bool isAcknowledgement(std::span<const uint8_t> reply, uint8_t code) {
    return reply.size() >= 4 && reply[3] == code && (reply[2] & 0x01) == 0;
}

}  // namespace flasher
