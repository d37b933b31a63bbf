#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Bytes written on one printable line with backslash escapes, and read back:
// \n \r \t \0 \\ \" and \xHH (two hex digits) for any byte.
namespace platform {

enum class QuoteEscape { Plain, Escaped };

// Printable ASCII stays as it is; line feed, carriage return, tab and the
// backslash become \n, \r, \t and \\; with QuoteEscape::Escaped the double
// quote becomes \" (for a line that quotes the bytes); every other byte is
// \xHH. Never a line break in the result.
std::string escapeBytes(std::string_view bytes, QuoteEscape quote = QuoteEscape::Plain);

// A piece of an escaped text: what was typed (escapes such as \n read as
// their characters), or bytes given as \xHH, which are taken as they are.
struct EscapedPiece {
    std::string bytes;
    bool raw = false;
};

// The pieces of an escaped text, in order, or nullopt with `error` naming
// the fault and its position (counted from 1).
std::optional<std::vector<EscapedPiece>> readEscapes(std::string_view text, std::string* error = nullptr);

// All the bytes of an escaped text (the inverse of escapeBytes), or nullopt.
std::optional<std::string> unescapeBytes(std::string_view text, std::string* error = nullptr);

}  // namespace platform
