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

// The compressor's work memory, kept per thread: requests of 512 names
// each would otherwise allocate it for every call.
uint8_t* workMemory() {
    thread_local std::unique_ptr<uint8_t[]> work(new (std::nothrow) uint8_t[LZO1X_1_MEM_COMPRESS]);
    return work.get();
}

}  // namespace

bool appendCompressedBlock(CByteBuffer& out, std::span<const uint8_t> input) {
    if (!lzoReady() || input.size() > 0x7FFFFFFF) return false;
    uint8_t* work = workMemory();
    if (work == nullptr) return false;
    const size_t before = out.size();
    const int32_t length = static_cast<int32_t>(input.size());
    lzo_uint packedSize = 0;
    // Compressed straight behind the length where the buffer has room for
    // the worst case; otherwise into storage of its own first, as the
    // packed data may still fit where its bound does not.
    if (uint8_t* room = out.reserveTail(sizeof length + lzoOutputBound(input.size()))) {
        if (lzo1x_1_compress(input.data(), input.size(), room + sizeof length, &packedSize, work) != LZO_E_OK)
            return false;
        storeLe<int32_t>(room, length);
        out.extend(sizeof length + packedSize);
        return true;
    }
    std::unique_ptr<uint8_t[]> packed(new (std::nothrow) uint8_t[lzoOutputBound(input.size())]);
    if (!packed) return false;
    if (lzo1x_1_compress(input.data(), input.size(), packed.get(), &packedSize, work) != LZO_E_OK) return false;
    if (!out.appendValue(length) || !out.append(packed.get(), packedSize)) {
        out.truncate(before);
        return false;
    }
    return true;
}

namespace {

// The checks of a block before decompression; the stated length when they pass.
BlockError checkBlock(std::span<const uint8_t> bytes, size_t maxLength, size_t& stated) {
    if (!lzoReady()) return BlockError::Corrupt;
    if (bytes.size() < 4) return BlockError::Truncated;
    const int32_t length = loadLe<int32_t>(bytes.data());
    if (length < 0 || static_cast<size_t>(length) > maxLength ||
        static_cast<size_t>(length) > maxExpansion(bytes.size() - 4))
        return BlockError::BadLength;
    stated = static_cast<size_t>(length);
    return BlockError::None;
}

// Decompresses the packed data of a checked block into exactly target.
BlockError inflate(std::span<const uint8_t> packed, std::span<uint8_t> target) {
    if (target.empty() && packed.empty()) return BlockError::None;
    lzo_uint outSize = target.size();
    // The safe decompressor may touch the output even when it is empty.
    uint8_t dummy = 0;
    uint8_t* into = target.empty() ? &dummy : target.data();
    const int rc = lzo1x_decompress_safe(packed.data(), packed.size(), into, &outSize, nullptr);
    return rc == LZO_E_OK && outSize == target.size() ? BlockError::None : BlockError::Corrupt;
}

}  // namespace

DecodedBlock decompressBlock(std::span<const uint8_t> bytes, size_t maxLength) {
    DecodedBlock result;
    size_t stated = 0;
    result.error = checkBlock(bytes, maxLength, stated);
    if (!result.ok()) return result;
    try {
        result.data.resize(stated);
    } catch (const std::bad_alloc&) {
        result.error = BlockError::OutOfMemory;
        return result;
    }
    result.error = inflate(bytes.subspan(4), result.data);
    if (!result.ok()) {
        result.data.clear();
        return result;
    }
    result.consumed = stated == 0 && bytes.size() == 4 ? 4 : bytes.size();
    return result;
}

int32_t statedBlockLength(std::span<const uint8_t> bytes) {
    return bytes.size() < 4 ? -1 : loadLe<int32_t>(bytes.data());
}

BlockError decompressBlockInto(std::span<const uint8_t> bytes, std::span<uint8_t> target) {
    size_t stated = 0;
    const BlockError error = checkBlock(bytes, target.size(), stated);
    return error != BlockError::None ? error : inflate(bytes.subspan(4), target.first(stated));
}

}  // namespace plantlink
