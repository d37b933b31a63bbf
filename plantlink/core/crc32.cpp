#include "plantlink/core/crc32.h"

#include <zlib.h>

#include <array>

#include "plantlink/core/wire.h"

namespace plantlink {

namespace {

// Four tables, so that the sum advances four bytes per step ("slicing by
// four"): the 12 header bytes of every frame take three steps.
using CrcTables = std::array<std::array<uint32_t, 256>, 4>;

constexpr CrcTables makeTables() {
    CrcTables tables{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        tables[0][i] = c;
    }
    for (size_t t = 1; t < tables.size(); ++t)
        for (uint32_t i = 0; i < 256; ++i)
            tables[t][i] = (tables[t - 1][i] >> 8) ^ tables[0][tables[t - 1][i] & 0xFF];
    return tables;
}

constexpr CrcTables kTables = makeTables();

// One slicing step: four more bytes (as a little-endian word) folded into
// the running sum.
constexpr uint32_t step4(uint32_t c, uint32_t word) {
    c ^= word;
    return kTables[3][c & 0xFF] ^ kTables[2][(c >> 8) & 0xFF] ^ kTables[1][(c >> 16) & 0xFF] ^ kTables[0][c >> 24];
}
inline uint32_t step4(uint32_t c, const uint8_t* p) { return step4(c, loadLe<uint32_t>(p)); }

// The running sum after the sync word (bytes 5A A5 5A A5).
constexpr uint32_t kAfterSync = step4(0xFFFFFFFFu, 0xA55AA55Au);

uint32_t tableCrc(std::span<const uint8_t> bytes) {
    uint32_t c = 0xFFFFFFFFu;
    const uint8_t* p = bytes.data();
    size_t left = bytes.size();
    for (; left >= 4; p += 4, left -= 4) c = step4(c, p);
    for (; left > 0; ++p, --left) c = kTables[0][(c ^ *p) & 0xFF] ^ (c >> 8);
    return ~c;
}

uint32_t zlibCrc(std::span<const uint8_t> bytes) {
    uLong crc = crc32(0L, Z_NULL, 0);
    const uint8_t* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        const uInt n = left > 0x40000000u ? 0x40000000u : static_cast<uInt>(left);
        crc = crc32(crc, p, n);
        p += n;
        left -= n;
    }
    return static_cast<uint32_t>(crc);
}

}  // namespace

uint32_t crc32Of(std::span<const uint8_t> bytes) {
    return bytes.size() < kTableCrcLimit ? tableCrc(bytes) : zlibCrc(bytes);
}

uint32_t headerChecksum(const uint8_t* header) {
    return ~step4(step4(step4(0xFFFFFFFFu, header), header + 4), header + 8);
}

uint32_t headerChecksumBehindSync(const uint8_t* header) { return ~step4(step4(kAfterSync, header + 4), header + 8); }

}  // namespace plantlink
