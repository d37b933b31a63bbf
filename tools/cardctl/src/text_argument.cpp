#include "tools/cardctl/src/text_argument.h"

#include <vector>

#include "platform/byte_escape.h"
#include "platform/code_page.h"

namespace cardctl {

std::optional<std::string> cardBytes(std::string_view typed, const TextRules& rules, std::string* error) {
    std::vector<platform::EscapedPiece> pieces;
    if (!rules.escapes) {
        pieces.push_back({std::string(typed), false});
    } else if (auto read = platform::readEscapes(typed, error)) {
        pieces = std::move(*read);
    } else {
        if (error && error->starts_with("unknown escape")) *error += "; --literal takes the text as typed";
        return std::nullopt;
    }
    std::string bytes;
    for (const platform::EscapedPiece& piece : pieces) {
        // For \xC4\xE3 followed by the UTF-8 bytes E5 A5 BD, the first piece is copied and the
        // second becomes BA C3.
        if (piece.raw || !rules.convert) {
            bytes += piece.bytes;
        } else if (auto gbk = platform::utf8ToGbk(piece.bytes)) {
            bytes += *gbk;
        } else {
            if (error) *error = "the text is not valid UTF-8 or holds characters that GBK lacks (--gbk sends bytes as typed)";
            return std::nullopt;
        }
    }
    return bytes;
}

std::string terminalText(std::string_view bytes, bool convert) {
    if (convert) {
        if (auto utf8 = platform::gbkToUtf8(bytes)) return *utf8;
    }
    return std::string(bytes);
}

}  // namespace cardctl
