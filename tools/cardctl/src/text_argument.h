#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace cardctl {

// How texts typed on the command line become the card's bytes.
struct TextRules {
    bool escapes = true;  // \n \r \t \0 \\ \" \xHH are read as escapes
    bool convert = true;  // the typed text is UTF-8 and goes out as GBK
};

// The card's bytes for a typed text, or nullopt with a message. Bytes given
// as \xHH are taken as they are, never converted.
std::optional<std::string> cardBytes(std::string_view typed, const TextRules& rules, std::string* error);

// A reply for the terminal: GBK shown as UTF-8 when `convert` is set and the
// bytes are valid GBK, else unchanged.
std::string terminalText(std::string_view bytes, bool convert);

}  // namespace cardctl
