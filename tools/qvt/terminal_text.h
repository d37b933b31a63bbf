// Texts between the terminal and the library: the library speaks GBK, the
// terminal the encoding of the user's locale.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qvt {

// Sets the locale from the environment and notes the terminal's encoding.
void initTerminal();
// Terminal text to GBK; nullopt-free: unconvertible input is refused with
// an empty result and ok = false.
bool toGbk(std::string_view terminal, std::string& gbk);
// GBK to the terminal's encoding; bytes that do not convert show as '?'.
std::string fromGbk(std::string_view gbk);
// "CODE MESSAGE" of a result code, in the terminal's encoding.
std::string resultText(int32_t code);

}  // namespace qvt
