/*
 * Checks that escapeBytes() turns arbitrary bytes into one line of printable ASCII and that
 * unescapeBytes() reverses it. A table fixes the exact escapes, a sweep over all 256 byte values
 * checks the round trip, and malformed escapes must give no value.
 */
#include "src/byte_escape.h"

#include <gtest/gtest.h>

namespace cardsim {
namespace {

TEST(CardsimByteEscape, EscapesWhatIsNotPlainPrintableText) {
    struct Case {
        std::string bytes;
        std::string escaped;
    };
    // The row with the NUL byte gives its length of 3, because a plain literal would end at the
    // NUL.
    const Case cases[] = {
        {"Heart Pack \n", "Heart Pack \\n"},
        {"a\"b\\c", "a\\\"b\\\\c"},
        {"\r\t", "\\r\\t"},
        {std::string("\0\x01\x7f", 3), "\\x00\\x01\\x7F"},
        {"\xC4\xE3\xBA\xC3", "\\xC4\\xE3\\xBA\\xC3"},  // GBK bytes
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(escapeBytes(c.bytes), c.escaped);
        EXPECT_EQ(unescapeBytes(c.escaped), c.bytes);
    }
}

TEST(CardsimByteEscape, EveryByteSurvivesTheRoundTripOnOneLine) {
    std::string all;
    for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
    const std::string escaped = escapeBytes(all);
    EXPECT_EQ(escaped.find('\n'), std::string::npos);
    // Where char is signed, bytes from 0x80 up are negative and fail the lower bound.
    for (char c : escaped) EXPECT_TRUE(c >= 0x20 && c < 0x7F);
    EXPECT_EQ(unescapeBytes(escaped), all);
}

TEST(CardsimByteEscape, MalformedEscapesAreRefused) {
    for (const char* text : {"\\", "abc\\", "\\x", "\\x4", "\\xG0", "\\q"}) {
        EXPECT_FALSE(unescapeBytes(text).has_value()) << text;
    }
}

}  // namespace
}  // namespace cardsim
