// Result code messages (GBK) shared by the library and its tools.
#pragma once

#include <cstdint>
#include <string_view>

namespace plantlink {

// The GBK message of a code; "未知" for every code without its own text.
std::string_view errorMessage(uint32_t code);

}  // namespace plantlink
