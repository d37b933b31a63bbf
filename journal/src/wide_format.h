#pragma once
#include <cstdarg>
#include <cstddef>
#include <optional>
#include <string>

namespace journal {

// printf-style formatting of a UTF-16 format with the conventions of the
// wide printf family callers of this interface expect: %s and %c take UTF-16
// strings and characters (%ls, %ws and %lc too), %hs, %S, %hc and %C take
// 8-bit GBK ones. Numbers follow the usual rules, including I64/I32 length
// prefixes. %n writes nothing. Returns nullopt when the result would exceed
// maxUnits code units or a conversion fails.
std::optional<std::u16string> formatWide(const char16_t* format, va_list args, size_t maxUnits);

}  // namespace journal
