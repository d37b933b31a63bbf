#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace cardsim {

// Writes bytes as one printable line: printable ASCII stays as it is, the
// quote and the backslash are preceded by a backslash, line feed, carriage
// return and tab become \n, \r and \t, every other byte becomes \xHH.
std::string escapeBytes(std::string_view bytes);

// The inverse of escapeBytes (also accepts \0 and \\); nullopt for a
// malformed escape.
std::optional<std::string> unescapeBytes(std::string_view text);

}  // namespace cardsim
