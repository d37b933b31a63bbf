/*
 * Turns bytes into a printable line and back. Writing is a single pass that picks the short
 * escape, the character itself or \xHH for each byte. Reading goes through readEscapes, which
 * splits the text into typed and raw pieces and stops at the first fault; unescapeBytes joins
 * those pieces and so loses the distinction.
 */
#include "platform/byte_escape.h"

namespace platform {
namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string escapeBytes(std::string_view bytes, QuoteEscape quote) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 4);
    for (const char c : bytes) {
        // char may be signed: without the cast 0xE9 would be negative, and the shift below would
        // index outside kHex.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (c == '\t') out += "\\t";
        else if (c == '\\') out += "\\\\";
        else if (c == '"' && quote == QuoteEscape::Escaped) out += "\\\"";
        else if (byte >= 0x20 && byte < 0x7F) out += c;
        else {
            // Two digits are written even for small values, so a hex character that follows is not
            // read as part of the escape. A zero byte comes out as \x00, not as \0.
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        }
    }
    return out;
}

std::optional<std::vector<EscapedPiece>> readEscapes(std::string_view text, std::string* error) {
    std::vector<EscapedPiece> pieces;
    // Gives the string to append to, opening a new piece only when the kind changes, so neighbours
    // of one kind merge: a\x41\x42b becomes "a" (typed), "AB" (raw), "b" (typed). The reference is
    // used at once, since a later push_back may move the pieces.
    auto piece = [&pieces](bool raw) -> std::string& {
        if (pieces.empty() || pieces.back().raw != raw) pieces.push_back({{}, raw});
        return pieces.back().bytes;
    };
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            piece(false) += text[i];
            continue;
        }
        const size_t at = i + 1;  // the backslash's position, counted from 1
        // Steps onto the character after the backslash; the switch then relies on it being there.
        if (++i >= text.size()) {
            if (error) *error = "the text ends in a lone backslash (write \\\\ for one)";
            return std::nullopt;
        }
        switch (text[i]) {
            case 'n': piece(false) += '\n'; break;
            case 'r': piece(false) += '\r'; break;
            case 't': piece(false) += '\t'; break;
            case '0': piece(false) += '\0'; break;
            case '\\': piece(false) += '\\'; break;
            case '"': piece(false) += '"'; break;
            case 'x': {
                // Both digits are checked against the end of the text before they are read, and -1
                // stands for missing as well as for not hexadecimal. Thus \x4 at the end of the
                // text fails like \x4G.
                const int high = i + 1 < text.size() ? hexValue(text[i + 1]) : -1;
                const int low = i + 2 < text.size() ? hexValue(text[i + 2]) : -1;
                if (high < 0 || low < 0) {
                    if (error) *error = "\\x at position " + std::to_string(at) + " needs two hex digits";
                    return std::nullopt;
                }
                piece(true) += static_cast<char>(high * 16 + low);
                // Skips the two digits; the loop's own ++i then moves past the second one.
                i += 2;
                break;
            }
            default:
                if (error)
                    *error = "unknown escape \\" + std::string(1, text[i]) + " at position " + std::to_string(at) +
                             " (\\n \\r \\t \\0 \\\\ \\\" \\xHH)";
                return std::nullopt;
        }
    }
    return pieces;
}

std::optional<std::string> unescapeBytes(std::string_view text, std::string* error) {
    const auto pieces = readEscapes(text, error);
    if (!pieces) return std::nullopt;
    std::string bytes;
    for (const EscapedPiece& piece : *pieces) bytes += piece.bytes;
    return bytes;
}

}  // namespace platform
