/*
 * Turns a command word into an unsigned 32-bit number, hexadecimal after 0x or 0X and decimal
 * otherwise; an empty word gives 0.
 */
#include "signdesk/interpreter.h"

namespace signdesk {

uint32_t parseNumber(std::string_view word) {
    uint32_t base = 10;
    if (word.size() >= 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
        base = 16;
        word.remove_prefix(2);
    }
    uint32_t value = 0;
    for (const char c : word) {
        // Any other character counts as digit 0 but still shifts the value.
        uint32_t digit = 0;
        if (c >= '0' && c <= '9') digit = static_cast<uint32_t>(c - '0');
        else if (c >= 'A' && c <= 'F') digit = static_cast<uint32_t>(c - 'A' + 10);
        else if (c >= 'a' && c <= 'f') digit = static_cast<uint32_t>(c - 'a' + 10);
        value = value * base + digit;  // unsigned: wraps at 32 bits
    }
    return value;
}

}  // namespace signdesk
