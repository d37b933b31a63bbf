/*
 * Both directions try the whole text first and go piece by piece only when that fails, so one bad
 * character costs a '?' and its neighbours survive.
 */
#include "journal/src/gbk_text.h"

#include "platform/code_page.h"

namespace journal {

std::string utf16ToGbkLenient(std::u16string_view text) {
    if (auto whole = platform::utf16ToGbk(text)) return std::move(*whole);
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // A surrogate pair is converted as one piece and yields at most one '?'; a lone surrogate
        // stays a single unit.
        size_t units = 1;
        if (text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF)
            units = 2;
        const auto piece = platform::utf16ToGbk(text.substr(i, units));
        out += piece ? *piece : std::string("?");
        i += units - 1;
    }
    return out;
}

std::u16string gbkToUtf16Lenient(std::string_view text) {
    if (auto whole = platform::gbkToUtf16(text)) return std::move(*whole);
    std::u16string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x81 && byte != 0xFF && i + 1 < text.size()) {
            // When the pair fails, only its first byte is consumed: 0x81 0x0A becomes '?' and the
            // line feed is kept.
            if (const auto pair = platform::gbkToUtf16(text.substr(i, 2))) {
                out += *pair;
                ++i;
                continue;
            }
        }
        const auto single = platform::gbkToUtf16(text.substr(i, 1));
        out += single ? *single : std::u16string(u"?");
    }
    return out;
}

}  // namespace journal
