// The compressed block of large payloads: an int32 holding the uncompressed
// length, then LZO1X-1 data (liblzo2, format of LZO 2.06).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "plantlink/core/byte_buffer.h"

namespace plantlink {

// Output bound of the compressor for n input bytes.
inline constexpr size_t lzoOutputBound(size_t n) { return n + n / 16 + 71; }

// Largest uncompressed length a received block may state unless the caller
// allows more: far above anything a reply of at most 4 MiB legitimately
// expands to, low enough that a lying length cannot exhaust memory.
inline constexpr size_t kMaxBlockLength = 64u << 20;

// Appends a compressed block of input to out. False when LZO fails or out
// cannot grow (out keeps its previous content then).
bool appendCompressedBlock(CByteBuffer& out, std::span<const uint8_t> input);

enum class BlockError { None, Truncated, BadLength, OutOfMemory, Corrupt };

struct DecodedBlock {
    BlockError error = BlockError::None;
    std::vector<uint8_t> data;
    size_t consumed = 0;  // bytes of the block, length field included
    bool ok() const { return error == BlockError::None; }
};

// Decompresses the block at the start of bytes; the whole rest of bytes is
// the compressed data. The stated length must be non-negative, at most
// maxLength, within the ratio LZO can reach, and must match the decompressed
// size exactly. The bounds-checked decompressor is used.
DecodedBlock decompressBlock(std::span<const uint8_t> bytes, size_t maxLength = kMaxBlockLength);

// The uncompressed length a block states (-1 when bytes are too short to
// hold one), so that a caller can offer storage of its own.
int32_t statedBlockLength(std::span<const uint8_t> bytes);

// The same checks and decompression as decompressBlock, into the first
// stated-length bytes of target instead of a new vector; a stated length
// beyond target fails as BadLength. On failure target's bytes are
// unspecified.
BlockError decompressBlockInto(std::span<const uint8_t> bytes, std::span<uint8_t> target);

}  // namespace plantlink
