// CRC-32 of the frame header (IEEE 802.3 polynomial, reflected, initial value
// 0xFFFFFFFF, final complement), computed by zlib.
#pragma once

#include <cstdint>
#include <span>

namespace plantlink {

uint32_t crc32Of(std::span<const uint8_t> bytes);

}  // namespace plantlink
