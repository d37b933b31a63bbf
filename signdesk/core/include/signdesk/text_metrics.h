#pragma once
// Line metrics of a sign text with its escapes (backslash, C, digit):
// \C1..\C3 switch colour and take no room, \C4 starts a new line, \C5 shows
// as one blank; after \C and any other byte that byte stays; a backslash not
// followed by C is dropped. Every other byte counts 1 (a double-byte
// character therefore counts 2).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "signdesk/model.h"

namespace signdesk {

struct LineMetrics {
    int32_t last_line_length = 0;  // bytes in the last line
    int32_t widest_line = 0;       // running maximum, raised at each new line
    int32_t line_count = 1;
};

// Measures a text, starting from the given widest line (measuring never
// lowers it). The text ends at its first NUL or at its end.
LineMetrics measureText(std::string_view text, int32_t widestSoFar = 0);

// Measures the item's text into its last line length, widest line and line
// count (widest line as a running maximum, as the renderer does).
void measureTextItem(string_draw& item);

// Length of `text` cut to at most `maxBytes` bytes without splitting a GBK
// double-byte character (a lead byte 0x81..0xFE takes the next byte with it).
size_t gbkCutLength(std::string_view text, size_t maxBytes);

// Copies text into a fixed buffer of `size` bytes (size >= 1), cut at a
// character boundary to size - 1 bytes, NUL-terminated; returns the bytes copied.
size_t copyText(char* buffer, size_t size, std::string_view text);
template <size_t N>
size_t copyText(char (&buffer)[N], std::string_view text) {
    return copyText(buffer, N, text);
}

// Length of a NUL-terminated text held in a fixed buffer (never reads past it).
template <size_t N>
size_t boundedLength(const char (&buffer)[N]) {
    size_t n = 0;
    while (n < N && buffer[n] != '\0') ++n;
    return n;
}
template <size_t N>
std::string_view textOf(const char (&buffer)[N]) {
    return std::string_view(buffer, boundedLength(buffer));
}

}  // namespace signdesk
