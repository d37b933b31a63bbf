// Pattern matching of tag queries and searches: '*' any run, '?' any one
// byte, ASCII letters without regard to case; an empty pattern matches all.
#pragma once

#include <string_view>

namespace tagsim {

bool wildcardMatch(std::string_view pattern, std::string_view text);

}  // namespace tagsim
