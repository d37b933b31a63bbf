// The system error numbers the libraries return through their C interfaces
// (the numbers callers of these interfaces already know from the system),
// so that no library spells them as bare literals.
#pragma once
#include <cstdint>

namespace platform {

inline constexpr int32_t kFileNotFound = 2;
inline constexpr int32_t kAccessDenied = 5;
inline constexpr int32_t kOutOfMemory = 8;
inline constexpr int32_t kInvalidData = 13;
inline constexpr int32_t kInvalidParameter = 87;
inline constexpr int32_t kFileNameTooLong = 206;
// A fault inside a library (a broken invariant, not the caller's input nor
// the system's state) stopped the call.
inline constexpr int32_t kInternalError = 1359;
// A wait that ran out of time.
inline constexpr int32_t kWaitTimeout = 1460;

}  // namespace platform
