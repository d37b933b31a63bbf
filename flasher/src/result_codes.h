// The results of this library that its C header spells only in words.
#pragma once
#include <cstdint>

namespace flasher {

// The card did not acknowledge a command.
inline constexpr int32_t kNotAcknowledged = -1;

}  // namespace flasher
