#pragma once
#include <cstdarg>
#include <cstddef>
#include <optional>

namespace journal {

// Formats like vsnprintf(out, room, format, args), byte for byte, for the
// conversions records mostly use (%d %i %u %x %X with l, ll or z, %s, %c,
// %f, %%, with the flags '-' and '0', a width and a precision), several
// times faster than the C library (which formats %f with arbitrary-precision
// arithmetic). Returns the length the whole text needs, as vsnprintf does
// (no more than room - 1 bytes and a terminating NUL are written), or
// nullopt when the format holds anything else: the caller then formats with
// vsnprintf from its own copy of the arguments.
std::optional<size_t> quickFormat(char* out, size_t room, const char* format, va_list args);

}  // namespace journal
