// Result code messages (GBK) shared by the library and its tools.
#pragma once

#include <cstdint>
#include <string_view>

#include "qvtapi.h"

namespace plantlink {

// What an export returns when something inside it failed that is neither
// the link, the server nor memory (an exception other than bad_alloc): the
// plain failure code.
inline constexpr int32_t kInternalError = E_DBERR_FAIL;

// The GBK message of a code; "未知" for every code without its own text.
std::string_view errorMessage(uint32_t code);

}  // namespace plantlink
