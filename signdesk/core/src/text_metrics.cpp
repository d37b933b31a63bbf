/*
 * Measures texts with "\C" line codes and cuts GBK text to a byte limit without splitting a
 * double-byte character. Both measuring and copying stop at the first NUL. Lengths are in bytes,
 * so a double-byte character counts as two.
 */
#include "signdesk/text_metrics.h"

#include <algorithm>
#include <cstring>

namespace signdesk {

// The last line is not folded into widest_line: "ab\C4abcd" yields widest 2 and last 4, and a
// caller needing the full width must take the larger.
LineMetrics measureText(std::string_view text, int32_t widestSoFar) {
    if (const auto nul = text.find('\0'); nul != std::string_view::npos) text = text.substr(0, nul);
    LineMetrics m;
    m.widest_line = widestSoFar;
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c != '\\') {
            ++m.last_line_length;
            ++i;
            continue;
        }
        // A backslash: only "\C" starts an escape; a lone backslash takes no room.
        if (i + 1 >= text.size() || text[i + 1] != 'C') {
            ++i;
            continue;
        }
        if (i + 2 >= text.size()) break;  // "\C" at the very end: nothing follows
        const char code = text[i + 2];
        if (code == '1' || code == '2' || code == '3') {
            i += 3;
        } else if (code == '4') {
            ++m.line_count;
            m.widest_line = std::max(m.widest_line, m.last_line_length);
            m.last_line_length = 0;
            i += 3;
        } else {
            // \C5 shows as a blank; any other byte after \C stays as it is.
            ++m.last_line_length;
            i += 3;
        }
    }
    return m;
}

void measureTextItem(string_draw& item) {
    const LineMetrics m = measureText(textOf(item.text), item.widest_line);
    item.last_line_length = m.last_line_length;
    item.widest_line = m.widest_line;
    item.line_count = m.line_count;
}

size_t gbkCutLength(std::string_view text, size_t maxBytes) {
    if (text.size() <= maxBytes) return text.size();
    size_t i = 0;
    // Walks from the start because a trail byte can have the same value as a lead byte, so looking
    // at the cut point alone would not tell them apart.
    while (i < maxBytes) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const size_t step = (byte >= 0x81 && byte <= 0xFE && i + 1 < text.size()) ? 2 : 1;
        // Two double-byte characters cut at 3 bytes keep 2, not half of the second.
        if (i + step > maxBytes) break;
        i += step;
    }
    return i;
}

size_t copyText(char* buffer, size_t size, std::string_view text) {
    if (size == 0) return 0;
    if (const auto nul = text.find('\0'); nul != std::string_view::npos) text = text.substr(0, nul);
    // One byte is held back for the terminator, so a buffer of 512 takes at most 511 bytes of
    // text.
    const size_t n = gbkCutLength(text, size - 1);
    if (n > 0) std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return n;
}

}  // namespace signdesk
