// The results of this library that its C header spells only in words.
#pragma once
#include <cstdint>

namespace cardkit {

// A registered handle number whose client record is gone.
inline constexpr int32_t kMissingClient = -1;
// CreateClient: no client was opened (a handle number is never 0).
inline constexpr int32_t kNoClient = 0;
// CreateClient: the client record itself could not be allocated.
inline constexpr int32_t kClientNotAllocated = -1;

}  // namespace cardkit
