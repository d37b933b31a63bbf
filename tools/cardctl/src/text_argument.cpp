#include "text_argument.h"

#include <platform/code_page.h>

namespace cardctl {

namespace {
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

std::optional<std::string> cardBytes(std::string_view typed, const TextRules& rules, std::string* error) {
    std::string bytes;
    std::string run;  // typed characters not yet converted
    auto flush = [&]() -> bool {
        if (run.empty()) return true;
        if (!rules.convert) {
            bytes += run;
        } else if (auto gbk = platform::utf8ToGbk(run)) {
            bytes += *gbk;
        } else {
            if (error) *error = "the text is not valid UTF-8 or holds characters that GBK lacks (--gbk sends bytes as typed)";
            return false;
        }
        run.clear();
        return true;
    };
    for (size_t i = 0; i < typed.size(); ++i) {
        if (!rules.escapes || typed[i] != '\\') {
            run += typed[i];
            continue;
        }
        const size_t at = i;
        if (++i >= typed.size()) {
            if (error) *error = "the text ends in a lone backslash (write \\\\ for one)";
            return std::nullopt;
        }
        switch (typed[i]) {
            case 'n': run += '\n'; break;
            case 'r': run += '\r'; break;
            case 't': run += '\t'; break;
            case '\\': run += '\\'; break;
            case 'x': {
                const int high = i + 1 < typed.size() ? hexValue(typed[i + 1]) : -1;
                const int low = i + 2 < typed.size() ? hexValue(typed[i + 2]) : -1;
                if (high < 0 || low < 0) {
                    if (error) *error = "\\x at position " + std::to_string(at + 1) + " needs two hex digits";
                    return std::nullopt;
                }
                if (!flush()) return std::nullopt;
                bytes += static_cast<char>(high * 16 + low);
                i += 2;
                break;
            }
            default:
                if (error)
                    *error = "unknown escape \\" + std::string(1, typed[i]) + " at position " + std::to_string(at + 1) +
                             " (\\n \\r \\t \\\\ \\xHH; --literal takes the text as typed)";
                return std::nullopt;
        }
    }
    if (!flush()) return std::nullopt;
    return bytes;
}

std::string terminalText(std::string_view bytes, bool convert) {
    if (convert) {
        if (auto utf8 = platform::gbkToUtf8(bytes)) return *utf8;
    }
    return std::string(bytes);
}

std::string escapedLine(std::string_view bytes) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string line;
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n') line += "\\n";
        else if (c == '\r') line += "\\r";
        else if (c == '\t') line += "\\t";
        else if (c == '\\') line += "\\\\";
        else if (byte >= 0x20 && byte < 0x7F) line += c;
        else {
            line += "\\x";
            line += kHex[byte >> 4];
            line += kHex[byte & 0x0F];
        }
    }
    return line;
}

}  // namespace cardctl
