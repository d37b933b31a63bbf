#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

namespace flashcard {

// An address or value as flashcard writes it: 0x and eight hex digits.
inline std::string hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", value);
    return text;
}

}  // namespace flashcard
