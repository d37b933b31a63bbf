// Helpers shared by the command files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/qvt/src/commands.h"

namespace qvt {

int64_t nowSeconds();
// A time option; reports a usage error and gives nullopt when bad or
// (for required ones) missing.
std::optional<int32_t> timeOption(const Context& c, const std::string& name, bool required,
                                  std::optional<int32_t> fallback = std::nullopt);
std::optional<int64_t> intOption(const Context& c, const std::string& name, int64_t fallback, int64_t lo,
                                 int64_t hi);
// A terminal text as GBK; reports and gives nullopt when it does not convert.
std::optional<std::string> gbkArgument(const Context& c, const std::string& text);
// A GBK field of a record (up to its first NUL) for the terminal.
std::string gbkField(const Context& c, const char* text, size_t size);
// "CODE MESSAGE" of a result code, for the terminal.
std::string resultText(const platform::TerminalText& terminal, int32_t code);
// count 80-byte name fields from GBK names.
std::vector<char> nameFields(const std::vector<std::string>& names);

std::string typeName(int type);
int typeFromName(const std::string& name);  // 0 when unknown
std::string hexOf(const uint8_t* bytes, size_t n);
std::optional<std::vector<uint8_t>> bytesOfHex(const std::string& hex);
// A CSV field, quoted when it needs to be.
std::string csvField(const std::string& text);
// The value of a record as text (terminal encoding), numbers only.
std::string numberText(const t_value& v);

}  // namespace qvt
