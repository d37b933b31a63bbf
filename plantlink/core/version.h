// The library's product version.
#pragma once

#include <cstdint>

namespace plantlink {

inline constexpr int kVersionMajor = 2;
inline constexpr int kVersionMinor = 8;
inline constexpr int kVersionBuild = 5;
inline constexpr int kVersionRevision = 0;

// Gives each part one byte, major highest, so packed values compare in version order while major
// stays below 128. Parts are masked to 8 bits: 256 would become 0. Parts 2, 8, 5, 0 give
// 0x02080500.
constexpr int32_t packVersion(int major, int minor, int build, int revision) {
    return static_cast<int32_t>((static_cast<uint32_t>(major & 0xFF) << 24) |
                                (static_cast<uint32_t>(minor & 0xFF) << 16) |
                                (static_cast<uint32_t>(build & 0xFF) << 8) | static_cast<uint32_t>(revision & 0xFF));
}

inline constexpr int32_t kProductVersion = packVersion(kVersionMajor, kVersionMinor, kVersionBuild, kVersionRevision);

}  // namespace plantlink
