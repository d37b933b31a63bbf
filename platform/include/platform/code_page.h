#pragma once
#include <optional>
#include <string>
#include <string_view>

// Conversions between the system code page (936, GBK) and UTF-8 / UTF-16.
// Every function returns nullopt for input that is not valid in its source
// encoding or that has no form in the target encoding; it never throws.
namespace platform {

std::optional<std::string> gbkToUtf8(std::string_view gbk);
std::optional<std::string> utf8ToGbk(std::string_view utf8);
std::optional<std::u16string> gbkToUtf16(std::string_view gbk);
std::optional<std::string> utf16ToGbk(std::u16string_view utf16);
std::optional<std::u16string> utf8ToUtf16(std::string_view utf8);
std::optional<std::string> utf16ToUtf8(std::u16string_view utf16);

// Converts between any two iconv encodings (used for the terminal's encoding).
std::optional<std::string> convertEncoding(std::string_view input, const char* from, const char* to);

// Copies a converted text into a caller's buffer of `size` bytes, always
// terminated; returns false (and an empty buffer) when it does not fit.
bool copyTerminated(std::string_view text, char* buffer, size_t size);

}  // namespace platform
