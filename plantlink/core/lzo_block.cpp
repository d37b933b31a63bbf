/*
 * Packs bytes into an LZO1X block behind a 4-byte uncompressed length, and unpacks such a block.
 * Packing works in scratch memory, so out grows only after compression has succeeded. Unpacking
 * tests the stated length before it allocates, then demands that the decompressor produce exactly
 * that many bytes.
 */
#include "plantlink/core/lzo_block.h"

#include <lzo/lzo1x.h>

#include <memory>
#include <new>

#include "plantlink/core/wire.h"

namespace plantlink {

namespace {

bool lzoReady() {
    // The static runs lzo_init once, at the first use, and keeps its result: a failed start makes
    // all later calls fail too.
    static const bool ready = lzo_init() == LZO_E_OK;
    return ready;
}

// LZO1X spends at least one byte per 255 output bytes of a match, plus a
// few bytes of framing; nothing decompresses to more than this.
constexpr size_t maxExpansion(size_t compressed) { return compressed * 256 + 64; }

}  // namespace

bool appendCompressedBlock(CByteBuffer& out, std::span<const uint8_t> input) {
    // The length field is an int32; a larger input would be stated as a negative length.
    if (!lzoReady() || input.size() > 0x7FFFFFFF) return false;
    std::unique_ptr<uint8_t[]> work(new (std::nothrow) uint8_t[LZO1X_1_MEM_COMPRESS]);
    std::unique_ptr<uint8_t[]> packed(new (std::nothrow) uint8_t[lzoOutputBound(input.size())]);
    if (!work || !packed) return false;
    lzo_uint packedSize = 0;
    if (lzo1x_1_compress(input.data(), input.size(), packed.get(), &packedSize, work.get()) != LZO_E_OK) return false;
    // Lets a length field already written be taken back when the packed bytes no longer fit.
    const size_t before = out.size();
    const int32_t length = static_cast<int32_t>(input.size());
    if (!out.appendValue(length) || !out.append(packed.get(), packedSize)) {
        out.truncate(before);
        return false;
    }
    return true;
}

DecodedBlock decompressBlock(std::span<const uint8_t> bytes, size_t maxLength) {
    DecodedBlock result;
    if (!lzoReady()) {
        result.error = BlockError::Corrupt;
        return result;
    }
    if (bytes.size() < 4) {
        result.error = BlockError::Truncated;
        return result;
    }
    const int32_t stated = loadLe<int32_t>(bytes.data());
    const auto packed = bytes.subspan(4);
    // The sign is tested first because the cast would turn a negative length into a huge one. With
    // 10 packed bytes the ratio allows at most 10 * 256 + 64 = 2624.
    if (stated < 0 || static_cast<size_t>(stated) > maxLength ||
        static_cast<size_t>(stated) > maxExpansion(packed.size())) {
        result.error = BlockError::BadLength;
        return result;
    }
    try {
        result.data.resize(static_cast<size_t>(stated));
    } catch (const std::bad_alloc&) {
        result.error = BlockError::OutOfMemory;
        return result;
    }
    // A zero length with nothing behind it is a whole block; with bytes behind it, those must
    // still decompress to nothing.
    if (stated == 0 && packed.empty()) {
        result.consumed = 4;
        return result;
    }
    // Goes in as the room available and comes back as the number of bytes written.
    lzo_uint outSize = result.data.size();
    // The safe decompressor may touch the output even when it is empty.
    uint8_t dummy = 0;
    uint8_t* target = result.data.empty() ? &dummy : result.data.data();
    const int rc = lzo1x_decompress_safe(packed.data(), packed.size(), target, &outSize, nullptr);
    if (rc != LZO_E_OK || outSize != result.data.size()) {
        result.data.clear();
        result.error = BlockError::Corrupt;
        return result;
    }
    // The decompressor reports success only when it has used up its input, so the block reaches to
    // the end of bytes.
    result.consumed = bytes.size();
    return result;
}

}  // namespace plantlink
