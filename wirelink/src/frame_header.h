/*
 * Turns the three header words into 12 bytes and back with shifts, so that decode undoes encode.
 */
#pragma once
#include <array>
#include <cstdint>
#include <span>

#include "wirelink.h"

namespace wirelink {

// The 12-byte frame header: kind, length, status as little-endian signed
// 32-bit words, whatever the byte order of the machine.
struct FrameHeader {
    int32_t kind = 0;
    int32_t length = 0;
    // In a read or request header sent to the peer this word carries the wanted reply size; in a
    // reply a nonzero value is the peer's error code.
    int32_t status = 0;

    using Bytes = std::array<uint8_t, DRV_FRAME_HEADER_SIZE>;

    Bytes encode() const {
        Bytes bytes{};
        putWord(bytes, 0, kind);
        putWord(bytes, 4, length);
        putWord(bytes, 8, status);
        return bytes;
    }

    static FrameHeader decode(std::span<const uint8_t, DRV_FRAME_HEADER_SIZE> bytes) {
        return {word(bytes, 0), word(bytes, 4), word(bytes, 8)};
    }

private:
    static void putWord(Bytes& bytes, size_t at, int32_t value) {
        const auto v = static_cast<uint32_t>(value);
        // The lowest byte goes first: 300 (0x12C) becomes 2C 01 00 00, and -1 becomes four FF
        // bytes.
        for (size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(v >> (8 * i));
    }
    static int32_t word(std::span<const uint8_t, DRV_FRAME_HEADER_SIZE> bytes, size_t at) {
        uint32_t v = 0;
        // Each byte is widened to unsigned before the shift, so a top byte of 0x80 or more does
        // not shift into the sign bit of an int.
        for (size_t i = 0; i < 4; ++i) v |= static_cast<uint32_t>(bytes[at + i]) << (8 * i);
        return static_cast<int32_t>(v);
    }
};

}  // namespace wirelink
