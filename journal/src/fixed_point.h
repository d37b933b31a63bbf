#pragma once
#include <cstddef>
#include <optional>

namespace journal {

// The digits "%.*f" writes for a finite, non-negative double whose integer
// part is below 2^53, with at most kMaxFixedPrecision decimals: exactly the
// C library's (and std::to_chars') text, the exact binary value rounded half
// to even, in plain integer arithmetic instead of a general conversion.
// Returns the length written into `out` (which must hold kFixedRoom bytes),
// or nullopt when the value or the precision is out of that range.
inline constexpr int kMaxFixedPrecision = 19;
inline constexpr size_t kFixedRoom = 16 + 1 + kMaxFixedPrecision;
std::optional<size_t> writeFixed(char* out, double magnitude, int precision);

}  // namespace journal
