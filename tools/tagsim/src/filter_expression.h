// The filter language of filtered history reads: comparisons of the value
// with numbers, joined by "and"/"&&" and "or"/"||" and read left to right.
//   value > 10            > 10 and < 80          v != 0 || v == -1
#pragma once

#include <optional>
#include <string_view>

#include "tools/tagsim/src/history.h"

namespace tagsim {

// nullopt when the text is not a valid expression.
std::optional<SampleFilter> parseFilter(std::string_view text);

}  // namespace tagsim
