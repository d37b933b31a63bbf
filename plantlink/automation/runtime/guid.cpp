/*
 * Converts class and interface identifiers between text and the Guid record, and compares them.
 * Parsing first gathers 16 bytes in reading order and then assembles the fields from them, so the
 * result does not depend on the machine's byte order. Formatting prints the fields in the same
 * order, so its output parses back to an equal Guid.
 */
#include "plantlink/automation/runtime/guid.h"

#include <cstdio>
#include <cstring>

namespace plantlink::automation {

bool sameGuid(const Guid& a, const Guid& b) {
    return a.data1 == b.data1 && a.data2 == b.data2 && a.data3 == b.data3 &&
           std::memcmp(a.data4, b.data4, sizeof a.data4) == 0;
}

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<Guid> parseGuid(std::string_view text) {
    // Braces are dropped only as a pair; a lone one leaves 37 characters and fails the length
    // check.
    if (text.size() == 38 && text.front() == '{' && text.back() == '}') text = text.substr(1, 36);
    if (text.size() != 36) return std::nullopt;
    uint8_t bytes[16];
    size_t b = 0;
    for (size_t i = 0; i < text.size();) {
        // The hyphens of the 8-4-4-4-12 layout. Each group has an even number of digits, so a
        // digit pair never straddles one.
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (text[i] != '-') return std::nullopt;
            ++i;
            continue;
        }
        const int hi = hexDigit(text[i]);
        const int lo = i + 1 < text.size() ? hexDigit(text[i + 1]) : -1;
        if (hi < 0 || lo < 0 || b >= sizeof bytes) return std::nullopt;
        bytes[b++] = static_cast<uint8_t>(hi << 4 | lo);
        i += 2;
    }
    if (b != sizeof bytes) return std::nullopt;
    Guid g{};
    // Widened to uint32_t before shifting, because a byte of 0x80 or more shifted by 24 would
    // overflow int. "0000010A" gives 266.
    g.data1 = uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 | bytes[3];
    g.data2 = static_cast<uint16_t>(bytes[4] << 8 | bytes[5]);
    g.data3 = static_cast<uint16_t>(bytes[6] << 8 | bytes[7]);
    std::memcpy(g.data4, bytes + 8, 8);
    return g;
}

std::string formatGuid(const Guid& g) {
    // Needs 39 bytes: 36 for the digits and hyphens, two braces and the terminator.
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.data1, g.data2,
                  g.data3, g.data4[0], g.data4[1], g.data4[2], g.data4[3], g.data4[4], g.data4[5], g.data4[6],
                  g.data4[7]);
    return buffer;
}

}  // namespace plantlink::automation
