/*
 * Packs bytes into a frequency-coded chunk and unpacks them again. Both directions get their codes
 * from buildCodeTree, and the encoder writes the symbol table in the order it built its own tree
 * from, so the decoder arrives at the same codes. The decoder checks the header, table and stated
 * length before it allocates the output, and reports failure through DecodedChunk::error. The
 * encoder appends to a caller's buffer and cuts it back to its old size if an append fails.
 */
#include "plantlink/core/tag_list_chunk.h"

#include <algorithm>
#include <array>
#include <new>

#include "plantlink/core/wire.h"

namespace plantlink {

CodeTree buildCodeTree(std::span<const ChunkSymbol> table) {
    CodeTree tree;
    tree.nodes.reserve(table.size() * 2);
    std::vector<int32_t> work;
    for (const ChunkSymbol& s : table) {
        if (s.weight == 0) break;
        CodeTree::Node leaf{};
        leaf.weight = s.weight;
        leaf.symbol = s.symbol;
        tree.nodes.push_back(leaf);
        work.push_back(static_cast<int32_t>(tree.nodes.size() - 1));
    }
    // Each round replaces two nodes by one. With weights A 5, B 2, C 1, C and B join under a node
    // of weight 3 (C on 0, B on 1), then that node and A join under the root. A gets the code 1, B
    // 01 and C 00.
    while (work.size() > 1) {
        const int32_t zero = work.back();
        const int32_t one = work[work.size() - 2];
        work.resize(work.size() - 2);
        CodeTree::Node node{};
        // Weights add as the 32-bit integers they are, wrapping like them.
        node.weight = static_cast<int32_t>(static_cast<uint32_t>(tree.nodes[zero].weight) +
                                           static_cast<uint32_t>(tree.nodes[one].weight));
        node.zero = zero;
        node.one = one;
        tree.nodes.push_back(node);
        const int32_t index = static_cast<int32_t>(tree.nodes.size() - 1);
        // Stays 0 when no remaining node is as heavy, which puts the new node in front. A node of
        // weight 3 entering 5, 3, 2 lands at index 2, behind its equal.
        size_t insertAt = 0;
        for (size_t i = work.size(); i > 0; --i) {
            if (tree.nodes[work[i - 1]].weight >= node.weight) {
                insertAt = i;
                break;
            }
        }
        work.insert(work.begin() + static_cast<std::ptrdiff_t>(insertAt), index);
    }
    if (!work.empty()) tree.root = work.front();
    return tree;
}

DecodedChunk decodeTagListChunk(std::span<const uint8_t> chunk, size_t maxDecoded) {
    DecodedChunk out;
    Reader in(chunk);
    const int32_t decoded = in.get<int32_t>();
    // Stored as k - 1, so one byte covers 1 to 256 symbols.
    const size_t k = static_cast<size_t>(in.get<uint8_t>()) + 1;
    // A failed Reader stays failed, so one check covers both reads.
    if (!in.ok()) {
        out.error = ChunkError::Truncated;
        return out;
    }
    std::vector<ChunkSymbol> table(k);
    for (auto& s : table) {
        s.weight = in.get<int32_t>();
        s.symbol = in.get<uint8_t>();
    }
    if (!in.ok()) {
        out.error = ChunkError::Truncated;
        return out;
    }
    if (decoded < 0 || static_cast<size_t>(decoded) > maxDecoded) {
        out.error = ChunkError::BadLength;
        return out;
    }
    const size_t length = static_cast<size_t>(decoded);
    // Empty output succeeds before the tree is built, so its table may even lack a usable symbol.
    if (length == 0) return out;
    const CodeTree tree = buildCodeTree(table);
    if (tree.root < 0) {
        out.error = ChunkError::NoSymbols;
        return out;
    }
    const Bytes bits = in.rest();
    const bool single = tree.nodes[tree.root].leaf();
    // Every symbol of a tree with two or more leaves costs at least one bit.
    if (!single && length > bits.size() * 8) {
        out.error = ChunkError::BitsExhausted;
        return out;
    }
    try {
        out.data.resize(length);
    } catch (const std::bad_alloc&) {
        out.error = ChunkError::OutOfMemory;
        return out;
    }
    // The root is itself the leaf, so symbols cost no bits and the bit stream is not looked at.
    if (single) {
        std::fill(out.data.begin(), out.data.end(), tree.nodes[tree.root].symbol);
        return out;
    }
    const size_t totalBits = bits.size() * 8;
    size_t bit = 0;
    const CodeTree::Node* nodes = tree.nodes.data();
    for (size_t i = 0; i < length; ++i) {
        int32_t at = tree.root;
        while (!nodes[at].leaf()) {
            // Running out in the middle of the output discards the symbols already decoded; a
            // failed result carries no data.
            if (bit >= totalBits) {
                out.data.clear();
                out.error = ChunkError::BitsExhausted;
                return out;
            }
            // Bit 10, for example, is bit 2 of byte 1.
            const bool one = (bits[bit >> 3] >> (bit & 7)) & 1;
            ++bit;
            at = one ? nodes[at].one : nodes[at].zero;
        }
        out.data[i] = nodes[at].symbol;
    }
    return out;
}

bool appendTagListChunk(CByteBuffer& out, std::span<const uint8_t> data) {
    // The length is stored as an int32; the limit also makes every count fit its int32 weight.
    if (data.size() > 0x7FFFFFFF) return false;
    std::array<int64_t, 256> counts{};
    for (uint8_t b : data) ++counts[b];
    std::vector<ChunkSymbol> table;
    for (int s = 0; s < 256; ++s)
        if (counts[s] > 0) table.push_back({static_cast<int32_t>(counts[s]), static_cast<uint8_t>(s)});
    if (table.empty()) table.push_back({1, 0});  // an empty chunk still names one symbol
    // The table was filled in byte order, so a stable sort leaves equal weights ordered by byte
    // value.
    std::stable_sort(table.begin(), table.end(),
                     [](const ChunkSymbol& a, const ChunkSymbol& b) { return a.weight > b.weight; });
    const CodeTree tree = buildCodeTree(table);

    // Code of every leaf: walk from the root, remembering the path.
    struct Code {
        // Bit i holds the i-th step down from the root, the order in which the decoder consumes
        // them. Code 01 is therefore stored as bits = 2, length = 2.
        uint64_t bits = 0;
        int length = 0;
    };
    std::array<Code, 256> codes{};
    struct Step {
        int32_t node;
        Code code;
    };
    std::vector<Step> stack{{tree.root, {}}};
    while (!stack.empty()) {
        const Step step = stack.back();
        stack.pop_back();
        const auto& node = tree.nodes[step.node];
        if (node.leaf()) {
            codes[node.symbol] = step.code;
            continue;
        }
        if (step.code.length >= 63) return false;  // cannot happen with 32-bit counts
        stack.push_back({node.zero, {step.code.bits, step.code.length + 1}});
        stack.push_back({node.one, {step.code.bits | (uint64_t{1} << step.code.length), step.code.length + 1}});
    }

    // Remembered so that a failed append leaves no partial chunk behind.
    const size_t before = out.size();
    bool ok = out.appendValue(static_cast<int32_t>(data.size())) &&
              out.appendValue(static_cast<uint8_t>(table.size() - 1));
    for (const auto& s : table) ok = ok && out.appendValue(s.weight) && out.appendValue(s.symbol);
    uint8_t pending = 0;
    int used = 0;
    for (uint8_t b : data) {
        const Code& c = codes[b];
        for (int i = 0; i < c.length && ok; ++i) {
            if ((c.bits >> i) & 1) pending |= static_cast<uint8_t>(1u << used);
            if (++used == 8) {
                ok = out.appendValue(pending);
                pending = 0;
                used = 0;
            }
        }
    }
    // The unused high bits of the last byte stay zero. In the 5, 2, 1 example the data takes 5 + 4
    // + 2 = 11 bits, so 2 bytes with 5 bits of padding, which the decoder ignores because it stops
    // after the stated length.
    if (ok && used > 0) ok = out.appendValue(pending);
    if (!ok) out.truncate(before);
    return ok;
}

}  // namespace plantlink
