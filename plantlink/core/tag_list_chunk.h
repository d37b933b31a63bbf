// The tag list chunk: a frequency-coded byte stream carrying packed tag
// records.
//   int32 D (decoded length), uint8 k - 1, k x (int32 weight, uint8 symbol),
//   then the bit stream, least-significant bit first.
// The code tree is built from the symbol table in table order: the last two
// nodes of a working list become the 0-child and 1-child of a new node,
// which is inserted after the last node of greater or equal weight.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "plantlink/core/byte_buffer.h"

namespace plantlink {

struct ChunkSymbol {
    int32_t weight;
    uint8_t symbol;
};

// A code tree in one array: leaves first, the root last.
struct CodeTree {
    struct Node {
        int32_t weight;
        int32_t zero = -1;  // child on a 0 bit
        int32_t one = -1;   // child on a 1 bit
        uint8_t symbol = 0;
        bool leaf() const { return zero < 0; }
    };
    std::vector<Node> nodes;
    int32_t root = -1;
};

// Builds the tree of a symbol table (leaf collection stops at a zero weight).
CodeTree buildCodeTree(std::span<const ChunkSymbol> table);

// Largest decoded length accepted unless the caller allows more: 1000 tags
// of the longest packed record fit twice.
inline constexpr size_t kMaxChunkDecoded = 1u << 20;

enum class ChunkError { None, Truncated, BadLength, NoSymbols, BitsExhausted, OutOfMemory };

struct DecodedChunk {
    ChunkError error = ChunkError::None;
    std::vector<uint8_t> data;
    bool ok() const { return error == ChunkError::None; }
};

DecodedChunk decodeTagListChunk(std::span<const uint8_t> chunk, size_t maxDecoded = kMaxChunkDecoded);

// Encodes data as a chunk; the symbol table is ordered by falling weight
// (ties by byte value), which the tree rule turns into a prefix code.
bool appendTagListChunk(CByteBuffer& out, std::span<const uint8_t> data);

}  // namespace plantlink
