// CRC-32 of the frame header (IEEE 802.3 polynomial, reflected, initial value
// 0xFFFFFFFF, final complement). Short inputs such as the 12 checked header
// bytes go through a small table here, because a library call costs more
// than the sum itself at that size; longer ones are computed by zlib.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace plantlink {

inline constexpr size_t kTableCrcLimit = 64;  // inputs below this use the table

uint32_t crc32Of(std::span<const uint8_t> bytes);

// The same sum over exactly the 12 bytes a frame header's checksum covers,
// in three fixed steps: it runs once for every frame received.
uint32_t headerChecksum(const uint8_t* header);

// The same sum for a header whose first four bytes are known to be the sync
// word: the sum over those is a constant, so two steps remain.
uint32_t headerChecksumBehindSync(const uint8_t* header);

}  // namespace plantlink
