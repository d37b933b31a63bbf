/*
 * Converts texts between UTF-8 and GBK and moves them in and out of fixed, zero-filled fields.
 * Pure ASCII skips the converter in both directions. Going to GBK, a failed conversion is passed
 * up as nullopt; coming back, fromCore falls back to repairing the text piece by piece.
 */
#include "plantlink/automation/classes/core_text.h"

#include <algorithm>
#include <cstring>

#include "platform/code_page.h"

namespace plantlink::automation {

namespace {

constexpr size_t kNameField = 80;

bool isAscii(std::string_view s) {
    for (const char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

}  // namespace

std::optional<std::string> toCore(Text utf8) {
    const std::string_view text = utf8 ? std::string_view(utf8) : std::string_view();
    // Tag names are mostly ASCII, which both encodings share.
    if (isAscii(text)) return std::string(text);
    return platform::utf8ToGbk(text);
}

std::string fromCore(std::string_view gbk) {
    if (isAscii(gbk)) return std::string(gbk);
    if (auto whole = platform::gbkToUtf8(gbk)) return *whole;
    std::string out;
    // Reached when the whole text did not convert. ASCII bytes are copied, other bytes are tried
    // as two-byte pairs, and a byte that fits neither becomes U+FFFD. Only one byte is skipped
    // then, so the next can still count: if FF 42 is no pair, 41 FF 42 gives A, U+FFFD, B.
    for (size_t i = 0; i < gbk.size();) {
        const auto c = static_cast<unsigned char>(gbk[i]);
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
            ++i;
            continue;
        }
        if (i + 1 < gbk.size()) {
            if (auto pair = platform::gbkToUtf8(gbk.substr(i, 2))) {
                out += *pair;
                i += 2;
                continue;
            }
        }
        out += "\xEF\xBF\xBD";
        ++i;
    }
    return out;
}

// strnlen stops at the field's end, so a field filled to its last byte without a NUL is still read
// correctly.
std::string fromField(const char* field, size_t size) { return fromCore(std::string_view(field, strnlen(field, size))); }

void toField(char* field, size_t size, std::string_view gbk, size_t limit) {
    std::memset(field, 0, size);
    // At most size - 1 bytes are copied, so the last byte stays 0 whatever the limit. The size
    // must be at least 1.
    const size_t n = std::min({gbk.size(), limit, size - 1});
    std::memcpy(field, gbk.data(), n);
}

std::optional<std::string> nameFields(TextArray names, size_t count) {
    // Slots without a name stay all zero and names beyond count are ignored. The second name
    // starts at byte 80 and may fill up to byte 158, leaving 159 as its NUL.
    std::string fields(count * kNameField, '\0');
    for (size_t i = 0; i < count && i < names.size(); ++i) {
        const auto name = toCore(names[i]);
        if (!name) return std::nullopt;
        std::memcpy(fields.data() + i * kNameField, name->data(), std::min(name->size(), kNameField - 1));
    }
    return fields;
}

}  // namespace plantlink::automation
