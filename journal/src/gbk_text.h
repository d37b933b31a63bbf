#pragma once
#include <string>
#include <string_view>

namespace journal {

// Conversions for log text: a character with no form in the target is
// written as '?' rather than losing the record.
std::string utf16ToGbkLenient(std::u16string_view text);
std::u16string gbkToUtf16Lenient(std::string_view text);

}  // namespace journal
