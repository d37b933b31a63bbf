/*
 * Pins parseNumber(), which rejects nothing: a sign or point counts as digit 0 and letters go on
 * from 10, so "12a" is 12 * 10 + 10 = 130, and results keep only 32 bits.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "signdesk/interpreter.h"

namespace signdesk {
namespace {

TEST(SigndeskNumber, EveryCharacterIsADigit) {
    const struct {
        const char* word;
        uint32_t value;
    } cases[] = {
        {"", 0},         {"0", 0},          {"42", 42},          {"-5", 5},
        {"1.5", 105},    {"12a", 130},      {"0x1F", 31},        {"0X10", 16},
        {"0xZ", 0},      {"0x", 0},         {"x12", 12},         {"4294967295", 4294967295u},
        {"4294967296", 0}, {"0xFFFFFFFFF", 0xFFFFFFFFu}, {"ab", 111},
    };
    for (const auto& c : cases) EXPECT_EQ(parseNumber(c.word), c.value) << c.word;
}

}  // namespace
}  // namespace signdesk
