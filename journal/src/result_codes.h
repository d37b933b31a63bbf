// The results of this library that its C header spells only in words.
#pragma once
#include <cstdint>

namespace journal {

// open: the log's directory is missing and could not be created.
inline constexpr int32_t kNoLogDirectory = -1;

}  // namespace journal
